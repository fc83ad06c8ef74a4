/*
 * Lays out the page segment's records byte by byte and writes them to a stdio stream, with text
 * and names turned into EBCDIC.
 */
#include "writers/pseg_records.h"

#include "writers/ebcdic.h"
#include "writers/pseg.h"

#include <algorithm>
#include <cstring>

void PutRecordIntro(std::uint8_t* intro, const std::uint8_t id[3], std::size_t dataLength) {
    // Counts the introducer without its start byte: 246 data bytes give 254, stored as 0x00 0xFE.
    // Only 16 bits are kept, so dataLength must not exceed 65527.
    const std::size_t length = 8 + dataLength;
    intro[0] = 0x5A;
    intro[1] = std::uint8_t(length >> 8);
    intro[2] = std::uint8_t(length & 0xFF);
    std::memcpy(intro + 3, id, 3);
    intro[6] = 0x00;
    intro[7] = intro[8] = 0x00;
}

bool WriteRecord(std::FILE* file, const std::uint8_t id[3], const std::uint8_t* data,
                 std::size_t length) {
    std::uint8_t intro[kRecordIntro];
    PutRecordIntro(intro, id, length);
    return std::fwrite(intro, 1, sizeof intro, file) == sizeof intro &&
           (length == 0 || std::fwrite(data, 1, length, file) == length);
}

bool WriteNopRecord(const char* text, std::FILE* file) {
    std::uint8_t data[246];
    const std::size_t n = std::min<std::size_t>(std::strlen(text), sizeof data);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = ToEbcdic(text[i]);
    return WriteRecord(file, kIdNop, data, n);
}

void SegmentName(const char* fileName, std::uint8_t name[8]) {
    // Blanks go in first, so a short name stays padded: "out/AB.PSE" gives A, B and six blanks,
    // with no terminator.
    std::memset(name, 0x40, 8);
    const char* base = std::strrchr(fileName, '/');
    base = base ? base + 1 : fileName;
    for (int i = 0; i < 8 && base[i] && base[i] != '.'; ++i)
        name[i] = ToEbcdic(base[i]);
}
