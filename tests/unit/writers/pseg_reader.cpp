#include "pseg_reader.h"

#include <algorithm>

namespace {
struct Record {
    std::uint32_t id;
    std::vector<std::uint8_t> data;
};

constexpr std::uint32_t Id(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return std::uint32_t(a) << 16 | b << 8 | c;
}
constexpr std::uint32_t kNop = Id(0xD3, 0xEE, 0xEE), kBeginSegment = Id(0xD3, 0xA8, 0x5F),
                        kBeginImage = Id(0xD3, 0xA8, 0x7B), kOutputControl = Id(0xD3, 0xA7, 0x7B),
                        kInputDescriptor = Id(0xD3, 0xA6, 0x7B), kRaster = Id(0xD3, 0xEE, 0x7B),
                        kEndImage = Id(0xD3, 0xA9, 0x7B), kEndSegment = Id(0xD3, 0xA9, 0x5F);

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::array<std::uint8_t, 8> Name(const Record& r) {
    std::array<std::uint8_t, 8> n{};
    std::copy_n(r.data.begin(), std::min<std::size_t>(8, r.data.size()), n.begin());
    return n;
}
} // namespace

bool ReadPageSegment(const std::vector<std::uint8_t>& bytes, PageSegment& out, std::string* error) {
    std::vector<Record> records;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] != 0x5A) return Fail(error, "no record start at " + std::to_string(at));
        if (at + 9 > bytes.size()) return Fail(error, "short introducer");
        const std::size_t length = std::size_t(bytes[at + 1]) << 8 | bytes[at + 2];
        if (length < 8 || at + 1 + length > bytes.size())
            return Fail(error, "bad length at " + std::to_string(at));
        if (bytes[at + 6] != 0 || bytes[at + 7] != 0 || bytes[at + 8] != 0)
            return Fail(error, "flags or sequence");
        records.push_back({Id(bytes[at + 3], bytes[at + 4], bytes[at + 5]),
                           std::vector<std::uint8_t>(bytes.begin() + long(at) + 9,
                                                     bytes.begin() + long(at + 1 + length))});
        at += 1 + length;
    }
    const std::uint32_t head[] = {
        kNop, kNop, kNop, kBeginSegment, kBeginImage, kOutputControl, kInputDescriptor};
    if (records.size() < 7) return Fail(error, "too few records");
    for (int i = 0; i < 7; ++i)
        if (records[i].id != head[i])
            return Fail(error, "record " + std::to_string(i + 1) + " out of order");
    for (int i = 0; i < 3; ++i)
        out.nopTexts.push_back(records[i].data);
    if (records[3].data.size() != 8 || records[4].data.size() != 8)
        return Fail(error, "name lengths");
    out.segmentName = Name(records[3]);
    out.imageName = Name(records[4]);
    out.outputControl = records[5].data;
    out.inputDescriptor = records[6].data;
    if (out.outputControl.size() != 24 || out.inputDescriptor.size() != 36)
        return Fail(error, "descriptor lengths");
    out.rowBits = out.inputDescriptor[18] << 8 | out.inputDescriptor[19];
    out.rowCount = out.inputDescriptor[20] << 8 | out.inputDescriptor[21];
    std::size_t i = 7;
    for (; i < records.size() && records[i].id == kRaster; ++i) {
        if (int(records[i].data.size()) * 8 != out.rowBits) return Fail(error, "raster row length");
        out.rows.push_back(records[i].data);
    }
    if (i == records.size()) return true; // a stopped save ends after its last row
    if (records.size() != i + 2 || records[i].id != kEndImage || records[i + 1].id != kEndSegment)
        return Fail(error, "closing records");
    out.endImageName = Name(records[i]);
    out.endSegmentName = Name(records[i + 1]);
    if (int(out.rows.size()) != out.rowCount)
        return Fail(error, "row count differs from the descriptor");
    out.closed = true;
    return true;
}

std::vector<std::uint8_t> Ebcdic(const std::string& text) {
    std::vector<std::uint8_t> e;
    for (char c : text) {
        if (c >= 'A' && c <= 'I')
            e.push_back(std::uint8_t(0xC1 + c - 'A'));
        else if (c >= 'J' && c <= 'R')
            e.push_back(std::uint8_t(0xD1 + c - 'J'));
        else if (c >= 'S' && c <= 'Z')
            e.push_back(std::uint8_t(0xE2 + c - 'S'));
        else if (c >= 'a' && c <= 'i')
            e.push_back(std::uint8_t(0x81 + c - 'a'));
        else if (c >= 'j' && c <= 'r')
            e.push_back(std::uint8_t(0x91 + c - 'j'));
        else if (c >= 's' && c <= 'z')
            e.push_back(std::uint8_t(0xA2 + c - 's'));
        else if (c >= '0' && c <= '9')
            e.push_back(std::uint8_t(0xF0 + c - '0'));
        else if (c == ' ')
            e.push_back(0x40);
        else if (c == '.')
            e.push_back(0x4B);
        else if (c == '_')
            e.push_back(0x6D);
        else
            e.push_back(0x3F);
    }
    return e;
}
