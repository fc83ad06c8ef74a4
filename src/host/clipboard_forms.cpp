#include "host/clipboard_forms.h"

#include "host/bitmap.h"
#include "png/png_encoder.h"

#include <cstring>
#include <string>

namespace host {
namespace {

void Put16(std::vector<std::uint8_t>* out, std::uint32_t v) {
    out->push_back(std::uint8_t(v));
    out->push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int Bits(const ClipboardPicture& p) {
    return p.bitCount == 24 ? 24 : 8;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const ClipboardPicture& p) {
    const int bits = Bits(p);
    const std::uint32_t colours = bits == 8 ? 256 : 0;
    const std::uint32_t offset = 14 + 40 + colours * 4;
    const auto lines = std::uint32_t(p.lines.size());
    std::vector<std::uint8_t> out;
    out.reserve(offset + lines);
    out.push_back('B');
    out.push_back('M');
    Put32(&out, offset + lines);
    Put32(&out, 0);
    Put32(&out, offset);
    Put32(&out, 40);
    Put32(&out, std::uint32_t(p.width));
    Put32(&out, std::uint32_t(p.height)); // bottom-up, as the lines are
    Put16(&out, 1);
    Put16(&out, std::uint32_t(bits));
    Put32(&out, 0); // no compression
    Put32(&out, lines);
    Put32(&out, 0);
    Put32(&out, 0);
    Put32(&out, colours);
    Put32(&out, 0);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const Rgb c = i < p.colours.size() ? p.colours[i] : 0;
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(0);
    }
    out.insert(out.end(), p.lines.begin(), p.lines.end());
    return out;
}

std::vector<std::uint8_t> EncodePpm(const ClipboardPicture& p) {
    const int bits = Bits(p);
    const std::string header =
        "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() + std::size_t(p.width) * std::size_t(p.height) * 3);
    const std::size_t stride = ScanLineBytes(bits, p.width);
    for (std::int32_t y = p.height - 1; y >= 0; --y) {
        const std::uint8_t* line = p.lines.data() + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < p.width; ++x) {
            Rgb c = 0;
            if (bits == 24)
                c = Rgb(line[x * 3 + 2]) << 16 | Rgb(line[x * 3 + 1]) << 8 | line[x * 3];
            else if (line[x] < p.colours.size())
                c = p.colours[line[x]];
            out.push_back(std::uint8_t(c >> 16));
            out.push_back(std::uint8_t(c >> 8));
            out.push_back(std::uint8_t(c));
        }
    }
    return out;
}

namespace {

// The picture's lines, top row first, as the encoder reads them.
class Lines final : public png::RowSource {
  public:
    Lines(const ClipboardPicture& p, std::size_t stride, std::size_t bytes)
        : p_(p), stride_(stride), bytes_(bytes) {}
    bool Prepare(unsigned) override { return true; }
    bool Row(unsigned, std::uint32_t y, std::uint8_t* out) override {
        std::memcpy(out, p_.lines.data() + std::size_t(p_.height - 1 - std::int32_t(y)) * stride_,
                    bytes_);
        return true;
    }

  private:
    const ClipboardPicture& p_;
    const std::size_t stride_, bytes_;
};

class Memory final : public png::ByteSink {
  public:
    bool Write(const void* data, std::size_t n) override {
        const auto* b = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), b, b + n);
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

} // namespace

std::vector<std::uint8_t> EncodePng(const ClipboardPicture& p) {
    const int bits = Bits(p);
    if (p.width <= 0 || p.height <= 0) return {};
    png::Format f;
    f.width = std::uint32_t(p.width);
    f.height = std::uint32_t(p.height);
    std::vector<std::uint32_t> palette(p.colours.begin(), p.colours.end());
    if (bits == 24) {
        f.pels = png::Pels::Bgr;
    } else {
        f.pels = png::Pels::Indexed;
        f.bitDepth = 8;
        if (palette.empty() || palette.size() > 256) return {};
        f.palette = palette.data();
        f.paletteSize = int(palette.size());
    }
    Lines lines(p, ScanLineBytes(bits, p.width), png::RowBytes(f));
    Memory out;
    if (png::Encode(f, lines, out) != png::Status::Done) return {};
    return std::move(out.bytes);
}

void ReleaseEncoders() {
    png::ReleaseKeptThreads();
}

} // namespace host
