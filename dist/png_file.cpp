/*
 * Encodes an indexed picture as an 8-bit palette PNG, enlarged on the way. The encoder asks
 * Enlarged for rows, which are built from the small picture one at a time, and hands its output to
 * FileSink, so no enlarged copy is made here.
 */
#include "png_file.h"

#include "png/png_encoder.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The picture's indices, each pel repeated scale times across and down.
class Enlarged final : public png::RowSource {
  public:
    Enlarged(const host::Picture& p, int scale) : picture_(p), scale_(scale) {}
    bool Prepare(unsigned) override { return true; }
    bool Row(unsigned, std::uint32_t y, std::uint8_t* out) override {
        // The picture's rows are stored top first, as the file has them.
        const std::uint8_t* row = picture_.pels + (y / unsigned(scale_)) * unsigned(picture_.width);
        // At scale 3, output rows 0 to 2 read picture row 0, and columns 3 to 5 read its pel 1.
        for (int x = 0; x < picture_.width * scale_; ++x)
            out[x] = row[x / scale_];
        return true;
    }

  private:
    const host::Picture& picture_;
    const int scale_;
};

class FileSink final : public png::ByteSink {
  public:
    explicit FileSink(std::FILE* f) : file_(f) {}
    bool Write(const void* data, std::size_t n) override {
        return std::fwrite(data, 1, n, file_) == n;
    }

  private:
    std::FILE* file_;
};

} // namespace

bool WritePicturePng(const host::Picture& picture, int scale, const char* file) {
    const int w = picture.width * scale, h = picture.height * scale;
    // Checked before the file is opened, so a refused picture leaves an existing file untouched.
    // 8-bit indices reach 256 colours at most.
    if (w <= 0 || h <= 0 || picture.palette.empty() || picture.palette.size() > 256) return false;
    std::vector<std::uint32_t> palette(picture.palette.begin(), picture.palette.end());
    png::Format f;
    f.width = std::uint32_t(w);
    f.height = std::uint32_t(h);
    f.pels = png::Pels::Indexed;
    f.bitDepth = 8;
    f.palette = palette.data();
    f.paletteSize = int(palette.size());
    f.transparent = picture.transparent;
    Enlarged rows(picture, scale);
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return false;
    FileSink sink(out);
    const bool written = png::Encode(f, rows, sink) == png::Status::Done;
    // Closing comes first in the test, so it happens even after a failed encoding, and a failed
    // last flush also gives false.
    return std::fclose(out) == 0 && written;
}
