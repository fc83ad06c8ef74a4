#include "writers/clip.h"

#include "capture/progress.h"
#include "host/clipboard.h"

#include <memory>
#include <new>

namespace {
// work: the working copy of the capture's block, null when there was no memory for it.
bool Clip(std::unique_ptr<host::BitmapInfo> work, host::Hps hps, std::int32_t x0,
          std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
          host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
          host::Hps hpsWindow) {
    const auto step = [&](std::int32_t n) {
        ShowProgress(n, 5, rclRemaining, rclDone, lShare, lDone, hpsWindow);
    };
    if (!work) return false;
    const host::Hdc dc = host::OpenMemoryDc();
    step(0);
    const host::Hps ps = host::CreateMemoryPs(dc, w, h);
    step(1);
    work->header.width = static_cast<std::uint32_t>(w > 0 ? w : 0);
    work->header.height = static_cast<std::uint32_t>(h > 0 ? h : 0);
    const host::Hbm bitmap = host::CreateBitmap(ps, *work);
    if (bitmap) host::SelectBitmap(ps, bitmap);
    step(2);
    // A region of no pels, or a bitmap that could not be made, is no picture:
    // reported as a failed output instead of an empty clipboard.
    bool ok = bitmap && host::CopyBits(ps, hps, {x0, y0}, w, h);
    step(3);
    host::SelectBitmap(ps, 0);
    host::DestroyPs(ps);
    host::CloseDc(dc);
    step(4);
    if (ok && host::OpenClipboard()) {
        host::EmptyClipboard();
        ok = host::SetClipboardBitmap(bitmap);
        host::CloseClipboard();
    } else {
        ok = false;
    }
    if (!ok && bitmap) host::DeleteBitmap(bitmap);
    step(5);
    return ok;
}
} // namespace

bool SaveClip(host::Hab, host::Hps hps, const host::BitmapInfo& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
              host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
              host::Hps hpsWindow) {
    return Clip(std::unique_ptr<host::BitmapInfo>(new (std::nothrow) host::BitmapInfo(bmi)), hps,
                x0, y0, w, h, rclRemaining, rclDone, lShare, lDone, hpsWindow);
}

// The header and the 2^bits colour entries of the older block.
bool SaveClip(host::Hab, host::Hps hps, const host::BitmapInfo12& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
              host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
              host::Hps hpsWindow) {
    std::unique_ptr<host::BitmapInfo> work(new (std::nothrow) host::BitmapInfo{});
    if (work) {
        work->header.planes = bmi.header.planes;
        work->header.bitCount = bmi.header.bitCount;
        const int colours = bmi.header.bitCount <= 8 ? 1 << bmi.header.bitCount : 0;
        for (int i = 0; i < colours; ++i)
            work->colours[i] = host::ToColourEntry(host::ToRgb(bmi.colours[i]));
    }
    return Clip(std::move(work), hps, x0, y0, w, h, rclRemaining, rclDone, lShare, lDone,
                hpsWindow);
}
