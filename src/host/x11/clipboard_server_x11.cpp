#include "host/x11/clipboard_server_x11.h"

#include "host/clipboard_forms.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace host::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// A requestor that stops taking the pieces of a large form is given up.
constexpr auto kStall = std::chrono::seconds(30);
// Large transfers under way at once; further requests for one are refused.
constexpr std::size_t kMaxTransfers = 64;
constexpr std::size_t kMaxPiece = 256 * 1024;

struct Form {
    Atom type;
    std::vector<std::uint8_t> bytes;
};

// A form too large for one request, handed over in pieces (INCR): the next
// piece each time the requestor deletes the property.
struct Transfer {
    Window requestor;
    Atom property;
    const Form* form;
    std::size_t at;
    Clock::time_point moved;
};

// Requestors' windows vanish in mid-transfer; that ends their transfer only.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}
// The display gone: nothing is left to serve.
int DisplayGone(Display*) {
    ::_exit(0);
}

class Server {
  public:
    Server(Display* d, std::vector<Form> forms) : d_(d), forms_(std::move(forms)) {
        clipboard_ = XInternAtom(d, "CLIPBOARD", False);
        targets_ = XInternAtom(d, "TARGETS", False);
        timestamp_ = XInternAtom(d, "TIMESTAMP", False);
        incr_ = XInternAtom(d, "INCR", False);
        // A ChangeProperty request holds at most this much besides its header.
        const long units = XMaxRequestSize(d);
        piece_ = std::min<std::size_t>(kMaxPiece, std::size_t(units > 64 ? units - 64 : 64) * 4);
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, window_, PropertyChangeMask);
    }

    // True once the selection is ours, at a time the server gave.
    bool Own() {
        const Atom stamp = XInternAtom(d_, "GLIMSNAP_TIME", False);
        XChangeProperty(d_, window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        XWindowEvent(d_, window_, PropertyChangeMask, &e);
        owned_ = e.xproperty.time;
        XSetSelectionOwner(d_, clipboard_, window_, owned_);
        return XGetSelectionOwner(d_, clipboard_) == window_;
    }

    void Run() {
        const int fd = ConnectionNumber(d_);
        while (owner_ || !transfers_.empty()) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                Handle(e);
            }
            DropStalled();
            if (!owner_ && transfers_.empty()) break;
            XFlush(d_);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) > 0 && !(p.revents & POLLIN)) break;
        }
    }

  private:
    void Handle(const XEvent& e) {
        switch (e.type) {
        case SelectionRequest:
            Answer(e.xselectionrequest);
            break;
        case SelectionClear:
            // Another program's clipboard now; transfers under way finish.
            if (e.xselectionclear.selection == clipboard_) owner_ = false;
            break;
        case PropertyNotify:
            if (e.xproperty.state == PropertyDelete)
                NextPiece(e.xproperty.window, e.xproperty.atom);
            break;
        case DestroyNotify:
            Drop([&](const Transfer& t) { return t.requestor == e.xdestroywindow.window; });
            break;
        }
    }

    void Answer(const XSelectionRequestEvent& r) {
        XEvent reply{};
        XSelectionEvent& s = reply.xselection;
        s.type = SelectionNotify;
        s.display = d_;
        s.requestor = r.requestor;
        s.selection = r.selection;
        s.target = r.target;
        s.time = r.time;
        s.property = None;
        // Clients of the old convention name no property: the target serves.
        const Atom property = r.property != None ? r.property : r.target;
        const bool ours = owner_ && r.selection == clipboard_ && r.owner == window_ &&
                          (r.time == CurrentTime || r.time >= owned_);
        if (ours && Put(r.requestor, property, r.target)) s.property = property;
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
    }

    bool Put(Window requestor, Atom property, Atom target) {
        if (target == targets_) {
            std::vector<Atom> list{targets_, timestamp_};
            for (const Form& f : forms_)
                list.push_back(f.type);
            XChangeProperty(d_, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            return true;
        }
        if (target == timestamp_) {
            const long time = long(owned_);
            XChangeProperty(d_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            return true;
        }
        const auto form = std::find_if(forms_.begin(), forms_.end(),
                                       [&](const Form& f) { return f.type == target; });
        if (form == forms_.end()) return false;
        if (form->bytes.size() <= piece_) {
            XChangeProperty(d_, requestor, property, target, 8, PropModeReplace, form->bytes.data(),
                            int(form->bytes.size()));
            return true;
        }
        Drop([&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
        if (transfers_.size() >= kMaxTransfers) return false;
        // Watched before the property is set, so that no deletion is missed.
        XSelectInput(d_, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = long(std::min<std::size_t>(form->bytes.size(), 0x7FFFFFFF));
        XChangeProperty(d_, requestor, property, incr_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        transfers_.push_back({requestor, property, &*form, 0, Clock::now()});
        return true;
    }

    void NextPiece(Window requestor, Atom property) {
        const auto t = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (t == transfers_.end()) return;
        const std::size_t n = std::min(piece_, t->form->bytes.size() - t->at);
        XChangeProperty(d_, requestor, property, t->form->type, 8, PropModeReplace,
                        t->form->bytes.data() + t->at, int(n));
        t->at += n;
        t->moved = Clock::now();
        // The piece of no bytes ends the transfer.
        if (n == 0)
            Drop([&](const Transfer& other) {
                return other.requestor == requestor && other.property == property;
            });
    }

    void DropStalled() {
        const Clock::time_point now = Clock::now();
        Drop([&](const Transfer& t) { return now - t.moved > kStall; });
    }

    template <typename Which> void Drop(Which which) {
        std::vector<Window> left;
        for (auto t = transfers_.begin(); t != transfers_.end();) {
            if (which(*t)) {
                left.push_back(t->requestor);
                t = transfers_.erase(t);
            } else {
                ++t;
            }
        }
        // A window stays watched while another of its transfers goes on.
        for (Window w : left)
            if (std::none_of(transfers_.begin(), transfers_.end(),
                             [&](const Transfer& t) { return t.requestor == w; }))
                XSelectInput(d_, w, NoEventMask);
    }

    Display* d_;
    std::vector<Form> forms_;
    std::vector<Transfer> transfers_;
    Atom clipboard_, targets_, timestamp_, incr_;
    Window window_;
    Time owned_ = CurrentTime;
    std::size_t piece_;
    bool owner_ = true;
};

} // namespace

void ServeClipboardSelection(ClipboardPicture picture, void (*ready)(const std::string&)) {
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(DisplayGone);
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr),
                                                                 XCloseDisplay);
    Display* d = connection.get();
    if (!d) {
        const char* name = std::getenv("DISPLAY");
        ready(std::string("cannot open the X display \"") + (name ? name : "") + "\"");
        return;
    }
    std::vector<Form> forms;
    std::vector<std::uint8_t> png = EncodePng(picture);
    if (png.empty()) {
        ready("the clipboard's picture could not be made into a PNG");
        return;
    }
    forms.push_back({XInternAtom(d, "image/png", False), std::move(png)});
    forms.push_back({XInternAtom(d, "image/bmp", False), EncodeBmp(picture)});
    picture = ClipboardPicture{}; // only the forms are kept
    ReleaseEncoders();            // nor the encoder's threads, idle from now on
    Server server(d, std::move(forms));
    if (!server.Own()) {
        ready("the X display gave the clipboard to another program");
        return;
    }
    ready("");
    server.Run();
}

} // namespace host::x11
