// Until the desktop offers an update lock, the selection cannot freeze the
// screen: it ends as a selection ends whose lock cannot be had, without a
// grab and with the program ready again.
#include "capture/select.h"

#include "capture/progress.h"

void SelectRegion(host::Hwnd) {
    bReady = 1;
}
