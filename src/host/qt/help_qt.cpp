// The help manager: a help window showing panels of a help library, F1 in
// associated windows, and the help-error notification.
#include "host/help.h"
#include "host/qt/core.h"
#include "host/qt/help_library.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace host::qt {
namespace {

// Once the window manager has framed a new window, its frame may reach past
// the screen where the frame was not known beforehand (the helped window not
// framed yet either): the first moves the manager makes within a short while
// are followed by one that brings the whole frame on the screen. A move of
// the user's later is left alone.
class FrameOnScreen final : public QObject {
  public:
    // The widget is the parent, so the filter lives as long as the window it watches. The clock
    // starts here, before the window is shown.
    explicit FrameOnScreen(QWidget* w) : QObject(w), widget_(w) { opened_.start(); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Put off to the next turn of the event loop, when the move has been dealt with. Bring's
        // own move comes back here as another Move event, but then finds nothing to correct, so it
        // does not go on.
        if ((e->type() == QEvent::Move || e->type() == QEvent::Show) && opened_.elapsed() < 3000)
            QTimer::singleShot(0, this, [this] { Bring(); });
        return false;
    }

  private:
    void Bring() {
        const QRect screen(QPoint(0, 0), DesktopSizeInQtUnits());
        const QRect f = widget_->frameGeometry();
        // On a screen 1920 wide, right() is 1919, so a frame 540 wide may start at x = 1380 at
        // most. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow: a frame wider than the screen is put at its left edge.
        const int x = std::clamp(f.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - f.width()));
        const int y = std::clamp(f.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - f.height()));
        if (x != f.x() || y != f.y()) widget_->move(x, y);
    }
    QWidget* widget_;
    QElapsedTimer opened_;
};

void KeepFrameOnScreen(QWidget* w) {
    w->installEventFilter(new FrameOnScreen(w));
}


// One help instance and its window, if it has been built. The table stays the caller's and must
// outlive the instance. The browser is a child of the window, so it may be used only while window
// is not null; the QPointer clears itself when the widget is deleted.
struct HelpInstance {
    const HelpTable* table = nullptr;
    QString title;
    std::vector<HelpPanel> panels;
    QPointer<QWidget> window;
    QTextBrowser* browser = nullptr;
    Hwnd associated = kNoWindow;
    std::uint16_t shown = 0;
};

std::map<Hhelp, std::unique_ptr<HelpInstance>> gHelp;
// Handles count upwards and are not given out again, so one kept after DestroyHelpInstance finds
// nothing instead of another instance.
std::uintptr_t gNextHelp = 0x500;

HelpInstance* FindHelp(Hhelp h) {
    auto it = gHelp.find(h);
    return it == gHelp.end() ? nullptr : it->second.get();
}

const char* const kHelpOnHelp[] = {
    "The help window shows one panel at a time.",
    "",
    "- Contents lists every panel of the program's help; choose one to read it.",
    "- Using help shows this panel.",
    "- Close puts the help window away; F1 brings it back.",
    "",
    "Press F1 in the program's window to read about the control that has the "
    "focus, or about the menu item that is highlighted while a menu is open.",
};

// Builds a page from plain text. Neighbouring lines join into one paragraph, "- " starts a list
// item and an empty line ends either block: "a", "b", "- c" gives <p>a b</p><ul><li>c</li></ul>.
// At most one of inList and inPara is set at a time. Title and text are escaped here, so callers
// pass them raw.
QString Html(const QString& title, const std::vector<std::string>& lines) {
    QString out = QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped());
    bool inList = false, inPara = false;
    auto close = [&] {
        if (inPara) out += QStringLiteral("</p>");
        if (inList) out += QStringLiteral("</ul>");
        inPara = inList = false;
    };
    for (const std::string& raw : lines) {
        QString line = QString::fromUtf8(raw.c_str()).trimmed();
        if (line.isEmpty()) {
            close();
        } else if (line.startsWith(QStringLiteral("- "))) {
            if (inPara) out += QStringLiteral("</p>");
            inPara = false;
            if (!inList) out += QStringLiteral("<ul>");
            inList = true;
            out += QStringLiteral("<li>%1</li>").arg(line.mid(2).toHtmlEscaped());
        } else {
            // A plain line after a list item ends the list and opens a paragraph; it does not
            // continue the item.
            if (inList) out += QStringLiteral("</ul>");
            inList = false;
            out += inPara ? QStringLiteral(" ") : QStringLiteral("<p>");
            inPara = true;
            out += line.toHtmlEscaped();
        }
    }
    close();
    return out;
}

