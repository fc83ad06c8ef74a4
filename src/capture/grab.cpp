// The grab's first checks. The screen copy, the region and the save start come
// with the screen-grab work; until then a request that passes the checks is
// dropped, leaving the program ready.
#include "capture/grab.h"

#include "capture/progress.h"
#include "host/msgbox.h"
#include "resources/edition.h"
#include "settings/settings.h"

void HandleGrabRequest(host::Hwnd hwndMain) {
    const Settings& s = CaptureSettings;
    if (!s.bSaveClip && !s.bSaveBMP && !s.bSavePSEG && !s.bSavePS) {
        host::MessageBox(host::kDesktop, hwndMain,
                         "At least one output format should be selected before grabbing an image!",
                         CurrentEdition().noOutputTitle, 0, host::kBoxCancel | host::kBoxMoveable);
        return;
    }
    if (bReady == 0) return;
}

void HandleGrabReady(host::Hwnd) {}
