/*
 * Turns a picture region into an uncompressed bitmap file. Depth and sizes are checked first, then
 * the reader is opened and only then the file, so a refused picture never gets as far as Create.
 * Header and colour table go out in one write, and the rows follow one by one.
 */
#include "writers/bmp.h"

#include "writers/out_file.h"
#include "writers/region_reader.h"

namespace {
// Low byte first, whatever the machine's own order; the returned pointer lets calls chain. 0x1234
// is stored as 34 12.
std::uint8_t* Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    return p + 2;
}
std::uint8_t* Put32(std::uint8_t* p, std::uint32_t v) {
    return Put16(Put16(p, v & 0xFFFF), v >> 16);
}
} // namespace

WriteResult SaveBMP(const PictureView& view, const FileTarget& file, WriteProgress& progress) {
    const auto [x0, y0, w, h] = view.region;
    const std::int32_t b = view.BitCount();
    if (b != 1 && b != 4 && b != 8 && b != 24) return WriteResult::Failed(kWhyNoFileForm);
    // The header holds 16-bit sizes and a 32-bit file size.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return WriteResult::Failed(kWhyNoFileForm);
    const std::uint32_t n = b == 24 ? 0 : 1u << b;
    const std::uint64_t rowBytes = host::ScanLineBytes(b, w);
    // 14 + 12 header bytes and three per colour: 26 + 768 = 794 at 8 bits, 26 at 24.
    const std::uint64_t offset = 26 + 3 * n;
    // Counted in 64 bits: 65535 x 65535 pels of 24 bits need about 12.9 billion bytes, which would
    // wrap in 32 bits and pass the check below.
    const std::uint64_t size = offset + rowBytes * std::uint64_t(h);
    if (size > 0xFFFFFFFFu) return WriteResult::Failed(kWhyNoFileForm);

    RegionReader reader;
    if (const char* why = reader.Open(view, b)) return WriteResult::Failed(why);
    OutFile out;
    if (!out.Create(file)) return out.Fail();

    std::uint8_t header[26 + 3 * 256];
    std::uint8_t* p = header;
    *p++ = 'B';
    *p++ = 'M';
    p = Put32(p, std::uint32_t(size));
    p = Put32(p, 0); // two reserved words
    p = Put32(p, std::uint32_t(offset));
    p = Put32(p, 12);
    p = Put16(p, std::uint32_t(w));
    p = Put16(p, std::uint32_t(h));
    p = Put16(p, 1);
    p = Put16(p, std::uint32_t(b));
    for (std::uint32_t i = 0; i < n; ++i) {
        const host::Rgb c = view.Colour(std::int32_t(i));
        *p++ = BlueOf(c);
        *p++ = GreenOf(c);
        *p++ = RedOf(c);
    }
    if (!out.Write(header, std::size_t(p - header))) return out.Fail();

    // The format stores the bottom row first, as the capture counts its rows, so nothing is
    // flipped.
    for (std::int32_t k = 0; k < h; ++k) {
        if (!out.Write(reader.Row(y0 + k), rowBytes)) return out.Fail();
        if (progress.Step(k, h)) return out.Stop();
    }
    return out.Finish();
}
