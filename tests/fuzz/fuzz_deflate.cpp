// The PNG encoder's own deflate over any bytes, in both of its ways, alone or
// cut into pieces that are joined: zlib's inflate must give the bytes back,
// within the room the deflater asks for.
#include "check.h"
#include "png/deflater.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& packed, std::size_t most) {
    z_stream z{};
    Check(inflateInit2(&z, -15) == Z_OK, "inflateInit2");
    std::vector<std::uint8_t> out(most + 1);
    z.next_in = const_cast<std::uint8_t*>(packed.data());
    z.avail_in = uInt(packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    Check(r == Z_STREAM_END, "the stream is damaged or does not end");
    Check(z.avail_in == 0, "bytes after the stream's end");
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool codes = in.ConsumeBool();
    const std::size_t stride = in.ConsumeIntegralInRange<std::size_t>(1, 40000);
    const std::size_t pieces = in.ConsumeIntegralInRange<std::size_t>(1, 4);
    // A short input repeated makes the long matches and runs that random
    // bytes never hold.
    const std::size_t repeat = in.ConsumeIntegralInRange<std::size_t>(1, 300);
    const std::vector<std::uint8_t> unit = in.ConsumeRemainingBytes<std::uint8_t>();
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k < repeat; ++k)
        bytes.insert(bytes.end(), unit.begin(), unit.end());

    static png::Deflater deflater; // kept from input to input, as the threads keep theirs
    std::vector<std::uint8_t> joined;
    for (std::size_t k = 0, from = 0; k < pieces; ++k) {
        const std::size_t to = k + 1 == pieces ? bytes.size() : bytes.size() * (k + 1) / pieces;
        const bool last = k + 1 == pieces;
        std::vector<std::uint8_t> out(png::Deflater::Bound(to - from));
        const std::size_t n =
            codes ? deflater.Codes(bytes.data() + from, to - from, last, out.data())
                  : deflater.Matches(bytes.data() + from, to - from, stride, last, out.data());
        Check(n > 0 && n <= out.size(), "the packed piece is empty or past its room");
        joined.insert(joined.end(), out.begin(), out.begin() + std::ptrdiff_t(n));
        from = to;
    }
    Check(Inflate(joined, bytes.size()) == bytes, "the bytes came back otherwise");
    return 0;
}
