#include "writers/region_reader.h"

#include "writers/writer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
void SetIndex(std::uint8_t* row, std::int32_t bits, std::int32_t x, std::uint8_t v) {
    const std::int32_t bit = x * bits;
    const int shift = 8 - bits - bit % 8;
    const auto mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | ((v << shift) & mask));
}

std::uint8_t GetIndex(const std::uint8_t* row, std::int32_t bits, std::int32_t x) {
    const std::int32_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

int Brightness(host::Rgb c) {
    return RedOf(c) + GreenOf(c) + BlueOf(c);
}
} // namespace

const char* RegionReader::Open(const PictureView& view, std::int32_t fetchBits) {
    const std::int32_t w = view.region.w;
    if (fetchBits != 1 && fetchBits != 4 && fetchBits != 8 && fetchBits != 24)
        return kWhyNoFileForm;
    if (w <= 0) return kWhyNoFileForm;
    if (view.Width() <= 0) return kWhyNoPicture;
    view_ = view;
    bits_ = fetchBits;
    x0_ = view.region.x0;
    w_ = w;
    regionBytes_ = host::ScanLineBytes(fetchBits, w);
    lineBytes_ = host::ScanLineBytes(fetchBits, view.Width()); // as a query lays rows out
    const std::size_t planes = std::size_t(std::max(view.Planes(), 1));
    // Every query also hands out the whole colour table, which at 8 bits costs
    // as much as the row: rows come in batches of up to 16 KiB.
    batch_ =
        planes == 1 ? std::int32_t(std::clamp<std::size_t>((1u << 14) / lineBytes_, 1, 16)) : 1;
    // Spare bytes: the bit shift reads one byte past the last pel, and a region
    // handed out of the line itself may end its padded row past the line's.
    const std::size_t lines = std::max(planes, std::size_t(batch_));
    line_.reset(new (std::nothrow) std::uint8_t[lineBytes_ * lines + 4]());
    region_.reset(new (std::nothrow) std::uint8_t[regionBytes_]());
    if (view.info) {
        block_.reset(new (std::nothrow) host::BitmapInfo{});
        if (block_) std::memcpy(static_cast<void*>(block_.get()), view.info, 68);
    } else {
        block12_.reset(new (std::nothrow) host::BitmapInfo12{});
        if (block12_) std::memcpy(static_cast<void*>(block12_.get()), view.info12, 15);
    }
    if (!line_ || !region_ || (!block_ && !block12_)) return kWhyNoMemory;
    // A capture that cannot be read is no picture of black pels; this also
    // fills the block's colour table before any row of the region is fetched.
    if (!Query(0, 1)) return kWhyNoPicture;
    const std::int32_t colours = std::min(view.PaletteSize(), 256);
    for (std::int32_t i = 1; i < colours; ++i)
        if (Brightness(view.Colour(i)) < Brightness(view.Colour(black_))) black_ = std::uint8_t(i);
    return nullptr;
}

host::Rgb RegionReader::Colour(std::int32_t i) const {
    return block_ ? host::ToRgb(block_->colours[i]) : host::ToRgb(block12_->colours[i]);
}

// Fetches rows y to y + lines - 1 (those of the bitmap) into the line buffer.
bool RegionReader::Query(std::int32_t y, std::int32_t lines) {
    std::int32_t got = 0;
    if (block_) {
        block_->header.length = 64;
        block_->header.planes = 1;
        block_->header.bitCount = static_cast<std::uint16_t>(bits_);
        got = host::QueryScanLines(view_.hps, y, lines, line_.get(), *block_);
    } else {
        block12_->header.length = 12;
        block12_->header.planes = 1;
        block12_->header.bitCount = static_cast<std::uint16_t>(bits_);
        got = host::QueryScanLines(view_.hps, y, lines, line_.get(), *block12_);
    }
    first_ = y;
    held_ = got > 0 ? got : 0;
    return got > 0;
}

const std::uint8_t* RegionReader::Line(std::int32_t y) {
    if (y < first_ || y >= first_ + held_) {
        // The batch reaches the way the rows are asked for: up, or down the page.
        const std::int32_t from = y < first_ ? std::max(y - batch_ + 1, 0) : y;
        if (!Query(from, batch_) || y >= first_ + held_) return nullptr;
    }
    return line_.get() + lineBytes_ * std::size_t(y - first_);
}

void RegionReader::FillBlack(std::int32_t from, std::int32_t to) {
    if (from >= to) return;
    if (bits_ >= 8) {
        const std::int32_t bytes = bits_ / 8;
        std::memset(region_.get() + from * bytes, bits_ == 24 ? 0 : black_,
                    std::size_t(to - from) * bytes);
        return;
    }
    for (std::int32_t x = from; x < to; ++x)
        SetIndex(region_.get(), bits_, x, black_);
}

const std::uint8_t* RegionReader::Row(std::int32_t y) {
    std::uint8_t* out = region_.get();
    const std::int32_t first = std::max(x0_, 0);
    const std::int32_t last = std::min<std::int64_t>(std::int64_t(x0_) + w_, view_.Width());
    // A whole-pel region inside the bitmap needs no copy: it is part of the line.
    if (bits_ >= 8 && first == x0_ && last - first == w_ && y >= 0 && y < view_.Height()) {
        const std::uint8_t* line = Line(y);
        if (!line) {
            FillBlack(0, w_);
            return out;
        }
        return line + std::size_t(x0_) * std::size_t(bits_ / 8);
    }
    const std::uint8_t* in = y < 0 || y >= view_.Height() || first >= last ? nullptr : Line(y);
    if (!in) {
        FillBlack(0, w_);
    } else {
        const std::int32_t at = first - x0_; // region column of the first visible pel
        const std::int32_t count = last - first;
        if (bits_ >= 8) {
            const std::int32_t bytes = bits_ / 8;
            std::memcpy(out + at * bytes, in + first * bytes, std::size_t(count) * bytes);
        } else if (at == 0) { // the usual case: a bit-string shift
            const std::int32_t bit = first * bits_;
            const int s = bit % 8;
            const std::uint8_t* src = in + bit / 8;
            const std::size_t n = (std::size_t(count) * bits_ + 7) / 8;
            for (std::size_t i = 0; i < n; ++i)
                out[i] = s ? std::uint8_t(src[i] << s | src[i + 1] >> (8 - s)) : src[i];
        } else {
            for (std::int32_t i = 0; i < count; ++i)
                SetIndex(out, bits_, at + i, GetIndex(in, bits_, first + i));
        }
        FillBlack(0, at);
        FillBlack(at + count, w_);
    }
    // Bits after the last pel are 0.
    const std::size_t used = (std::size_t(w_) * bits_ + 7) / 8;
    if (const int tail = int(std::size_t(w_) * bits_ % 8))
        out[used - 1] &= std::uint8_t(0xFF << (8 - tail));
    std::memset(out + used, 0, regionBytes_ - used);
    return out;
}
