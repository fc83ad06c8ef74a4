// The single-byte character set to EBCDIC conversion of page-segment texts.
#pragma once
#include <cstdint>

extern const std::uint8_t kAsciiToEbcdic[256];

inline std::uint8_t ToEbcdic(char c) {
    return kAsciiToEbcdic[static_cast<unsigned char>(c)];
}