void ShowPage(Hhelp h, HelpInstance* help, const QString& html, std::uint16_t shown);

// Builds the window for the first page shown. Later pages reuse it, even when it was hidden, so it
// stays where the user left it.
void EnsureWindow(Hhelp h, HelpInstance* help) {
    if (help->window) return;
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setWindowTitle(help->title);
    auto* layout = new QVBoxLayout(w);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contents"), w);
    auto* using_ = new QPushButton(QStringLiteral("&Using help"), w);
    auto* close = new QPushButton(QStringLiteral("C&lose"), w);
    buttons->addWidget(contents);
    buttons->addWidget(using_);
    buttons->addStretch();
    buttons->addWidget(close);
    help->browser = new QTextBrowser(w);
    // Links are "panel:" numbers, not documents: the browser must not load them itself, only
    // report the click to the anchorClicked handler below.
    help->browser->setOpenLinks(false);
    layout->addLayout(buttons);
    layout->addWidget(help->browser);
    constexpr int kWidth = 520, kHeight = 420;
    w->resize(kWidth, kHeight);
    // Beside the window it helps with, else in the middle of the screen; its
    // frame wholly on the screen either way. The window manager's frame is not
    // there before the window is shown: the helped window's own tells its size.
    const QRect screen(QPoint(0, 0), DesktopSizeInQtUnits());
    QSize decoration(0, 0);
    QPoint at = screen.center() - QPoint(kWidth / 2, kHeight / 2);
    if (WindowRec* frame = Find(help->associated); frame && frame->widget) {
        const QRect f = frame->widget->frameGeometry();
        // Frame size less inner size is what the window manager adds. It stays 0 by 0 when there
        // is no helped window to measure.
        decoration = f.size() - frame->widget->geometry().size();
        // With f.right() at 800 and 10 of decoration, 800 + 8 + 520 + 10 = 1338 fits a screen 1920
        // wide, so the window starts at x = 808 with its bottom near the helped window's. Without
        // that room the centred position stays.
        if (f.right() + 8 + kWidth + decoration.width() <= screen.right())
            at = QPoint(f.right() + 8, f.bottom() - kHeight - decoration.height());
    }
    const QSize whole = QSize(kWidth, kHeight) + decoration;
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - whole.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - whole.height())));
    w->move(at);
    KeepFrameOnScreen(w);
    // The handlers keep the handle, not the instance: a click that arrives after the instance is
    // destroyed looks it up and finds nothing.
    QObject::connect(contents, &QPushButton::clicked, w, [h] { DisplayHelpContents(h); });
    QObject::connect(using_, &QPushButton::clicked, w, [h] { DisplayHelpOnHelp(h); });
    QObject::connect(close, &QPushButton::clicked, w, [h] {
        if (HelpInstance* i = FindHelp(h)) {
            i->shown = 0;
            if (i->window) i->window->hide();
        }
    });
    QObject::connect(help->browser, &QTextBrowser::anchorClicked, w, [h](const QUrl& url) {
        // "panel:12" has the path "12". Text that is no number gives 0, which the library reader
        // does not accept as a panel number.
        DisplayHelpPanel(h, static_cast<std::uint16_t>(url.path().toUInt()));
    });
    help->window = w;
}

void ShowPage(Hhelp h, HelpInstance* help, const QString& html, std::uint16_t shown) {
    EnsureWindow(h, help);
    help->browser->setHtml(html);
    help->shown = shown;
    help->window->show();
    help->window->raise();
}

// Without an associated window no message is sent, and the caller's false is the only sign of the
// failure.
void Fail(HelpInstance* help, std::uint32_t code) {
    if (help->associated) CallProc(help->associated, Msg::HelpError, code, 0);
}

} // namespace

