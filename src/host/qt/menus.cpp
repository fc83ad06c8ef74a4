// Menus from templates, the window menu, and accelerators.
#include "host/qt/core.h"
#include "host/qt/key_table.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>

namespace host::qt {
namespace {

struct MenuInfo {
    Hwnd owner = kNoWindow;
    std::uint16_t id = 0;
    Hmenu handle = kNoMenu;
};
// The menus of the program's frames, and their handles: numbers of our own,
// so that a handle kept past its menu's end never reaches another menu.
std::map<const QWidget*, MenuInfo> gMenus;
std::map<Hmenu, QWidget*> gMenuWidgets;
std::uintptr_t gLastMenu = 0;

QWidget* MenuWidget(Hmenu menu) {
    auto it = gMenuWidgets.find(menu);
    return it == gMenuWidgets.end() ? nullptr : it->second;
}

Hmenu HandleOf(const QWidget* menu) {
    auto it = gMenus.find(menu);
    return it == gMenus.end() ? kNoMenu : it->second.handle;
}

// Registers the menu (a menu registered again keeps its handle); it is
// forgotten when it is destroyed.
void Remember(QWidget* menu, Hwnd owner, std::uint16_t id) {
    MenuInfo& info = gMenus[menu];
    const bool known = bool(info.handle);
    info.owner = owner;
    info.id = id;
    if (known) return;
    info.handle = Hmenu{++gLastMenu};
    gMenuWidgets[info.handle] = menu;
    QObject::connect(menu, &QObject::destroyed, [menu] {
        auto it = gMenus.find(menu);
        if (it == gMenus.end()) return;
        gMenuWidgets.erase(it->second.handle);
        gMenus.erase(it);
    });
}

std::uint16_t ActionId(const QAction* a) {
    return a->isSeparator() ? 0 : static_cast<std::uint16_t>(a->data().toUInt());
}

// The item of that id in the menu or its pull-downs; *where is the menu that lists it.
QAction* FindAction(QWidget* menu, std::uint16_t id, QWidget** where = nullptr) {
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && ActionId(a) == id) {
            if (where) *where = menu;
            return a;
        }
        if (QMenu* sub = a->menu())
            if (QAction* found = FindAction(sub, id, where)) return found;
    }
    return nullptr;
}

void RemoveItem(QWidget* menu, QAction* a) {
    menu->removeAction(a);
    if (a->parent() == menu) a->deleteLater();
}

bool IsWindowCommand(std::uint16_t id) {
    return id >= kWindowCmdSize && id <= kWindowCmdRestore;
}

// Whether a pull-down of ours is still up, to the toolkit's knowledge.
bool AnyMenuShown() {
    for (const auto& [widget, info] : gMenus) {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (!menu) continue;
        if (menu->isVisible()) return true;
        if (const QWindow* w = menu->windowHandle(); w && w->isExposed()) return true;
    }
    return false;
}

// A command chosen from a pull-down reaches the program once the pull-down is
// off the screen and what lay under it has been drawn again, so that a grab
// it starts does not take the closing menu. The menu is hidden before its
// item fires; a round trip makes sure the server has taken it away and sent
// the windows beneath their exposures. Those are handled on the next turn of
// the event loop, which also asks our windows to repaint; the repaints are
// carried out there and a last round trip sees that drawing on the screen.
// Bounded: a menu that will not go does not hold the command for long.
void PostWhenMenusAreGone(Hwnd owner, std::uint16_t id) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(250);
    auto step = std::make_shared<std::function<void()>>();
    *step = [owner, id, until, weak = std::weak_ptr<std::function<void()>>(step)] {
        QGuiApplication::sync();
        if (AnyMenuShown() && Clock::now() < until) {
            if (auto again = weak.lock()) QTimer::singleShot(1, qApp, [again] { (*again)(); });
            return;
        }
        // After the exposures that came with the round trip: they are
        // handled (asking our windows to repaint), the repaints drawn, and a
        // last round trip sees the drawing on the screen.
        QTimer::singleShot(0, qApp, [owner, id] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QGuiApplication::sync();
            PostMessage(owner, Msg::Command, id, kSourceMenu);
        });
    };
    // Out of the menu's own handling of the click, which is still on the stack.
    QTimer::singleShot(0, qApp, [step] { (*step)(); });
}

