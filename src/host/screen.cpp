/*
 * Answers questions about the display's colours by calling the installed handler afresh each time,
 * so nothing is cached between two queries.
 */
#include "host/screen.h"

#include <algorithm>
#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<DisplayFormatHandler> gDisplayFormat;

DisplayFormat CurrentFormat() {
    DisplayFormatHandler handler = gDisplayFormat.Get();
    return handler ? handler() : DisplayFormat{};
}
} // namespace

void SetDisplayFormatHandler(DisplayFormatHandler handler) {
    gDisplayFormat.Set(std::move(handler));
}

std::int32_t QueryDisplayBitCount() {
    return CurrentFormat().bitCount;
}

std::int32_t QueryRealColours(std::int32_t start, std::int32_t count, Rgb* out) {
    const DisplayFormat format = CurrentFormat();
    const std::int32_t have = static_cast<std::int32_t>(format.realColours.size());
    if (start < 0 || count <= 0 || !out || start >= have) return 0;
    // The checks above leave have - start positive, and no sum can overflow: with 16 colours,
    // start 10 and count 20 copy 6.
    const std::int32_t n = std::min(count, have - start);
    std::copy_n(format.realColours.begin() + start, n, out);
    return n;
}

} // namespace host
