// Controls from templates, their notifications, and the program's control calls.
#include "host/qt/core.h"
#include "host/qt/frame.h"
#include "host/qt/picture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <vector>

namespace host::qt {
namespace {

// An entry field takes at most this many characters until the program says otherwise.
constexpr int kDefaultEntryLimit = 32;
// A framed entry field draws its frame outside the rectangle it was given.
constexpr int kMarginPels = 3;

QRect ControlRect(const QWidget* client, const ControlTemplate& c, QSize own = {}) {
    int w = own.isValid() ? own.width() : DuX(c.cx);
    int h = own.isValid() ? own.height() : DuY(c.cy);
    int left = DuX(c.x);
    int top = client->height() - DuY(c.y) - h;
    return QRect(left, top, w, h);
}

void UncheckGroup(WindowRec* radio) {
    WindowRec* frame = Find(radio->parent);
    if (!frame) return;
    for (std::size_t i = radio->group; i < frame->controls.size(); ++i) {
        WindowRec* other = Find(frame->controls[i]);
        if (!other) continue;
        if (i > radio->group && (other->style & kGroup)) break;
        if (other != radio && other->control == ControlKind::RadioButton)
            if (auto* b = qobject_cast<QRadioButton*>(other->widget.data())) b->setChecked(false);
    }
}

// What a click does to the button before its notification: the same for the
// user's click and the program's.
void ApplyClick(WindowRec* rec) {
    if (rec->control == ControlKind::RadioButton) {
        if (auto* b = qobject_cast<QRadioButton*>(rec->widget.data())) b->setChecked(true);
        UncheckGroup(rec);
    }
}

void SendScroll(WindowRec* rec, QScrollBar* bar, int action) {
    std::uint16_t command = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        command = kScrollLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        command = kScrollLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        command = kScrollPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        command = kScrollPageDown;
        break;
    case QAbstractSlider::SliderMove:
        command = kScrollSliderTrack;
        break;
    default:
        return;
    }
    Hwnd self = rec->handle;
    Hwnd frame = rec->parent;
    std::uint16_t id = rec->id;
    auto pos = static_cast<std::uint16_t>(bar->sliderPosition());
    CallProc(frame, Msg::VScroll, id, MakeParam(pos, command));
    // The program moves the bar itself; undo Qt's own step.
    if (WindowRec* again = Find(self)) bar->setSliderPosition(again->scrollPos);
}

QWidget* MakeControl(WindowRec* frame, WindowRec* rec, const ControlTemplate& c) {
    QWidget* client = frame->client;
    QString text = QString::fromUtf8(c.text ? c.text : "");
    Qt::Alignment align = (c.style & kCentred)        ? Qt::AlignHCenter
                          : (c.style & kRightAligned) ? Qt::AlignRight
                                                      : Qt::AlignLeft;
    switch (c.kind) {
    case ControlKind::StaticText: {
        auto* w = new QLabel(MnemonicText(c.text), client);
        w->setAlignment(align | Qt::AlignVCenter);
        QRect r = ControlRect(client, c);
        // The dialog font here is wider than the one the layout was drawn for: a
        // left-aligned label may run on to the right rather than lose its end.
        if (align == Qt::AlignLeft) r.setWidth(std::max(r.width(), w->sizeHint().width()));
        w->setGeometry(r);
        return w;
    }
    case ControlKind::EntryField: {
        auto* w = new QLineEdit(text, client);
        w->setMaxLength(std::max<int>(kDefaultEntryLimit, text.size()));
        w->setAlignment(align | Qt::AlignVCenter);
        w->setReadOnly(c.style & kReadOnly);
        QRect r = ControlRect(client, c);
        if (c.style & kMargin)
            r.adjust(-kMarginPels, -kMarginPels, kMarginPels, kMarginPels);
        else
            w->setFrame(false);
        w->setTextMargins(0, 0, 0, 0);
        w->setGeometry(r);
        QObject::connect(w, &QLineEdit::textChanged, w, [h = rec->handle] {
            WindowRec* self = Find(h);
            if (self && !self->settingText) Notify(self, kEntryChanged);
        });
        return w;
    }
    case ControlKind::CheckBox: {
        auto* w = new QCheckBox(MnemonicText(c.text), client);
        w->setGeometry(ControlRect(client, c));
        QObject::connect(w, &QCheckBox::clicked, w, [h = rec->handle] {
            if (WindowRec* self = Find(h)) Notify(self, kButtonClicked);
        });
        return w;
    }
    case ControlKind::RadioButton: {
        auto* w = new QRadioButton(MnemonicText(c.text), client);
        w->setAutoExclusive(false);
        w->setGeometry(ControlRect(client, c));
        QObject::connect(w, &QRadioButton::clicked, w, [h = rec->handle] {
            WindowRec* self = Find(h);
            if (!self) return;
            ApplyClick(self);
            Notify(self, kButtonClicked);
        });
        return w;
    }
    case ControlKind::PushButton: {
        auto* w = new QPushButton(MnemonicText(c.text), client);
        w->setAutoDefault(false);
        w->setDefault(c.style & kDefault);
        w->setGeometry(ControlRect(client, c));
        if (c.style & kDefault) frame->defaultButton = c.id;
        QObject::connect(w, &QPushButton::clicked, w, [f = frame->handle, id = c.id] {
            PostMessage(f, Msg::Command, id, kSourcePushButton);
        });
        return w;
    }
    case ControlKind::VScrollBar: {
        auto* w = new QScrollBar(Qt::Vertical, client);
        w->setRange(0, 0);
        w->setGeometry(ControlRect(client, c));
        QObject::connect(w, &QScrollBar::actionTriggered, w, [h = rec->handle, w](int action) {
            if (WindowRec* self = Find(h)) SendScroll(self, w, action);
        });
        return w;
    }
    case ControlKind::HorizontalRule: {
        auto* w = new QWidget(client);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Mid));
        w->setPalette(p);
        QRect r = ControlRect(client, c);
        r.setHeight(std::max(1, std::min(r.height(), 2)));
        w->setGeometry(r);
        return w;
    }
    case ControlKind::StaticPicture: {
        auto* w = new QLabel(client);
        QSize size(DuX(c.cx), DuY(c.cy));
        if (c.picture) {
            QImage image = ToImage(*c.picture);
            w->setPixmap(QPixmap::fromImage(image));
            size = image.size();
        }
        w->setGeometry(ControlRect(client, c, size));
        return w;
    }
    }
    return nullptr;
}

} // namespace

