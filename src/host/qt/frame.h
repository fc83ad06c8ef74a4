// The widgets behind a dialog window: the frame (a top-level window with the
// action bar) and its client area, where the controls and the paint live.
#pragma once
#include "host/qt/core.h"

#include <QWidget>

namespace host::qt {

class FrameWidget : public QWidget {
  public:
    FrameWidget(Hwnd handle, QWidget* parent, Qt::WindowFlags flags);
    Hwnd handle() const { return handle_; }
    // Called by the frame's event filter and by its own key handlers.
    bool handleKey(QKeyEvent* event, bool release);
    // Gives the window system's window back at once: a dialog closed before
    // the desktop had mapped it would still be mapped later, and take the
    // keyboard for good.
    void releaseNativeWindow() { destroy(); }
    bool allowClose = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    Hwnd handle_;
};

class ClientWidget : public QWidget {
  public:
    ClientWidget(Hwnd handle, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    Hwnd handle_;
};

// Creates the controls of the template in the frame's client area (controls.cpp).
void CreateControls(WindowRec* frame, const DialogTemplate& dialog);
// Arrow keys within a group of radio buttons: focus and select the next one.
bool MoveInRadioGroup(WindowRec* radio, int step);
// Sends Msg::Char for a key to the frame's procedure; true when it was a key
// the frame deals with.
void SendChar(WindowRec* frame, QKeyEvent* event, bool release);

} // namespace host::qt
