#include "settings/texts.h"

#include "host/files.h"

#include "settings/settings.h"

#include <cstring>

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the sequence that a lead byte starts; 1 for any other byte.
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

} // namespace

std::size_t FitLength(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text.size();
    if (max == 0 || !IsContinuation(static_cast<unsigned char>(text[max]))) return max;
    // The first byte left out continues a character: find where that one starts.
    std::size_t start = max - 1;
    // Three steps back suffice, since a lead byte has at most three continuation bytes.
    while (start > 0 && max - start < 3 && IsContinuation(static_cast<unsigned char>(text[start])))
        --start;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[start]));
    // Only a character reaching past max moves the cut: "aé" with max 2 has its lead at 1, and 1 +
    // 2 > 2 gives 1.
    return length > 1 && start + length > max ? start : max;
}

bool TakeWhole(char* field, std::size_t size, std::string_view text) {
    if (text.size() >= size || text.find('\0') != std::string_view::npos) return false;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

bool TakeName(char* field, std::string_view text) {
    // The explicit length 2 keeps the zero byte in the set.
    if (text.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
    const std::size_t n = FitLength(text, kOutNameSize - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
    return true;
}

bool TakePattern(char* field, std::string_view text) {
    if (text.empty() || text.find('/') != std::string_view::npos) return false;
    return TakeWhole(field, kDatePatternSize, text);
}

std::string WithHome(std::string_view path) {
    // "~name/x" is left as typed.
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/'))
        return std::string(path);
    const std::string home = host::HomeDirectory();
    if (home.empty()) return std::string(path); // nothing it could stand for
    return home + std::string(path.substr(1));
}