bool MoveInRadioGroup(WindowRec* radio, int step) {
    WindowRec* frame = Find(radio->parent);
    if (!frame || radio->control != ControlKind::RadioButton) return false;
    std::vector<WindowRec*> group;
    for (std::size_t i = radio->group; i < frame->controls.size(); ++i) {
        WindowRec* c = Find(frame->controls[i]);
        if (!c) continue;
        if (i > radio->group && (c->style & kGroup)) break;
        if (c->control == ControlKind::RadioButton && c->widget && Usable(c->widget))
            group.push_back(c);
    }
    auto it = std::find(group.begin(), group.end(), radio);
    if (it == group.end() || group.size() < 2) return false;
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(group.size());
    std::ptrdiff_t next = ((it - group.begin()) + step + n) % n;
    WindowRec* target = group[static_cast<std::size_t>(next)];
    target->widget->setFocus(Qt::TabFocusReason);
    // An arrow key selects the radio button it moves to, as a click does.
    ApplyClick(target);
    Notify(target, kButtonClicked);
    return true;
}

void CreateControls(WindowRec* frame, const DialogTemplate& dialog) {
    std::size_t group = 0;
    QLabel* pendingBuddy = nullptr;
    for (const ControlTemplate& c : dialog.controls) {
        auto* rec = new WindowRec;
        rec->kind = RecKind::Control;
        rec->parent = frame->handle;
        rec->owner = frame->handle;
        rec->id = c.id;
        rec->control = c.kind;
        rec->style = c.style;
        Hwnd h = Register(rec);
        if ((c.style & kGroup) || frame->controls.empty()) group = frame->controls.size();
        rec->group = group;
        frame->controls.push_back(h);
        QWidget* w = MakeControl(frame, rec, c);
        rec->widget = w;
        if (!w) continue;
        bool focusable = c.kind == ControlKind::EntryField || c.kind == ControlKind::CheckBox ||
                         c.kind == ControlKind::RadioButton || c.kind == ControlKind::PushButton;
        w->setFocusPolicy(!focusable             ? Qt::NoFocus
                          : (c.style & kTabStop) ? Qt::StrongFocus
                                                 : Qt::ClickFocus);
        if (pendingBuddy && focusable) {
            pendingBuddy->setBuddy(w);
            pendingBuddy = nullptr;
        }
        if (c.kind == ControlKind::StaticText && c.text && std::strchr(c.text, '~'))
            pendingBuddy = static_cast<QLabel*>(w);
        if (c.style & kHidden) w->hide();
        if (c.style & kDisabled) w->setEnabled(false);
        w->installEventFilter(frame->widget);
    }
}

