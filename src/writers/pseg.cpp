/*
 * Turns a picture region into a scaled black-and-white dot image and writes it as a sequence of
 * records. The scale becomes a ratio M/D, which gives the output size and maps every output dot
 * and row back to a source pel. Each source row is turned into dither levels once, and each output
 * row compares those levels with a threshold matrix and goes out as one record. Size checks,
 * buffers and the reader come before the file is created, so their failures touch no file. The
 * opening and closing records bracket the rows.
 */
#include "writers/pseg.h"

#include "host/msgbox.h"
#include "writers/dither.h"
#include "writers/out_file.h"
#include "writers/planes.h"
#include "writers/pseg_records.h"
#include "writers/region_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::uint8_t kImageName[8] = {0xC9, 0xD4, 0xC7, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}; // IMG00000
constexpr std::uint8_t kSegmentEnd[8] = {0xD7, 0xC7, 0xE2, 0xF0,
                                         0xF0, 0xF0, 0xF0, 0xF0}; // PGS00000
constexpr std::uint8_t kImageOutput[24] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0x2D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x03, 0xE8, 0x03, 0xE8, 0xFF, 0xFF};
// Head and tail leave a gap of four bytes, 18 to 21, which WriteHeaderRecords fills with the image
// size.
constexpr std::uint8_t kImageInputHead[18] = {0x00, 0x00, 0x09, 0x60, 0x09, 0x60, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x09, 0x60, 0x09, 0x60, 0x00, 0x00};
constexpr std::uint8_t kImageInputTail[14] = {0x00, 0x00, 0x00, 0x00, 0x2D, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF};

// Dots of an N x N tile to darken for grey g.
std::uint8_t Level(int g, int Q, bool invert) {
    // With Q = 16, grey 255 gives 0 dots, 128 gives 8 and 0 gives 16, cut to 15. The cap keeps the
    // level below Q, so even the darkest tile leaves one dot unset.
    const int v = g * Q / 255;
    return static_cast<std::uint8_t>(std::min(invert ? v : Q - v, Q - 1));
}

// The weights add up to 10, so the result stays within 0 to 255 and can index levelOfGrey.
// RowLevels uses the same weights for 24-bit pels, and the two must agree.
int Grey(host::Rgb c) {
    return (4 * RedOf(c) + 5 * GreenOf(c) + BlueOf(c)) / 10;
}

void ShowWidthDiagnostic(double s, PsegRatio r, std::int32_t w, std::int32_t W) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "dScale = %17.16e, sMult = %d, sDiv = %d, cx = %d, outdx = %d, cx calc= %d", s,
                  r.M, r.D, w, W, static_cast<int>(std::int64_t(W) * r.D / r.M));
    host::MessageBox(host::kDesktop, host::kDesktop, text, "Debugging", 0,
                     host::kBoxCancel | host::kBoxMoveable);
}

bool WriteHeaderRecords(std::FILE* f, const char* fileName, std::int32_t B, std::int32_t H,
                        const char* const (&texts)[3]) {
    std::uint8_t name[8];
    SegmentName(fileName, name);
    std::uint8_t input[36];
    std::memcpy(input, kImageInputHead, sizeof kImageInputHead);
    // Both sizes go high byte first: B = 38 is 304 bits, stored as 0x01 0x30. SavePSEG has already
    // refused anything above 16 bits.
    input[18] = std::uint8_t((8 * B) >> 8);
    input[19] = std::uint8_t((8 * B) & 0xFF);
    input[20] = std::uint8_t(H >> 8);
    input[21] = std::uint8_t(H & 0xFF);
    std::memcpy(input + 22, kImageInputTail, sizeof kImageInputTail);
    bool ok = true;
    // The call stands before "&& ok", so every record is still attempted after one fails, and the
    // result remembers the failure.
    for (const char* text : texts)
        ok = WriteNopRecord(text, f) && ok;
    ok = WriteRecord(f, kIdBeginSegment, name, 8) && ok;
    ok = WriteRecord(f, kIdBeginImage, kImageName, 8) && ok;
    ok = WriteRecord(f, kIdImageOutput, kImageOutput, sizeof kImageOutput) && ok;
    return WriteRecord(f, kIdImageInput, input, sizeof input) && ok;
}

