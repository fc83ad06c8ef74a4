// The PostScript writer over random captures, regions, scales (any number a
// damaged profile may hold) and choices: the image data between the page's
// set-up and its end holds every row of the region, and decoded it gives the
// colour planes, greys or indices of the region's pels.
#include "check.h"
#include "random_capture.h"
#include "run_length.h"
#include "tools.h"
#include "writers/ps.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {
enum class Mode { Colour, Grey, Squares };

// The bytes of the hex lines of the image data.
Bytes ImageData(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && line != "%%Page: 1 1") {
    }
    Check(!lines.eof(), "no page");
    Bytes bytes;
    bool ended = false;
    while (std::getline(lines, line)) {
        if (line == "%End of Image Data") {
            ended = true;
            break;
        }
        if (line.empty() || line.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            continue;
        Check(line.size() % 2 == 0 && line.size() <= 200, "a hex line of odd or long length");
        for (std::size_t i = 0; i < line.size(); i += 2)
            bytes.push_back(std::uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
    }
    Check(ended, "the image data does not end");
    return bytes;
}

// One packed plane row of w bytes from at on; records never cross rows.
Bytes TakePackedRow(const Bytes& data, std::size_t& at, std::int32_t w) {
    Bytes row;
    while (row.size() < std::size_t(w)) {
        Check(at < data.size(), "the packed rows end early");
        const std::size_t count = data[at] < 0x80 ? data[at] : 1;
        Check(at + 1 + count <= data.size(), "a record cut short");
        const Bytes record(data.begin() + long(at), data.begin() + long(at + 1 + count));
        Check(UnpackRunLength(record, row), "a record the decoder refuses");
        at += 1 + count;
    }
    Check(row.size() == std::size_t(w), "a record crosses the end of a row");
    return row;
}

std::uint8_t GreyOfRgb(host::Rgb c) {
    return std::uint8_t((4 * RedOf(c) + 5 * GreenOf(c) + BlueOf(c)) / 10);
}
std::uint8_t GreyOfIndex(host::Rgb c) {
    return std::uint8_t(RedOf(c) / 4 + GreenOf(c) / 2 + BlueOf(c) / 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RandomCapture c(in);
    double scale;
    const std::uint64_t raw = in.ConsumeIntegral<std::uint64_t>();
    std::memcpy(&scale, &raw, sizeof scale);
    PsOptions options;
    options.scale = scale;
    options.fit = in.ConsumeBool();
    options.format = PsFormat(in.ConsumeIntegralInRange(0, 2));
    options.rotation = in.ConsumeBool() ? PsRotation::Landscape : PsRotation::Portrait;
    options.colour = PsColour(in.ConsumeIntegralInRange(0, 2));
    NoProgress p;
    const std::string file = ScratchFile("out.ps");
    Check(SavePS(c.View(), {file.c_str()}, options, p).ok, "SavePS failed");
    const Bytes bytes = ReadBytes(file);
    const Bytes image = ImageData(std::string(bytes.begin(), bytes.end()));
    const Mode mode = options.colour == PsColour::Colour       ? Mode::Colour
                      : options.colour == PsColour::BlackWhite ? Mode::Grey
                                                               : Mode::Squares;
    const bool rgb = c.capture->bits == 24;
    std::size_t at = 0;
    for (std::int32_t y = 0; y < c.h; ++y) {
        if (mode == Mode::Colour) {
            const Bytes red = TakePackedRow(image, at, c.w), green = TakePackedRow(image, at, c.w),
                        blue = TakePackedRow(image, at, c.w);
            for (std::int32_t x = 0; x < c.w; ++x) {
                const host::Rgb want = c.RegionColour(x, y);
                Check(red[x] == RedOf(want) && green[x] == GreenOf(want) && blue[x] == BlueOf(want),
                      "a colour differs");
            }
        } else if (mode == Mode::Grey) {
            const Bytes grey = TakePackedRow(image, at, c.w);
            for (std::int32_t x = 0; x < c.w; ++x) {
                const host::Rgb want = c.RegionColour(x, y);
                Check(grey[x] == (rgb ? GreyOfRgb(want) : GreyOfIndex(want)), "a grey differs");
            }
        } else {
            Check(at + std::size_t(c.w) <= image.size(), "the rows of squares end early");
            for (std::int32_t x = 0; x < c.w; ++x, ++at) {
                const host::Rgb want = c.RegionColour(x, y);
                if (rgb)
                    Check(image[at] == GreyOfRgb(want), "a square's grey differs");
                else
                    Check(image[at] < c.capture->palette.size() &&
                              c.capture->palette[image[at]] == want,
                          "a square's colour differs");
            }
        }
    }
    Check(at == image.size(), "more image data than rows");
    return 0;
}
