#include "host/wayland/clipboard_forms.h"

#include "host/bitmap.h"

#include <string>

namespace host::wayland {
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

} // namespace host::wayland