// Tables worked out once per picture, so that a pel costs one lookup. The threshold array has room
// for a matrix of side 8 at most, as has the column array in DitherRow.
struct Dither {
    int N = 4, Q = 16;
    std::uint8_t threshold[64] = {}; // entry - 1, row by row
    std::uint8_t levelOfGrey[256] = {};
    std::uint8_t levelOfIndex[256] = {};
};

void PrepareDither(Dither& d, const PictureView& view, DitherSize size, DitherPattern pattern,
                   bool invert) {
    const DitherMatrix m = SelectDitherMatrix(pattern, size);
    d.N = m.side;
    d.Q = m.side * m.side;
    for (int i = 0; i < d.Q; ++i)
        d.threshold[i] = std::uint8_t(m.entries[i] - 1);
    for (int g = 0; g < 256; ++g)
        d.levelOfGrey[g] = Level(g, d.Q, invert);
    // Indices past the palette keep level 0 and so set no dots.
    for (int i = 0; i < std::min(view.PaletteSize(), 256); ++i)
        d.levelOfIndex[i] = d.levelOfGrey[Grey(view.Colour(i))];
}

// Levels of the region's w pels of one fetched row.
void RowLevels(const Dither& d, const std::uint8_t* src, std::int32_t fetchBits, std::int32_t w,
               std::uint8_t* out) {
    if (fetchBits == 8) {
        LookUpPlane(src, w, d.levelOfIndex, out);
        return;
    }
    // The bytes of a pel lie blue, green, red.
    for (std::int32_t x = 0; x < w; ++x, src += 3)
        out[x] = d.levelOfGrey[(4 * src[2] + 5 * src[1] + src[0]) / 10];
}

// Dots of output row k: dot j is set when the level of its source pel is above
// the threshold at matrix row j mod N, column k mod N.
void DitherRow(const Dither& d, const std::uint8_t* levels, std::int32_t W, std::int32_t k,
               PsegRatio r, std::uint8_t* dots) {
    std::uint8_t column[8];
    for (int a = 0; a < d.N; ++a)
        column[a] = d.threshold[a * d.N + k % d.N];
    // Steps x through j * D / M without dividing per dot. For M = 25, D = 10 the dots take pels 0,
    // 0, 0, 1, 1, 2. Both remainders are below M, so one carry per dot is enough.
    const std::int32_t step = r.D / r.M, stepRem = r.D % r.M;
    std::int32_t x = 0, rem = 0, a = 0;
    std::uint8_t byte = 0;
    for (std::int32_t j = 0; j < W; ++j) {
        byte = std::uint8_t(byte << 1 | (levels[x] > column[a]));
        if ((j & 7) == 7) {
            dots[j >> 3] = byte;
            byte = 0;
        }
        if (++a == d.N) a = 0;
        x += step;
        rem += stepRem;
        if (rem >= r.M) {
            rem -= r.M;
            ++x;
        }
    }
    // The first dot of a byte is its highest bit, so a part byte is moved up and padded with
    // zeros: W = 13 leaves 5 dots, shifted by 3.
    if (W & 7) dots[W >> 3] = std::uint8_t(byte << (8 - (W & 7)));
}

} // namespace

// The scale arrives within 0.1 to 10; it is held there so that M is never 0.
PsegRatio ScaleRatio(double scale) {
    const double s = std::isfinite(scale) ? std::clamp(scale, 0.1, 10.0) : 1.0;
    // M is the scale in tenths, rounded, and D is then chosen to fit it: 0.75 gives 8 / 11, and
    // 2.5 gives 25 / 10.
    const auto M = static_cast<std::int32_t>(s * 10 + 0.5);
    const auto D = static_cast<std::int32_t>(M / s + 0.5);
    return {M, std::max(D, 1)};
}

std::int32_t ScaleLength(std::int32_t n, std::int32_t M, std::int32_t D) {
    if (M <= 0 || D <= 0) return 0;
    // Rounds up when the cut length does not map back to n: 100 pels at 8 / 11 give 72, which maps
    // to 99, so 73 is used. The last dot, at length - 1, thus never maps past pel n - 1.
    const std::int64_t c = std::int64_t(n) * M / D;
    return static_cast<std::int32_t>(c * D / M != n ? c + 1 : c);
}

namespace {
// A length of n pels at the scale, cut toward zero.
std::int32_t TruncatedLength(std::int32_t n, double scale) {
    const double s = std::isfinite(scale) ? std::clamp(scale, 0.1, 10.0) : 1.0;
    return static_cast<std::int32_t>(n * s);
}

} // namespace

