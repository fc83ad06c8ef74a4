#include "host/templates.h"

#include <algorithm>
#include <cstring>

namespace host {

std::size_t LoadString(const StringTable& table, std::uint16_t id, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    for (const StringEntry& e : table.entries) {
        if (e.id != id) continue;
        std::size_t n = std::min(std::strlen(e.text), size - 1);
        std::memcpy(buffer, e.text, n);
        buffer[n] = 0;
        return n;
    }
    return 0;
}

} // namespace host
