// The BMP writer over random captures and regions: the file is complete, at
// the capture's depth and the region's size, and every pel shows the colour
// of its pel in the capture (black outside it).
#include "bmp_reader.h"
#include "check.h"
#include "random_capture.h"
#include "writers/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RandomCapture c(in);
    NoProgress p;
    const std::string file = ScratchFile("out.bmp");
    Check(SaveBMP(c.View(), {file.c_str()}, p).ok, "SaveBMP failed");
    const BmpPicture b = ReadBmp(file);
    Check(b.ok, "not a BMP file");
    Check(b.width == c.w && b.height == c.h && b.bitCount == c.capture->bits, "header");
    for (std::int32_t y = 0; y < c.h; ++y)
        for (std::int32_t x = 0; x < c.w; ++x)
            Check(b.Colour(x, y) == c.RegionColour(x, y), "a pel differs");
    return 0;
}
