// Message boxes as modal Qt message boxes on the GUI thread. A box asked for
// from another thread is shown on the GUI thread while the asker waits; a box
// left for its user (LeaveMessageBox) is shown without anyone waiting, and
// deletes itself once closed.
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

struct Buttons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// The box, not yet shown (GUI thread).
Buttons Fill(QMessageBox& dialog, const BoxRequest& box) {
    dialog.setWindowTitle(QString::fromUtf8(box.title.c_str()));
    dialog.setText(QString::fromUtf8(box.text.c_str()));
    dialog.setIcon((box.style & kBoxIconExclamation) ? QMessageBox::Warning : QMessageBox::NoIcon);
    dialog.setWindowModality((box.style & kBoxModeless) ? Qt::NonModal : Qt::ApplicationModal);
    // A box that is not movable is still moved by the window manager if the
    // user insists; X11 has no way to forbid it.
    Buttons b;
    if (box.style & kBoxOk) b.ok = dialog.addButton(QMessageBox::Ok);
    if (box.style & kBoxCancel) b.cancel = dialog.addButton(QMessageBox::Cancel);
    if (!b.ok && !b.cancel) b.ok = dialog.addButton(QMessageBox::Ok);
    dialog.setDefaultButton(b.ok ? b.ok : b.cancel);
    dialog.setEscapeButton(b.cancel ? b.cancel : b.ok);
    return b;
}

QWidget* OwnerWidget(const BoxRequest& box) {
    if (WindowRec* owner = Find(box.owner)) return owner->widget;
    return nullptr;
}

// Shown and left: the GUI thread's loop goes on, and the box goes when closed.
void Leave(const BoxRequest& box) {
    LogBox(box);
    auto* dialog = new QMessageBox(OwnerWidget(box));
    Fill(*dialog, box);
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::uint32_t ShowBox(const BoxRequest& box) {
    if (!box.waits) {
        if (OnGuiThread())
            Leave(box);
        else
            PostOnGui([box] { Leave(box); });
        return (box.style & kBoxOk) ? kAnswerOk : kAnswerCancel;
    }
    return OnGui([&]() -> std::uint32_t {
        LogBox(box);
        QMessageBox dialog(OwnerWidget(box));
        const Buttons b = Fill(dialog, box);
        dialog.exec();
        if (dialog.clickedButton() == b.cancel && b.cancel) return kAnswerCancel;
        return b.ok ? kAnswerOk : kAnswerCancel;
    });
}

} // namespace

void InstallBoxes() {
    SetBoxHandler(ShowBox);
}

} // namespace host::qt
