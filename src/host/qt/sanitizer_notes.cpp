// Notes for the sanitizers. The runtime reads them from the program itself,
// so every program that uses the backend compiles this file in (glimsnap too,
// which loads the backend as a module). Qt and the desktop's libraries are not built for them:
// fontconfig keeps its caches for the life of the process, and the memory Qt
// hands between its own threads (its D-Bus and X event threads, glib's wake-ups) is handed over
// in ways the thread checker cannot see. Our own hand-overs go through
// standard mutexes, which it does see.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n";
}
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libQt6DBus.so.6\n"
           "called_from_lib:libQt6XcbQpa.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libxcb.so.1\n"
           "called_from_lib:libdbus-1.so.3\n";
}