// Item 0 stands for no particular item and shows the window's extended panel, as does an item the
// subtable lacks. The first entry for the frame's template decides; within its subtable the last
// match wins. With no entry nothing is shown.
void HelpForItem(WindowRec* frame, std::uint16_t item) {
    HelpInstance* help = FindHelp(frame->help);
    if (!help || !help->table) return;
    for (const HelpWindow& w : help->table->windows) {
        if (w.window != frame->templateId) continue;
        std::uint16_t panel = w.extendedPanel;
        if (item && w.subtable)
            for (const HelpItem& i : w.subtable->items)
                if (i.item == item) panel = i.panel;
        DisplayHelpPanel(frame->help, panel);
        return;
    }
}

} // namespace host::qt

namespace host {


using namespace host::qt;

// A missing table or unreadable library still yields a valid handle, with the reason in
// init->returnCode, so callers must look at both. Such an instance has no panels, but can still
// show the page on using help.
Hhelp CreateHelpInstance(Hab, HelpInit* init) {
    if (!init || !qApp) return kNoHelp;
    return OnGui([&]() -> Hhelp {
        auto help = std::make_unique<HelpInstance>();
        help->table = init->table;
        help->title = QString::fromUtf8(init->windowTitle ? init->windowTitle : "");
        std::uint32_t error = kHelpErrorNone;
        if (!init->table)
            error = kHelpErrorNoTable;
        else
            ReadHelpLibrary(FindHelpLibrary(init->library), help->panels, &error);
        init->returnCode = error;
        const Hhelp h{gNextHelp++};
        gHelp[h] = std::move(help);
        return h;
    });
}

void DestroyHelpInstance(Hhelp h) {
    OnGui([&] {
        auto it = gHelp.find(h);
        if (it == gHelp.end()) return;
        // Deleted later because this call may come from inside one of the window's own signals.
        // The instance is erased last, since the lines before still read it.
        if (it->second->window) it->second->window->deleteLater();
        if (WindowRec* frame = Find(it->second->associated)) frame->help = kNoHelp;
        gHelp.erase(it);
    });
}

// The link goes both ways: the instance needs the frame for error messages and for placing its
// window, the frame needs the handle for HelpForItem.
bool AssociateHelpInstance(Hhelp h, Hwnd window) {
    return OnGui([&] {
        HelpInstance* help = FindHelp(h);
        WindowRec* frame = FrameOf(Find(window));
        if (!help || !frame) return false;
        help->associated = frame->handle;
        frame->help = h;
        return true;
    });
}

// An unknown number leaves the page on show as it was and notifies the associated window.
bool DisplayHelpPanel(Hhelp h, std::uint16_t panel) {
    return OnGui([&] {
        HelpInstance* help = FindHelp(h);
        if (!help) return false;
        for (const HelpPanel& p : help->panels) {
            if (p.number != panel) continue;
            ShowPage(h, help, Html(QString::fromUtf8(p.title.c_str()), p.lines), panel);
            return true;
        }
        Fail(help, kHelpErrorNoPanel);
        return false;
    });
}

bool DisplayHelpContents(Hhelp h) {
    return OnGui([&] {
        HelpInstance* help = FindHelp(h);
        if (!help) return false;
        if (help->panels.empty()) {
            Fail(help, kHelpErrorNoPanel);
            return false;
        }
        QString html = QStringLiteral("<h2>Contents</h2><ul>");
        // The number is filled in before the title. The other way round, a title containing "%1"
        // would have that text replaced by the number.
        for (const HelpPanel& p : help->panels)
            html += QStringLiteral("<li><a href=\"panel:%1\">%2</a></li>")
                        .arg(p.number)
                        .arg(QString::fromUtf8(p.title.c_str()).toHtmlEscaped());
        html += QStringLiteral("</ul>");
        ShowPage(h, help, html, kHelpContentsShown);
        return true;
    });
}

bool DisplayHelpOnHelp(Hhelp h) {
    return OnGui([&] {
        HelpInstance* help = FindHelp(h);
        if (!help) return false;
        // This text is built in, so the page needs no library.
        std::vector<std::string> lines(std::begin(kHelpOnHelp), std::end(kHelpOnHelp));
        ShowPage(h, help, Html(QStringLiteral("Using help"), lines), kHelpOnHelpShown);
        return true;
    });
}

std::uint16_t ShownHelpPanel(Hhelp h) {
    return OnGui([&]() -> std::uint16_t {
        HelpInstance* help = FindHelp(h);
        // Visibility is checked as well because only the Close button resets shown; a window
        // closed through its frame keeps the old number.
        return help && help->window && help->window->isVisible() ? help->shown : 0;
    });
}

} // namespace host
