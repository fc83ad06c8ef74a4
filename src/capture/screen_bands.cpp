#include "capture/screen_bands.h"

#include "host/bitmap.h"
#include "host/desktop.h"
#include "host/screen.h"

#include <algorithm>
#include <optional>

namespace {

// A memory bitmap of one band, with the capture's colours.
class BandBitmap {
  public:
    BandBitmap(std::int32_t w, std::int32_t h) {
        info_ = CaptureBitmap.bmiCapture;
        info_.header.width = std::uint32_t(w);
        info_.header.height = std::uint32_t(h);
        dc_ = host::OpenMemoryDc();
        ps_ = host::CreateMemoryPs(dc_, w, h);
        bm_ = host::CreateBitmap(ps_, info_.header);
        if (bm_) host::SelectBitmap(ps_, bm_);
        host::Rgb real[256] = {};
        host::LoadColourTable(ps_, 0, host::QueryRealColours(0, 256, real), real);
    }
    ~BandBitmap() {
        if (held_) host::HoldScreen(ps_, false);
        host::SelectBitmap(ps_, host::kNoBitmap);
        if (bm_) host::DeleteBitmap(bm_);
        host::DestroyPs(ps_);
        host::CloseDc(dc_);
    }
    BandBitmap(const BandBitmap&) = delete;
    BandBitmap& operator=(const BandBitmap&) = delete;

    bool Hold() { return bm_ && (held_ = host::HoldScreen(ps_, true)); }
    host::Hps Ps() const { return ps_; }
    const host::BitmapInfo& Info() const { return info_; }

  private:
    host::BitmapInfo info_{};
    host::Hdc dc_ = host::kNoDc;
    host::Hps ps_ = host::kNoPs;
    host::Hbm bm_ = host::kNoBitmap;
    bool held_ = false;
};

struct Pointer {
    host::PointerImage image;
    host::Point at;
};

std::optional<Pointer> PointerNow() {
    Pointer p;
    if (!host::QueryPointerImage(&p.image) || !host::QueryDesktopPointerPos(&p.at))
        return std::nullopt;
    p.at.x -= p.image.hotX;
    p.at.y -= p.image.hotY;
    return p;
}

} // namespace

std::int32_t BandRowsFor(std::int32_t width) {
    constexpr std::int64_t kBandBytes = 1 << 20;
    return std::int32_t(std::clamp<std::int64_t>(kBandBytes / (3 * std::max(width, 1)), 1, 1024));
}

BandsRead ReadScreenBands(const Settings& s, const CaptureRegionRecord& region, std::int32_t rows,
                          BandOrder order, const std::function<bool()>& start,
                          const TakeBand& take) {
    const std::int32_t w = region.cxRegion, h = region.cyRegion;
    if (w <= 0 || h <= 0) return BandsRead::Unreadable;
    const std::int32_t n = std::clamp(rows, 1, h);
    BandBitmap band(w, n);
    if (!band.Hold()) return BandsRead::Whole;
    if (!start()) return BandsRead::Stopped;
    // The pointer where it is as the screen is held.
    const std::optional<Pointer> pointer = s.MousePtr ? PointerNow() : std::nullopt;
    const host::CopyWish wish{s.MousePtr != 0, false};
    const std::int32_t count = (h + n - 1) / n;
    for (std::int32_t i = 0; i < count; ++i) {
        // The rows of this band; the short one is copied as a whole band
        // reaching over rows already handed on, which are left out of its view.
        const std::int32_t low = order == BandOrder::Up ? i * n : std::max(h - (i + 1) * n, 0);
        const std::int32_t high = order == BandOrder::Up ? std::min(low + n, h) : h - i * n;
        const std::int32_t bottom = std::min(low, h - n);
        const std::int32_t y = region.yBottom + bottom;
        if (!host::CopyScreenAreaToBitmap(
                band.Ps(), host::Rect{region.xLeft, y, region.xRight + 1, y + n}, wish))
            return BandsRead::Unreadable;
        if (pointer)
            host::DrawPointerImage(band.Ps(), pointer->image,
                                   {pointer->at.x - region.xLeft, pointer->at.y - y});
        const PictureView view =
            ViewOf(band.Ps(), band.Info(), PictureRegion{0, low - bottom, w, high - low});
        if (!take(view, low)) return BandsRead::Stopped;
    }
    return BandsRead::Done;
}
