#include "writers/clip.h"

#include "host/clipboard.h"

#include <memory>
#include <new>

namespace {
// The working copy of the capture's block in the 64-byte layout, with the
// capture's colours; null when there is no memory for it.
std::unique_ptr<host::BitmapInfo> WorkingBlock(const PictureView& view) {
    if (view.info)
        return std::unique_ptr<host::BitmapInfo>(new (std::nothrow) host::BitmapInfo(*view.info));
    // The header and the 2^bits colour entries of the older block.
    std::unique_ptr<host::BitmapInfo> work(new (std::nothrow) host::BitmapInfo{});
    if (work) {
        work->header.planes = view.info12->header.planes;
        work->header.bitCount = view.info12->header.bitCount;
        for (int i = 0; i < view.PaletteSize(); ++i)
            work->colours[i] = host::ToColourEntry(view.Colour(i));
    }
    return work;
}
} // namespace

WriteResult SaveClip(const PictureView& view, const ClipOptions&, WriteProgress& progress) {
    const auto [x0, y0, w, h] = view.region;
    const auto step = [&](std::int32_t n) { progress.Step(n, 5); };
    const std::unique_ptr<host::BitmapInfo> work = WorkingBlock(view);
    if (!work) return WriteResult::Failed(kWhyNoMemory);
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
    bool ok = bitmap && host::CopyBits(ps, view.hps, {x0, y0}, w, h);
    const char* why = ok ? nullptr : kWhyNoPicture;
    step(3);
    host::SelectBitmap(ps, host::kNoBitmap);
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
    if (!ok && !why) why = kWhyClipboard;
    if (!ok && bitmap) host::DeleteBitmap(bitmap);
    step(5);
    return ok ? WriteResult::Written() : WriteResult::Failed(why);
}
