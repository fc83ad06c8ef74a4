#include "script.h"

#include "host/templates.h"
#include "host/update_lock.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

constexpr std::uint32_t kStep = host::kAppMessageBase + 0x300;
const host::DialogTemplate kScriptWindow{990, "script", 0, 0, 20, 20, 0, {}};
Script* gScript = nullptr;

} // namespace

Script::Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    gScript = this;
    window_ = host::LoadDialog(host::kDesktop, host::kDesktop, &Script::Proc, kScriptWindow);
}

Script::~Script() {
    gScript = nullptr;
    if (window_ != host::kNoWindow) host::DestroyWindow(window_);
}

void Script::Start() {
    Arm();
}

// Through the desktop's own events: the step's message joins the queue only
// once the desktop has handed out what came before it.
void Script::Arm() {
    const host::Hwnd w = window_;
    QMetaObject::invokeMethod(
        qApp, [w] { host::PostMessage(w, kStep, 0, 0); }, Qt::QueuedConnection);
}

void Script::RunNext() {
    if (next_ == 0 && !host::DesktopUpdatesLocked() && ++waits_ < 1000) {
        Arm();
        return;
    }
    if (Finished()) return;
    steps_[next_++]();
    if (!Finished()) Arm();
}

host::MsgResult Script::Proc(host::Hwnd window, std::uint32_t msg, host::MsgParam mp1,
                             host::MsgParam mp2) {
    if (msg == kStep) {
        if (gScript) gScript->RunNext();
        return 0;
    }
    return host::DefDialogProc(window, msg, mp1, mp2);
}
