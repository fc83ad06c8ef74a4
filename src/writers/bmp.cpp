#include "writers/bmp.h"

#include "writers/band_writer.h"
#include "writers/out_file.h"
#include "writers/region_reader.h"

#include <cstdio>
#include <new>

namespace {
std::uint8_t* Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    return p + 2;
}
std::uint8_t* Put32(std::uint8_t* p, std::uint32_t v) {
    return Put16(Put16(p, v & 0xFFFF), v >> 16);
}

// The file's layout: its header, and where its rows go, bottom row first.
struct Layout {
    std::int32_t bits = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t offset = 0; // of the bottom row
    const char* why = nullptr;
};

Layout LayoutOf(const PictureView& view) {
    const auto [x0, y0, w, h] = view.region;
    Layout l;
    l.bits = view.BitCount();
    const std::int32_t b = l.bits;
    // The header holds 16-bit sizes and a 32-bit file size.
    if ((b != 1 && b != 4 && b != 8 && b != 24) || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) {
        l.why = kWhyNoFileForm;
        return l;
    }
    const std::uint32_t n = b == 24 ? 0 : 1u << b;
    l.rowBytes = host::ScanLineBytes(b, w);
    l.offset = 26 + 3 * n;
    if (l.offset + l.rowBytes * std::uint64_t(h) > 0xFFFFFFFFu) l.why = kWhyNoFileForm;
    return l;
}

bool WriteHeader(OutFile& out, const PictureView& view, const Layout& l) {
    const std::uint32_t n = l.bits == 24 ? 0 : 1u << l.bits;
    std::uint8_t header[26 + 3 * 256];
    std::uint8_t* p = header;
    *p++ = 'B';
    *p++ = 'M';
    p = Put32(p, std::uint32_t(l.offset + l.rowBytes * std::uint64_t(view.region.h)));
    p = Put32(p, 0); // two reserved words
    p = Put32(p, std::uint32_t(l.offset));
    p = Put32(p, 12);
    p = Put16(p, std::uint32_t(view.region.w));
    p = Put16(p, std::uint32_t(view.region.h));
    p = Put16(p, 1);
    p = Put16(p, std::uint32_t(l.bits));
    for (std::uint32_t i = 0; i < n; ++i) {
        const host::Rgb c = view.Colour(std::int32_t(i));
        *p++ = BlueOf(c);
        *p++ = GreenOf(c);
        *p++ = RedOf(c);
    }
    return out.Write(header, std::size_t(p - header));
}

// Bands going up follow one another in the file; bands going down are each
// put at their rows' place, which the header fixes.
class BmpBands final : public BandWriter {
  public:
    explicit BmpBands(const BandTarget& t) : order_(t.order) {
        layout_ = LayoutOf(t.picture);
        if (layout_.why) return;
        if (!out_.Create(t.file) || !WriteHeader(out_, t.picture, layout_)) return;
        open_ = true;
    }
    bool Take(const PictureView& band, std::int32_t low) override {
        if (!open_) return false;
        if (!reading_ && (failure_ = reader_.Open(band, layout_.bits))) return open_ = false;
        reading_ = true;
        reader_.Forget();
        if (order_ == BandOrder::Down) {
            std::FILE* f = out_.Stream();
            const auto at = off64_t(layout_.offset + layout_.rowBytes * std::uint64_t(low));
            if (std::fflush(f) != 0 || fseeko64(f, at, SEEK_SET) != 0) return open_ = false;
        }
        const PictureRegion& r = band.region;
        for (std::int32_t k = 0; k < r.h; ++k)
            if (!out_.Write(reader_.Row(r.y0 + k), layout_.rowBytes)) return open_ = false;
        return true;
    }
    WriteResult End(bool stopped) override {
        if (layout_.why) return WriteResult::Failed(layout_.why);
        if (failure_) {
            out_.Fail();
            return WriteResult::Failed(failure_);
        }
        if (!open_) return out_.Fail();
        return stopped ? out_.Stop() : out_.Finish();
    }

  private:
    BandOrder order_;
    Layout layout_;
    OutFile out_;
    RegionReader reader_;
    bool open_ = false, reading_ = false;
    const char* failure_ = nullptr; // the picture, not the file, failed
};

} // namespace

WriteResult SaveBMP(const PictureView& view, const FileTarget& file, WriteProgress& progress) {
    const Layout layout = LayoutOf(view);
    if (layout.why) return WriteResult::Failed(layout.why);
    RegionReader reader;
    if (const char* why = reader.Open(view, layout.bits)) return WriteResult::Failed(why);
    OutFile out;
    if (!out.Create(file)) return out.Fail();
    if (!WriteHeader(out, view, layout)) return out.Fail();
    const auto [x0, y0, w, h] = view.region;
    for (std::int32_t k = 0; k < h; ++k) {
        if (!out.Write(reader.Row(y0 + k), layout.rowBytes)) return out.Fail();
        if (progress.Step(k, h)) return out.Stop();
    }
    return out.Finish();
}

std::unique_ptr<BandWriter> OpenBmpBands(const BandTarget& target) {
    return std::unique_ptr<BandWriter>(new (std::nothrow) BmpBands(target));
}
