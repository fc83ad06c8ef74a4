// Message boxes as modal Qt message boxes on the GUI thread. A box asked for
// from another thread is shown on the GUI thread while the asker waits.
// With GLIM_BOX_LOG=<file> each box's title and text are appended to the file
// when it is shown, so end-to-end tests can read what the program said.
#include "host/msgbox.h"
#include "host/qt/core.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace host::qt {
namespace {

void LogBox(const BoxRequest& box) {
    const char* path = std::getenv("GLIM_BOX_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\t%s\n", box.title.c_str(), box.text.c_str());
        std::fclose(f);
    }
}

std::uint32_t ShowBox(const BoxRequest& box) {
    return OnGui([&]() -> std::uint32_t {
        LogBox(box);
        QWidget* parent = nullptr;
        if (WindowRec* owner = Find(box.owner)) parent = owner->widget;
        QMessageBox dialog(parent);
        dialog.setWindowTitle(QString::fromUtf8(box.title.c_str()));
        dialog.setText(QString::fromUtf8(box.text.c_str()));
        dialog.setIcon((box.style & kBoxIconExclamation) ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon);
        dialog.setWindowModality(Qt::ApplicationModal);
        // A box that is not movable is still moved by the window manager if the
        // user insists; X11 has no way to forbid it.
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        if (box.style & kBoxOk) ok = dialog.addButton(QMessageBox::Ok);
        if (box.style & kBoxCancel) cancel = dialog.addButton(QMessageBox::Cancel);
        if (!ok && !cancel) ok = dialog.addButton(QMessageBox::Ok);
        dialog.setDefaultButton(ok ? ok : cancel);
        dialog.setEscapeButton(cancel ? cancel : ok);
        dialog.exec();
        if (dialog.clickedButton() == cancel && cancel) return kAnswerCancel;
        return ok ? kAnswerOk : kAnswerCancel;
    });
}

} // namespace

void InstallBoxes() {
    SetBoxHandler(ShowBox);
}

} // namespace host::qt