void Choose(Hwnd owner, std::uint16_t id) {
    WindowRec* frame = Find(owner);
    if (!frame) return;
    if (!IsWindowCommand(id)) {
        PostWhenMenusAreGone(owner, id);
        return;
    }
    QWidget* w = frame->widget;
    switch (id) {
    case kWindowCmdRestore:
        RestoreWindow(owner);
        break;
    case kWindowCmdMinimise:
        MinimiseWindow(owner);
        break;
    case kWindowCmdMaximise:
        break; // dialog frames keep their size
    case kWindowCmdMove:
        if (w && w->windowHandle()) w->windowHandle()->startSystemMove();
        break;
    case kWindowCmdSize:
        if (w && w->windowHandle())
            w->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    case kWindowCmdClose:
        PostMessage(owner, Msg::Close);
        break;
    default:
        break;
    }
}

// F1 on a highlighted menu item asks help for the item.
class MenuHelpFilter : public QObject {
  public:
    explicit MenuHelpFilter(QObject* parent) : QObject(parent) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        auto it = gMenus.find(menu);
        if (!menu || it == gMenus.end()) return false;
        QAction* active = menu->activeAction();
        WindowRec* frame = Find(it->second.owner);
        if (!frame) return false;
        std::uint16_t item = active ? ActionId(active) : it->second.id;
        menu->close();
        HelpForItem(frame, item);
        return true;
    }
};

QAction* MakeItem(QWidget* menu, Hwnd owner, std::uint16_t id, const char* text) {
    auto* a = new QAction(MnemonicText(text), menu);
    a->setData(id);
    QObject::connect(a, &QAction::triggered, a, [a, owner, id] {
        // A check mark is the program's to set, not the click's.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        Choose(owner, id);
    });
    menu->addAction(a);
    return a;
}

void RegisterMenu(QMenu* menu, Hwnd owner, std::uint16_t id) {
    Remember(menu, owner, id);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, owner, id] {
        if (id == kWindowMenuId) {
            WindowRec* frame = Find(owner);
            bool min = frame && frame->minimised;
            if (QAction* a = FindAction(menu, kWindowCmdRestore)) a->setEnabled(min);
            if (QAction* a = FindAction(menu, kWindowCmdMinimise)) a->setEnabled(!min);
            if (QAction* a = FindAction(menu, kWindowCmdMaximise)) a->setEnabled(false);
            if (QAction* a = FindAction(menu, kWindowCmdSize)) a->setEnabled(false);
        }
        CallProc(owner, Msg::InitMenu, id, HandleParam(HandleOf(menu)));
    });
    menu->installEventFilter(new MenuHelpFilter(menu));
}

void AddItems(QWidget* menu, std::span<const MenuItemTemplate> items, Hwnd owner) {
    for (const MenuItemTemplate& item : items) {
        QAction* a = nullptr;
        if (item.flags & kMenuSeparator) {
            a = new QAction(menu);
            a->setSeparator(true);
            menu->addAction(a);
            continue;
        }
        if (!item.submenu.empty()) {
            auto* sub = new QMenu(MnemonicText(item.text), menu);
            RegisterMenu(sub, owner, item.id);
            AddItems(sub, item.submenu, owner);
            a = sub->menuAction();
            a->setData(item.id);
            menu->addAction(a);
        } else {
            a = MakeItem(menu, owner, item.id, item.text);
        }
        if (item.flags & kMenuDisabled) a->setEnabled(false);
        if (item.flags & kMenuChecked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

} // namespace

void CreateWindowMenu(WindowRec* frame) {
    auto* menu = new QMenu(frame->widget);
    RegisterMenu(menu, frame->handle, kWindowMenuId);
    static const MenuItemTemplate kItems[] = {
        {kWindowCmdRestore, "~Restore", 0, {}},     {kWindowCmdMove, "~Move", 0, {}},
        {kWindowCmdSize, "~Size", 0, {}},           {kWindowCmdMinimise, "Mi~nimize", 0, {}},
        {kWindowCmdMaximise, "Ma~ximize", 0, {}},   {0, "", kMenuSeparator, {}},
        {kWindowCmdClose, "~Close\tAlt+F4", 0, {}},
    };
    AddItems(menu, kItems, frame->handle);
    frame->windowMenu = menu;
}

void PopupWindowMenu(WindowRec* frame, QPoint globalPos) {
    if (frame->windowMenu) frame->windowMenu->popup(globalPos);
}

bool TranslateAccelerator(WindowRec* frame, int key, Qt::KeyboardModifiers mods,
                          const QString& text) {
    if (frame->accelerators.empty()) return false;
    bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier,
         shift = mods & Qt::ShiftModifier;
    std::uint16_t vk = VirtualKeyOf(key);
    std::uint16_t ch = 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        ch = static_cast<std::uint16_t>((shift ? 'A' : 'a') + (key - Qt::Key_A));
    else if (!text.isEmpty())
        ch = text.at(0).unicode();
    for (const Accelerator& a : frame->accelerators) {
        if (bool(a.flags & kAccelAlt) != alt || bool(a.flags & kAccelCtrl) != ctrl) continue;
        bool match = false;
        if (a.flags & kAccelVirtualKey)
            match = vk != kVkNone && a.key == vk && bool(a.flags & kAccelShift) == shift;
        else
            match = ch != 0 && a.key == ch;
        if (!match) continue;
        PostMessage(frame->handle, Msg::Command, a.command, kSourceAccelerator);
        return true;
    }
    return false;
}

} // namespace host::qt

namespace host {

using namespace host::qt;

Hmenu LoadMenu(Hwnd frame, const MenuTemplate& menu) {
    return OnGui([&]() -> Hmenu {
        WindowRec* rec = Find(frame);
        if (!rec || rec->kind != RecKind::Frame || !rec->widget) return kNoMenu;
        if (!rec->actionBar) return kNoMenu; // the frame has no room for an action bar
        rec->actionBar->clear();
        Remember(rec->actionBar, frame, menu.id);
        AddItems(rec->actionBar, menu.items, frame);
        return HandleOf(rec->actionBar);
    });
}

Hmenu ActionBar(Hwnd frame) {
    return OnGui([&]() -> Hmenu {
        WindowRec* rec = Find(frame);
        return rec && rec->actionBar ? HandleOf(rec->actionBar) : kNoMenu;
    });
}

Hmenu WindowMenu(Hwnd frame) {
    return OnGui([&]() -> Hmenu {
        WindowRec* rec = Find(frame);
        return rec && rec->windowMenu ? HandleOf(rec->windowMenu) : kNoMenu;
    });
}

namespace {
// Runs f on the item of that id in the menu or its pull-downs; false when there is none.
template <class F> bool WithItem(Hmenu menu, std::uint16_t id, F&& f) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        QAction* a = m ? FindAction(m, id) : nullptr;
        return a && f(a);
    });
}
} // namespace

