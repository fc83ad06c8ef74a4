// Notes for the sanitizers. The runtime reads them from the program itself,
// so every program that uses the backend compiles this file in (glimsnap too,
// which loads the backend as a module), and a program run by hand from a
// sanitizer build ends as cleanly as under the tests.
//
// The leak checker's own reading of the threads' dynamic TLS crashes it at the
// exit once a thread of a loaded module has run (as a save's has), so TLS is
// left unread. Qt and the desktop's libraries are not built for the
// sanitizers: fontconfig keeps its caches for the life of the process, D-Bus
// its connection, GLib the loop data each Qt thread keeps in TLS (which then
// looks lost), and the dynamic loader what it keeps of a module it loaded.
// The memory Qt hands between its own threads (its D-Bus, X and Wayland event
// threads, glib's wake-ups) is handed over in ways the thread checker cannot see. Our
// own hand-overs go through standard mutexes, which it does see.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:_dl_map_object_deps\n";
}
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libQt6DBus.so.6\n"
           "called_from_lib:libQt6XcbQpa.so.6\n"
           "called_from_lib:libQt6WaylandClient.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libxcb.so.1\n"
           "called_from_lib:libdbus-1.so.3\n"
           "mutex:src/host/wayland/portal.cpp\n";
}
