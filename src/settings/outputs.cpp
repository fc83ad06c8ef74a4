#include "settings/outputs.h"

#include "resources/edition.h"
#include "resources/ids.h"
#include "writers/bmp.h"
#include "writers/clip.h"
#include "writers/jpeg.h"
#include "writers/png.h"
#include "writers/ps.h"
#include "writers/pseg.h"
#include "writers/writer_edition.h"

namespace {

constexpr std::uint32_t kOn = 1, kOff = 0;
constexpr char kNoMemory[] = "Saving Terminated; probably not enough memory!";
constexpr char kNoDisk[] = "Saving Terminated; probably not enough disk space!";

WriteResult WriteClip(const OutputJob& job, WriteProgress& progress) {
    return SaveClip(job.picture, ClipOptions{job.anchor}, progress);
}
WriteResult WriteBmp(const OutputJob& job, WriteProgress& progress) {
    return SaveBMP(job.picture, job.file, progress);
}
WriteResult WritePng(const OutputJob& job, WriteProgress& progress) {
    return SavePNG(job.picture, job.file, PngOptions{}, progress);
}
WriteResult WriteJpeg(const OutputJob& job, WriteProgress& progress) {
    return SaveJPEG(job.picture, job.file, JpegOptions{job.settings.iJpegQuality}, progress);
}
WriteResult WritePseg(const OutputJob& job, WriteProgress& progress) {
    return SavePSEG(job.picture, job.file, PsegOptionsOf(job.settings, job.edition), progress);
}
WriteResult WritePs(const OutputJob& job, WriteProgress& progress) {
    return SavePS(job.picture, job.file, PsOptionsOf(job.settings, job.edition), progress);
}

FileForm PsForm(const Settings& s) {
    const bool eps = s.iPSFormat.Value().value_or(PsFormat::None) != PsFormat::Ps;
    return eps ? FileForm{".EPS", "EPS"} : FileForm{".PS", "PS"};
}

void TakePsForm(Settings& s, const char* extension) {
    const bool eps = (extension[1] == 'e' || extension[1] == 'E');
    s.iPSFormat = eps ? PsFormat::Eps : PsFormat::Ps;
}

constexpr std::uint16_t kIdSaveJpeg = 287;
constexpr CountRow kJpegQualityRow{&Settings::iJpegQuality, 90, 1, 100};
constexpr ProfileRow kJpegProfile[] = {{"iJpegQuality", nullptr, kJpegQualityRow}};
constexpr OptionRow kJpegOptions[] = {
    {"/JPEGQUALITY", 6,
     [](Settings& s, const char* a) { return SetCount(s, kJpegQualityRow, a, "the quality"); },
     nullptr, "/JPEGQUALITY=n  JPEG quality, 1 to 100 (90 unless told)"},
};

constexpr OutputRow kRows[] = {
    {
        .form = {nullptr, "CLIP"},
        .flag = &Settings::bSaveClip,
        .profileKey = "bSaveClip",
        .byDefault = 0,
        .on = {"/CLIPBOARD", 5, Set<&Settings::bSaveClip, kOn>, nullptr,
               "/CLIPBOARD      put the picture on the clipboard"},
        .off = {"/NOCLIPBOARD", 7, Set<&Settings::bSaveClip, kOff>, nullptr,
                "/NOCLIPBOARD    no clipboard output"},
        .box = {kIdSaveClip, "Clipboard", kIdSaveClip, false},
        .editions = kEveryEdition,
        .weight = 1,
        .title = "Glimmet SaveClip ERROR",
        .text = kNoMemory,
        .write = WriteClip,
    },
    {
        .form = {".BMP", "BMP"},
        .flag = &Settings::bSaveBMP,
        .profileKey = "bSaveBMP",
        .byDefault = 1,
        .on = {"/BMP", 4, Set<&Settings::bSaveBMP, kOn>, nullptr,
               "/BMP            write a BMP file"},
        .off = {"/NOBMP", 6, Set<&Settings::bSaveBMP, kOff>, nullptr,
                "/NOBMP          no BMP file"},
        .box = {kIdSaveBmp, "BMP file", kIdSaveBmp, true},
        .editions = kEveryEdition,
        .weight = 4,
        .title = "Glimmet SaveBMP ERROR",
        .text = kNoDisk,
        .write = WriteBmp,
    },
    {
        .form = {".PNG", "PNG"},
        .flag = &Settings::bSavePNG,
        .profileKey = "bSavePNG",
        .byDefault = 0,
        .on = {"/PNG", 4, Set<&Settings::bSavePNG, kOn>, nullptr,
               "/PNG            write a PNG file"},
        .off = {"/NOPNG", 6, Set<&Settings::bSavePNG, kOff>, nullptr,
                "/NOPNG          no PNG file"},
        .box = {kIdSavePng, "PNG file", kIdSavePng, true},
        .editions = kMainEdition,
        .weight = 4,
        .title = "Glimmet SavePNG ERROR",
        .text = kNoDisk,
        .write = WritePng,
    },
    {
        .form = {".JPG", "JPEG"},
        .alias = ".JPEG",
        .flag = &Settings::bSaveJPEG,
        .profileKey = "bSaveJPEG",
        .byDefault = 0,
        .on = {"/JPEG", 5, Set<&Settings::bSaveJPEG, kOn>, nullptr,
               "/JPEG           write a JPEG file"},
        .off = {"/NOJPEG", 7, Set<&Settings::bSaveJPEG, kOff>, nullptr,
                "/NOJPEG         no JPEG file"},
        .box = {kIdSaveJpeg, "JPEG file", kIdSaveJpeg, true},
        .editions = kMainEdition,
        .weight = 4,
        .title = "Glimmet SaveJPEG ERROR",
        .text = kNoDisk,
        .write = WriteJpeg,
        .profileRows = kJpegProfile,
        .options = kJpegOptions,
    },
    {
        .form = {".PSE", "PSEG"},
        .flag = &Settings::bSavePSEG,
        .profileKey = "bSavePSEG",
        .byDefault = 0,
        .on = {"/PSEGVELT", 5, Set<&Settings::bSavePSEG, kOn>, nullptr,
               "/PSEGVELT       write a page-segment file"},
        .off = {"/NOPSEGVELT", 7, Set<&Settings::bSavePSEG, kOff>, nullptr,
                "/NOPSEGVELT     no page-segment file"},
        .box = {kIdSavePseg, "PSEGVELT", kIdSavePseg, false, true},
        .editions = kEveryEdition,
        .weight = 8,
        .title = "Glimmet SavePSEG ERROR",
        .text = kNoDisk,
        .write = WritePseg,
    },
    {
        .form = {".PS", "PS"},
        .formOf = PsForm,
        .otherForm = {".EPS", "EPS"},
        .takeForm = TakePsForm,
        .flag = &Settings::bSavePS,
        .profileKey = "bSavePS",
        .byDefault = 0,
        .on = {"/PS", 3, Set<&Settings::bSavePS, kOn>, nullptr,
               "/PS             write a PostScript file"},
        .off = {"/NOPS", 5, Set<&Settings::bSavePS, kOff>, nullptr,
                "/NOPS           no PostScript file"},
        .box = {kIdSavePs, "PostScript", kIdSavePs, false, true},
        .editions = kEveryEdition,
        .weight = 4,
        .title = "Glimmet SavePS ERROR",
        .text = kNoDisk,
        .write = WritePs,
    },
};

static_assert(std::size(kRows) <= 32, "an output set holds 32 outputs");

} // namespace