bool EnableMenuItem(Hmenu menu, std::uint16_t id, bool enabled) {
    return WithItem(menu, id, [&](QAction* a) {
        a->setEnabled(enabled);
        return true;
    });
}

bool IsMenuItemEnabled(Hmenu menu, std::uint16_t id) {
    return WithItem(menu, id, [](QAction* a) { return a->isEnabled(); });
}

bool CheckMenuItem(Hmenu menu, std::uint16_t id, bool checked) {
    return WithItem(menu, id, [&](QAction* a) {
        a->setCheckable(true);
        a->setChecked(checked);
        return true;
    });
}

bool IsMenuItemChecked(Hmenu menu, std::uint16_t id) {
    return WithItem(menu, id, [](QAction* a) { return a->isChecked(); });
}

bool SetMenuItemText(Hmenu menu, std::uint16_t id, const char* text) {
    return WithItem(menu, id, [&](QAction* a) {
        a->setText(MnemonicText(text));
        return true;
    });
}

bool DeleteMenuItem(Hmenu menu, std::uint16_t id) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        QWidget* where = nullptr;
        QAction* a = m ? FindAction(m, id, &where) : nullptr;
        if (!a) return false;
        RemoveItem(where, a);
        return true;
    });
}

int MenuItemCount(Hmenu menu) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        return m ? static_cast<int>(m->actions().size()) : 0;
    });
}

int MenuItemIdAt(Hmenu menu, int position) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        if (!m || position < 0 || position >= m->actions().size()) return -1;
        return static_cast<int>(ActionId(m->actions()[position]));
    });
}

Hmenu SubmenuAt(Hmenu menu, int position) {
    return OnGui([&]() -> Hmenu {
        QWidget* m = MenuWidget(menu);
        if (!m || position < 0 || position >= m->actions().size()) return kNoMenu;
        QMenu* sub = m->actions()[position]->menu();
        return sub ? HandleOf(sub) : kNoMenu;
    });
}

bool DeleteMenuItemAt(Hmenu menu, int position) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        if (!m || position < 0 || position >= m->actions().size()) return false;
        RemoveItem(m, m->actions()[position]);
        return true;
    });
}

bool AppendMenuItem(Hmenu menu, std::uint16_t id, const char* text) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        if (!m) return false;
        MakeItem(m, gMenus[m].owner, id, text);
        return true;
    });
}

bool AppendMenuSeparator(Hmenu menu) {
    return OnGui([&] {
        QWidget* m = MenuWidget(menu);
        if (!m) return false;
        auto* a = new QAction(m);
        a->setSeparator(true);
        m->addAction(a);
        return true;
    });
}

} // namespace host
