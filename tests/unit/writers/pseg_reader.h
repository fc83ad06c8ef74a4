// An independent reader of page-segment files, after the format's
// description: records of a start byte 0x5A, a big-endian length counted from
// the byte after it, a 3-byte identifier, a flag byte, a 2-byte sequence
// number and the data; in the order three no-operations, begin segment, begin
// image, image output control, image input descriptor, raster rows, end
// image, end segment.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PageSegment {
    std::vector<std::vector<std::uint8_t>> nopTexts;
    std::array<std::uint8_t, 8> segmentName{}, imageName{}, endImageName{}, endSegmentName{};
    std::vector<std::uint8_t> outputControl, inputDescriptor;
    int rowBits = 0, rowCount = 0;
    std::vector<std::vector<std::uint8_t>> rows;
    bool closed = false; // both closing records present

    bool Dot(int j, int k) const { return rows[k][j / 8] >> (7 - j % 8) & 1; }
};

// False with a reason in *error when the bytes are not such a file.
bool ReadPageSegment(const std::vector<std::uint8_t>& bytes, PageSegment& out, std::string* error);

// Text in EBCDIC (letters, digits, blank, period, underscore).
std::vector<std::uint8_t> Ebcdic(const std::string& text);
