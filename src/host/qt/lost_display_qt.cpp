// The display going away: the toolkit finds its own connection broken and
// calls exit(1) from the GUI thread while the save worker may still write. An
// exit handler that finds the connection broken ends the process at once
// instead, after removing the unfinished files; Xlib's connections end the
// same way through the X11 layer.
#include "host/qt/core.h"
#include "host/unfinished_files.h"
#include "host/x11/lost_display.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace host::qt {
namespace {
xcb_connection_t* gConnection = nullptr;

void EndIfDisplayLost() {
    if (gConnection && xcb_connection_has_error(gConnection)) host::EndWithoutDisplay();
    // Whatever else ends the program, a file it did not finish is no picture.
    host::RemoveUnfinishedFiles();
}
} // namespace

void GuardLostDisplay() {
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        gConnection = x->connection();
    x11::EndWhenDisplayIsLost();
    std::atexit(EndIfDisplayLost);
}

} // namespace host::qt