void Notify(WindowRec* control, std::uint16_t code) {
    CallProc(control->parent, Msg::Control, MakeParam(control->id, code),
             HandleParam(control->handle));
}

} // namespace host::qt

namespace host {

using namespace host::qt;

bool SetItemText(Hwnd dialog, std::uint16_t id, const char* text) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        return c ? SetWindowText(c->handle, text) : false;
    });
}

std::size_t GetItemText(Hwnd dialog, std::uint16_t id, char* buffer, std::size_t size) {
    return OnGui([&]() -> std::size_t {
        WindowRec* c = Control(dialog, id);
        if (!c) {
            if (buffer && size) buffer[0] = 0;
            return 0;
        }
        return GetWindowText(c->handle, buffer, size);
    });
}

bool SetEntryLimit(Hwnd dialog, std::uint16_t id, std::uint16_t limit) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        auto* e = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
        if (!e) return false;
        e->setMaxLength(limit);
        return true;
    });
}

bool SetCheck(Hwnd dialog, std::uint16_t id, bool checked) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
        if (!b || c->control == ControlKind::PushButton) return false;
        b->setChecked(checked); // no notification: only clicks notify
        return true;
    });
}

bool IsChecked(Hwnd dialog, std::uint16_t id) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
        return b && b->isChecked();
    });
}

bool ClickButton(Hwnd dialog, std::uint16_t id) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
        if (!b) return false;
        switch (c->control) {
        case ControlKind::PushButton:
            PostMessage(dialog, Msg::Command, id, kSourcePushButton);
            return true;
        case ControlKind::CheckBox:
            b->setChecked(!b->isChecked());
            break;
        default:
            ApplyClick(c);
            break;
        }
        Notify(c, kButtonClicked);
        return true;
    });
}

bool SetScrollBar(Hwnd dialog, std::uint16_t id, std::int16_t position, std::int16_t first,
                  std::int16_t last) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        auto* bar = c ? qobject_cast<QScrollBar*>(c->widget.data()) : nullptr;
        if (!bar) return false;
        bar->setRange(std::min(first, last), std::max(first, last));
        int pos = std::clamp<int>(position, bar->minimum(), bar->maximum());
        c->scrollPos = static_cast<std::int16_t>(pos);
        bar->setValue(pos);
        return true;
    });
}

std::int16_t QueryScrollPos(Hwnd dialog, std::uint16_t id) {
    return OnGui([&]() -> std::int16_t {
        WindowRec* c = Control(dialog, id);
        return c ? c->scrollPos : 0;
    });
}

bool EnableItem(Hwnd dialog, std::uint16_t id, bool enabled) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        return c ? EnableWindow(c->handle, enabled) : false;
    });
}

bool ShowItem(Hwnd dialog, std::uint16_t id, bool visible) {
    return OnGui([&] {
        WindowRec* c = Control(dialog, id);
        return c ? ShowWindow(c->handle, visible) : false;
    });
}

} // namespace host