std::span<const OutputRow> Outputs() {
    return kRows;
}

const OutputRow& OutputOf(std::uint32_t Settings::*flag) {
    for (const OutputRow& row : kRows)
        if (row.flag == flag) return row;
    __builtin_unreachable();
}

bool Offered(const OutputRow& row, const Edition& edition) {
    return (row.editions & edition.bit) != 0;
}

FileForm FormOf(const OutputRow& row, const Settings& s) {
    return row.formOf ? row.formOf(s) : row.form;
}

bool IsFile(const OutputRow& row) {
    return row.form.extension != nullptr;
}

// A choice the profile left foreign (the other edition's id, a damaged
// number) is read as each writer's fallback: a format that is neither is the
// plain page, a rotation not landscape is portrait, a colour neither colour
// nor black and white is the palette form, the dither 4 x 4 and diagonal.
PsegOptions PsegOptionsOf(const Settings& s, const Edition& ed) {
    return {s.dPsegScale, s.sDitherSize.Value().value_or(DitherSize::Four),
            s.sDitherMatrix.Value().value_or(DitherPattern::Diagonal), s.bPsegInvert != 0,
            ed.writers ? ed.writers : &kMainWriters};
}

PsOptions PsOptionsOf(const Settings& s, const Edition& ed) {
    return {s.dPSScale,
            s.bPSFit != 0,
            s.iPSFormat.Value().value_or(PsFormat::None),
            s.iPSRotate.Value().value_or(PsRotation::Portrait),
            s.iPSColor.Value().value_or(PsColour::Both),
            ed.writers ? ed.writers : &kMainWriters};
}

unsigned OutputSet::Index(const OutputRow& row) {
    return static_cast<unsigned>(&row - kRows);
}

OutputSet::OutputSet(const Settings& s, const Edition& edition) {
    for (const OutputRow& row : kRows)
        if (Offered(row, edition) && s.*row.flag != 0) bits_ |= 1u << Index(row);
}

bool OutputSet::AnyFile() const {
    return Files() > 0;
}

int OutputSet::Files() const {
    int n = 0;
    for (const OutputRow& row : kRows)
        n += Has(row) && IsFile(row);
    return n;
}

std::int32_t OutputSet::Weights() const {
    std::int32_t weights = 0;
    for (const OutputRow& row : kRows)
        if (Has(row)) weights += row.weight;
    return weights == 0 ? 1 : weights;
}

OutputSet OutputSet::FilesOnly() const {
    OutputSet files = *this;
    for (const OutputRow& row : kRows)
        if (!IsFile(row)) files.bits_ &= ~(1u << Index(row));
    return files;
}
