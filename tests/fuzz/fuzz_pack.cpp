// The PostScript rows' run-length packer against the rule it follows and the
// decoder the page runs: every row of 1 to 32767 bytes packs within its bound
// (the buffer is exactly that big), into records that give the row back.
#include "check.h"
#include "run_length.h"
#include "writers/ps.h"

#include <cstddef>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 32767) return 0;
    const Bytes row(data, data + size);
    const std::int32_t n = std::int32_t(size);
    const auto out = std::make_unique<std::uint8_t[]>(std::size_t(PackedLimit(n)));
    const std::int32_t packed = PackRunLength(row.data(), n, out.get());
    Check(packed > 0 && packed <= PackedLimit(n), "packed length out of its bound");
    const Bytes code(out.get(), out.get() + packed);
    Bytes back;
    Check(UnpackRunLength(code, back), "a record the decoder refuses");
    Check(back == row, "the decoded row differs");
    Check(code == PackByTheRule(row), "not packed by the rule");
    return 0;
}
