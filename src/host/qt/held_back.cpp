// Disabling a control without drawing it so at once. A save of a few
// milliseconds disables the whole panel and enables it again; drawn both
// times, every control would be painted twice for nothing. A control being
// disabled takes no input from that moment, but looks disabled only when it
// stays so for a while; enabled before then, it is never painted again.
#include "host/qt/core.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace host::qt {
namespace {

constexpr char kHeldBack[] = "glimDisabledNotShown";
// Longer than most saves, short enough that a longer one shows the panel
// disabled before the user reaches for it.
constexpr int kShowAfterMs = 250;

bool IsInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Input for a held-back control, or for a part of it (a spin box's edit
// line), goes nowhere, as for a disabled one.
class Filter final : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!IsInput(e->type())) return false;
        for (QObject* p = o; p; p = p->parent()) {
            if (p->property(kHeldBack).toBool()) return true;
            if (p->isWidgetType() && static_cast<QWidget*>(p)->isWindow()) break;
        }
        return false;
    }
};

std::vector<QPointer<QWidget>> gHeld;

void ShowHeld() {
    for (const QPointer<QWidget>& w : std::exchange(gHeld, {}))
        if (w && w->property(kHeldBack).toBool()) {
            w->setProperty(kHeldBack, false);
            w->setEnabled(false);
        }
}

QTimer* Timer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, ShowHeld);
        qApp->installEventFilter(new Filter);
        return t;
    }();
    return timer;
}

} // namespace

bool Usable(const QWidget* w) {
    return w->isEnabled() && !w->property(kHeldBack).toBool();
}

void SetUsable(QWidget* w, bool usable) {
    const bool held = w->property(kHeldBack).toBool();
    if (usable) {
        if (held) {
            w->setProperty(kHeldBack, false); // never shown disabled: nothing to draw
            std::erase_if(gHeld, [w](const QPointer<QWidget>& h) { return h == w; });
        } else {
            w->setEnabled(true);
        }
        return;
    }
    if (held || !w->isEnabled()) return;
    if (!qApp || !w->isVisible() || w->isWindow()) {
        w->setEnabled(false); // not drawn now anyway
        return;
    }
    w->setProperty(kHeldBack, true);
    gHeld.emplace_back(w);
    if (!Timer()->isActive()) Timer()->start(kShowAfterMs);
}

} // namespace host::qt
