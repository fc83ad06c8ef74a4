#include "host/wayland/clipboard_wayland.h"

#include "host/bitmap.h"
#include "host/clipboard_forms.h"
#include "host/wayland/connection.h"

#include "wlr-data-control-unstable-v1-client.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::wayland {
namespace {

// The forms offered, each encoded when first asked for.
enum class Form { Png, Bmp, Ppm };
constexpr struct {
    const char* mime;
    Form form;
} kForms[] = {{"image/png", Form::Png}, {"image/bmp", Form::Bmp}, {"image/ppm", Form::Ppm}};

// A reader that stops reading must not hold a writer up for good.
constexpr int kStallMs = 10000;

// What one offer holds, shared with the threads that send it.
struct Offered {
    ClipboardPicture picture;
    std::mutex mutex;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded[std::size(kForms)];

    std::shared_ptr<const std::vector<std::uint8_t>> Bytes(std::size_t form) {
        std::lock_guard lock(mutex);
        if (!encoded[form])
            encoded[form] = std::make_shared<const std::vector<std::uint8_t>>(
                kForms[form].form == Form::Png   ? EncodePng(picture)
                : kForms[form].form == Form::Bmp ? EncodeBmp(picture)
                                                 : EncodePpm(picture));
        return encoded[form];
    }
    void EncodeAll() {
        for (std::size_t form = 0; form < std::size(kForms); ++form)
            Bytes(form);
        std::lock_guard lock(mutex);
        picture = ClipboardPicture{};
    }
};

std::atomic<int> gSending{0};

// Writes the bytes into the reader's pipe and closes it, on a thread of its
// own: a large picture fills a pipe many times over.
void Send(int fd, std::shared_ptr<Offered> offered, std::size_t form) {
    ++gSending;
    std::thread([fd, offered = std::move(offered), form] {
        const auto bytes = offered->Bytes(form);
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        std::size_t at = 0;
        while (at < bytes->size()) {
            const ssize_t n = ::write(fd, bytes->data() + at, bytes->size() - at);
            if (n > 0) {
                at += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            pollfd p{fd, POLLOUT, 0};
            if (n < 0 && errno == EAGAIN && ::poll(&p, 1, kStallMs) > 0) continue;
            break; // the reader went away
        }
        ::close(fd);
        --gSending;
    }).detach();
}

} // namespace

struct DataControlClipboard::State {
    std::unique_ptr<Connection> wl;
    std::mutex mutex; // around every request and the dispatch
    zwlr_data_control_device_v1* device = nullptr;
    zwlr_data_control_source_v1* source = nullptr;
    std::shared_ptr<Offered> offered;

    static void SourceSend(void* data, zwlr_data_control_source_v1* source, const char* mime,
                           std::int32_t fd) {
        auto* s = static_cast<State*>(data);
        for (std::size_t i = 0; i < std::size(kForms); ++i)
            if (source == s->source && s->offered && std::strcmp(mime, kForms[i].mime) == 0) {
                Send(fd, s->offered, i);
                return;
            }
        ::close(fd);
    }
    static void SourceCancelled(void* data, zwlr_data_control_source_v1* source) {
        auto* s = static_cast<State*>(data);
        zwlr_data_control_source_v1_destroy(source);
        if (source != s->source) return;
        // Another program's selection now: ours is gone.
        s->source = nullptr;
        s->offered.reset();
    }

    // The device's events: other programs' selections are not ours to read.
    static void DataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        zwlr_data_control_offer_v1_destroy(offer);
    }
    static void Selection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
    static void Finished(void* data, zwlr_data_control_device_v1* device) {
        auto* s = static_cast<State*>(data);
        zwlr_data_control_device_v1_destroy(device);
        s->device = nullptr;
    }
    static void PrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {
    }

    static constexpr zwlr_data_control_source_v1_listener kSourceListener = {SourceSend,
                                                                             SourceCancelled};
    static constexpr zwlr_data_control_device_v1_listener kDeviceListener = {
        DataOffer, Selection, Finished, PrimarySelection};
};

DataControlClipboard::DataControlClipboard(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

DataControlClipboard::~DataControlClipboard() {
    std::lock_guard lock(state_->mutex);
    if (state_->source) zwlr_data_control_source_v1_destroy(state_->source);
    if (state_->device) zwlr_data_control_device_v1_destroy(state_->device);
    state_->wl->Roundtrip();
}

std::unique_ptr<DataControlClipboard> DataControlClipboard::Open() {
    auto s = std::make_unique<State>();
    s->wl = Connection::Open();
    if (!s->wl || !s->wl->dataControl() || !s->wl->seat()) return nullptr;
    s->device = zwlr_data_control_manager_v1_get_data_device(s->wl->dataControl(), s->wl->seat());
    zwlr_data_control_device_v1_add_listener(s->device, &State::kDeviceListener, s.get());
    if (!s->wl->Roundtrip() || !s->device) return nullptr;
    return std::unique_ptr<DataControlClipboard>(new DataControlClipboard(std::move(s)));
}

int DataControlClipboard::Fd() const {
    return state_->wl->Fd();
}

bool DataControlClipboard::Drain() {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    wl_display* d = s.wl->display();
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) return false;
    // Called when the socket is readable: this does not wait.
    if (wl_display_read_events(d) != 0 || wl_display_dispatch_pending(d) < 0) return false;
    return wl_display_flush(d) >= 0 || errno == EAGAIN;
}

bool DataControlClipboard::Settled() {
    std::lock_guard lock(state_->mutex);
    return state_->wl->Roundtrip() && state_->source;
}

bool DataControlClipboard::Offering() {
    std::lock_guard lock(state_->mutex);
    return state_->source && state_->device;
}

bool DataControlClipboard::Sending() {
    return gSending.load() > 0;
}

bool DataControlClipboard::Offer(const ClipboardPicture& picture) {
    return Place(picture, false);
}

bool DataControlClipboard::OfferEncoded(ClipboardPicture picture) {
    return Place(std::move(picture), true);
}

bool DataControlClipboard::Place(ClipboardPicture picture, bool encodeNow) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (!s.device) return false;
    if (picture.width > 0) {
        const std::size_t stride = ScanLineBytes(picture.bitCount == 24 ? 24 : 8, picture.width);
        if (picture.height <= 0 || picture.lines.size() < stride * std::size_t(picture.height))
            return false;
    }
    if (s.source) {
        zwlr_data_control_source_v1_destroy(s.source);
        s.source = nullptr;
        s.offered.reset();
    }
    if (picture.width == 0) {
        zwlr_data_control_device_v1_set_selection(s.device, nullptr);
        return wl_display_flush(s.wl->display()) >= 0;
    }
    auto offered = std::make_shared<Offered>();
    offered->picture = std::move(picture);
    if (encodeNow) offered->EncodeAll();
    s.source = zwlr_data_control_manager_v1_create_data_source(s.wl->dataControl());
    zwlr_data_control_source_v1_add_listener(s.source, &State::kSourceListener, &s);
    for (const auto& f : kForms)
        zwlr_data_control_source_v1_offer(s.source, f.mime);
    zwlr_data_control_device_v1_set_selection(s.device, s.source);
    s.offered = std::move(offered);
    return wl_display_flush(s.wl->display()) >= 0;
}

} // namespace host::wayland
