// Qt 6 cannot draw on displays of fewer than 15 bits per pel (its backing
// store has no image format for them) and crashes when a widget paints there
// anyway. On such a display nothing is painted: the windows stay blank but the
// program keeps working (keys, boxes, grabs), and says so once.
#include "host/qt/core.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include <cstdio>

namespace host::qt {
namespace {

class NoPainting : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
    }
};

} // namespace

void GuardUnpaintableDisplay() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= 15) return;
    std::fprintf(stderr,
                 "this display has %d bits per pel, too few for the window toolkit to draw "
                 "on: the windows stay blank\n",
                 screen->depth());
    qApp->installEventFilter(new NoPainting(qApp));
}

} // namespace host::qt