WriteResult SavePSEG(const PictureView& view, const FileTarget& file, const PsegOptions& options,
                     WriteProgress& progress) {
    const auto [x0, y0, w, h] = view.region;
    const double scale = options.scale;
    if (w <= 0 || h <= 0) return WriteResult::Failed(kWhyNoFileForm);
    const PsegRatio r = ScaleRatio(scale);
    const WriterEdition& ed = *options.edition;
    const bool byRatio = ed.psegSizeByRatio;
    const std::int32_t W = byRatio ? ScaleLength(w, r.M, r.D) : TruncatedLength(w, scale);
    const std::int32_t H = byRatio ? ScaleLength(h, r.M, r.D) : TruncatedLength(h, scale);
    const std::int32_t B = (W + 7) / 8;
    // The input descriptor holds the row width in bits and the row count in 16 bits.
    if (W <= 0 || H <= 0 || 8 * std::int64_t(B) > 0xFFFF || H > 0xFFFF)
        return WriteResult::Failed(kWhyNoFileForm);
    // Even the rounded-up width may miss w when shrinking: 101 pels at 5 / 10 give 51, which maps
    // back to 102. The message only informs; saving goes on after it.
    if (byRatio && std::int64_t(W) * r.D / r.M != w) ShowWidthDiagnostic(scale, r, w, W);
    // A cut size is not the ratio's: its last dots and rows may map past the
    // region's last pel and row, which then stand for them.
    const std::int32_t reach = std::max<std::int32_t>(w, std::int64_t(W - 1) * r.D / r.M + 1);

    // Up to 8 bits a pel is fetched as a palette index, 24 bits as colour; other depths are
    // refused.
    const std::int32_t fetchBits = view.BitCount() == 24 ? 24 : 8;
    if (view.BitCount() > 8 && fetchBits != 24) return WriteResult::Failed(kWhyNoFileForm);
    std::unique_ptr<std::uint8_t[]> record(new (std::nothrow) std::uint8_t[kRecordIntro + B]);
    std::unique_ptr<std::uint8_t[]> levels(new (std::nothrow) std::uint8_t[reach]);
    std::unique_ptr<Dither> dither(new (std::nothrow) Dither);
    if (!record || !levels || !dither) return WriteResult::Failed(kWhyNoMemory);
    RegionReader reader;
    if (const char* why = reader.Open(view, fetchBits)) return WriteResult::Failed(why);
    OutFile out;
    if (!out.Create(file)) return out.Fail();

    PrepareDither(*dither, view, options.size, options.pattern, options.invert);
    WriteHeaderRecords(out.Stream(), file.name, B, H, ed.psegTexts);
    // Every row has the same length, so the intro is filled in once and only the dots behind it
    // change.
    PutRecordIntro(record.get(), kIdRaster, std::size_t(B));

    // Lies below every 32-bit row number, so the first row is always fetched.
    std::int64_t fetched = std::int64_t(INT32_MIN) - 1;
    for (std::int32_t k = 0; k < H; ++k) {
        // Output starts at the region's highest row number and works down to y0. When enlarging,
        // several k share a row, and its levels are reused.
        const std::int64_t row =
            std::max<std::int64_t>(std::int64_t(y0) + h - 1 - std::int64_t(k) * r.D / r.M, y0);
        if (row != fetched) {
            RowLevels(*dither, reader.Row(static_cast<std::int32_t>(row)), fetchBits, w,
                      levels.get());
            // At scale 0.75 a cut width of 750 for 1000 pels reaches pel 1029 through 8 / 11, so
            // entries 1000 to 1029 repeat the last pel.
            std::fill(levels.get() + w, levels.get() + reach, levels[w - 1]);
            fetched = row;
        }
        DitherRow(*dither, levels.get(), W, k, r, record.get() + kRecordIntro);
        if (!out.Write(record.get(), kRecordIntro + B) || !out.Good()) return out.Fail();
        if (progress.Step(k, H)) return out.Stop();
    }
    // The image must be closed before the segment that encloses it.
    if (!WriteRecord(out.Stream(), kIdEndImage, kImageName, 8) ||
        !WriteRecord(out.Stream(), kIdEndSegment, kSegmentEnd, 8))
        return out.Fail();
    return out.Finish();
}
