#include "capture/save_outputs.h"

#include "capture/progress.h"
#include "host/files.h"
#include "host/process.h"
#include "resources/edition.h"
#include "settings/texts.h"
#include "writers/bmp.h"
#include "writers/clip.h"
#include "writers/png.h"
#include "writers/writer_edition.h"

#include <cstdio>
#include <cstring>

namespace {

// What one output is written from.
struct OutputJob {
    const PictureView& picture;
    FileTarget file; // no name for the clipboard
    const OutputChoices& choices;
    ClipOptions clip;
};

// One row per output, in the order they are written.
struct Output {
    bool OutputChoices::*selected;
    std::int32_t weight;   // its share of the progress strip
    const char* extension; // null: no file
    const char* keyword;   // the after-save command's word for it
    const char* title;     // its error box
    const char* text;
    WriteResult (*write)(const OutputJob& job, WriteProgress& progress);
};

constexpr int kStandardOutput = 1;

constexpr char kNoMemory[] = "Saving Terminated; probably not enough memory!";
constexpr char kNoDisk[] = "Saving Terminated; probably not enough disk space!";

WriteResult WriteClip(const OutputJob& job, WriteProgress& progress) {
    return SaveClip(job.picture, job.clip, progress);
}
WriteResult WriteBmp(const OutputJob& job, WriteProgress& progress) {
    return SaveBMP(job.picture, job.file, progress);
}
WriteResult WritePng(const OutputJob& job, WriteProgress& progress) {
    return SavePNG(job.picture, job.file, PngOptions{}, progress);
}
WriteResult WritePseg(const OutputJob& job, WriteProgress& progress) {
    return SavePSEG(job.picture, job.file, job.choices.psegOptions, progress);
}
WriteResult WritePs(const OutputJob& job, WriteProgress& progress) {
    return SavePS(job.picture, job.file, job.choices.psOptions, progress);
}

constexpr Output kOutputs[] = {
    {&OutputChoices::clip, 1, nullptr, "CLIP", "Glimmet SaveClip ERROR", kNoMemory, WriteClip},
    {&OutputChoices::bmp, 4, ".BMP", "BMP", "Glimmet SaveBMP ERROR", kNoDisk, WriteBmp},
    {&OutputChoices::png, 4, ".PNG", "PNG", "Glimmet SavePNG ERROR", kNoDisk, WritePng},
    {&OutputChoices::pseg, 8, ".PSE", "PSEG", "Glimmet SavePSEG ERROR", kNoDisk, WritePseg},
    {&OutputChoices::ps, 4, ".PS", "PS", "Glimmet SavePS ERROR", kNoDisk, WritePs},
    {&OutputChoices::eps, 4, ".EPS", "EPS", "Glimmet SavePS ERROR", kNoDisk, WritePs},
};


void SetShare(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    SaveProgress.lShare = SaveProgress.lUnit * weight;
}

void AddDone(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    SaveProgress.lDone += SaveProgress.lUnit * weight;
}

void RestartDone() {
    std::lock_guard lock(SaveProgressLock);
    SaveProgress.lDone = 0;
}

// `s` with its number, and the digits in its name, set to `number`.
Settings Numbered(const Settings& s, std::int16_t number) {
    Settings numbered = s;
    numbered.sFileNbr = number;
    WriteNameDigits(numbered);
    return numbered;
}

bool FilesFree(const Settings& s) {
    char base[kOutFileSize];
    BuildOutFile(s, base);
    const OutputChoices choices = ChoicesOf(s, CurrentEdition());
    for (const Output& o : kOutputs)
        if (choices.*o.selected && o.extension && host::NameTaken(std::string(base) + o.extension))
            return false;
    return true;
}

// What one pass over the outputs ended in.
enum class Pass { Done, Failed, NameTaken };

} // namespace

// A choice the profile left foreign (the other edition's id, a damaged
// number) is read as each writer's fallback: a format that is neither is the
// plain page, a rotation not landscape is portrait, a colour neither colour
// nor black and white is the palette form, the dither 4 x 4 and diagonal.
OutputChoices ChoicesOf(const Settings& s, const Edition& ed) {
    OutputChoices c;
    const WriterEdition* files = ed.writers ? ed.writers : &kMainWriters;
    const PsFormat format = s.iPSFormat.Value().value_or(PsFormat::None);
    c.clip = s.bSaveClip != 0;
    c.bmp = s.bSaveBMP != 0;
    c.png = ed.hasPng && s.bSavePNG != 0;
    c.pseg = s.bSavePSEG != 0;
    c.ps = s.bSavePS != 0 && format == PsFormat::Ps;
    c.eps = s.bSavePS != 0 && format != PsFormat::Ps;
    c.psegOptions = {s.dPsegScale, s.sDitherSize.Value().value_or(DitherSize::Four),
                     s.sDitherMatrix.Value().value_or(DitherPattern::Diagonal),
                     s.bPsegInvert != 0, files};
    c.psOptions = {s.dPSScale,
                   s.bPSFit != 0,
                   format,
                   s.iPSRotate.Value().value_or(PsRotation::Portrait),
                   s.iPSColor.Value().value_or(PsColour::Both),
                   files};
    c.keepStopped = !ed.stopRemovesOutputs;
    return c;
}

bool WriteOutputs(const PictureView& picture, const Settings& s, char* szOutFile,
                  std::size_t size, bool filesOnly, SaveFace& face,
                  std::vector<std::string>* words) {
    const Edition& ed = CurrentEdition();
    const OutputChoices choices = ChoicesOf(s, ed);
    const bool numbered = s.bNbrFiles != 0;
    StripProgress progress(face.ProgressPs());
    std::size_t extensionAt = std::strlen(szOutFile);
    std::vector<std::string> made; // the files of this pass
    std::int16_t number = s.sFileNbr;
    Pass pass = Pass::Done;
    // Each pass that meets a taken name leaves a file there: at most one
    // pass a number.
    for (int passes = 0; passes <= kLastFileNbr + 1; ++passes) {
        words->assign(1, szOutFile);
        made.clear();
        pass = Pass::Done;
        for (const Output& o : kOutputs) {
            if (!(choices.*o.selected)) continue;
            if (filesOnly && !o.extension) continue;
            if (bStopSaving) break;
            if (o.extension)
                std::snprintf(szOutFile + extensionAt, size - extensionAt, "%s", o.extension);
            SetShare(o.weight);
            const bool piped = o.extension && s.bStdout;
            const OutputJob job{picture,
                                {o.extension ? szOutFile : nullptr, choices.keepStopped, !numbered,
                                 piped ? kStandardOutput : -1},
                                choices,
                                {face.Anchor()}};
            const WriteResult result = o.write(job, progress);
            if (result.ok) {
                AddDone(o.weight);
                words->emplace_back(o.keyword);
                // A stop that left nothing of the file made none.
                if (o.extension && !piped && (!result.stopped || choices.keepStopped))
                    made.emplace_back(szOutFile);
            } else if (numbered && o.extension && !piped && result.what == kWhyNameTaken) {
                pass = Pass::NameTaken;
                break;
            } else {
                // The writer has removed what it began. The earlier edition goes
                // on with the later outputs; the save is incomplete either way.
                const std::string where = piped ? "standard output" : szOutFile;
                face.Failed(o.text, o.title,
                            o.extension ? where + ": " + result.Reason() : result.Reason());
                pass = Pass::Failed;
                if (ed.failureEndsSave) bStopSaving = 1;
            }
        }
        szOutFile[extensionAt] = '\0';
        if (pass != Pass::NameTaken) break;
        // Another program took the number while this one wrote: the set
        // moves on whole, and what of it stands under the old number goes.
        for (const std::string& file : made)
            std::remove(file.c_str());
        const std::optional<std::int16_t> next =
            FreeFileNumber(s, static_cast<std::int16_t>(number + 1));
        if (!next) break;
        number = *next;
        char renamed[kOutFileSize];
        BuildOutFile(Numbered(s, number), renamed);
        std::snprintf(szOutFile, size, "%s", renamed);
        extensionAt = std::strlen(szOutFile);
        RestartDone();
    }
    if (pass == Pass::NameTaken) {
        made.clear();
        face.Failed(AllNumbersTaken(s).c_str(), kAllTakenTitle, "");
    }
    for (const std::string& file : made)
        face.Written(file.c_str());
    return bStopSaving == 0 && pass == Pass::Done;
}

void BuildOutFile(const Settings& s, char (&szOutFile)[kOutFileSize]) {
    const std::size_t n = std::strlen(s.szOutPath);
    const char* separator = n > 0 && s.szOutPath[n - 1] != '/' ? "/" : "";
    std::snprintf(szOutFile, kOutFileSize, "%s%s%s", s.szOutPath, separator, s.szOutName);
}

std::optional<std::int16_t> FreeFileNumber(const Settings& s, std::int16_t from) {
    if (s.bNbrFiles == 0) return s.sFileNbr;
    const int count = kLastFileNbr + 1;
    const int start = ((from % count) + count) % count;
    for (int k = 0; k < count; ++k) {
        const auto number = static_cast<std::int16_t>((start + k) % count);
        if (FilesFree(Numbered(s, number))) return number;
    }
    return std::nullopt;
}

bool MoveToFreeFileNumber(Settings& s) {
    const std::optional<std::int16_t> number = FreeFileNumber(s, s.sFileNbr);
    if (!number) return false;
    if (s.bNbrFiles) s = Numbered(s, *number);
    return true;
}

std::string AllNumbersTaken(const Settings& s) {
    const std::string stem(s.szOutName, FitLength(s.szOutName, kNameDigitsAt));
    const std::string dir = s.szOutPath[0] ? s.szOutPath : ".";
    return "Every file number is taken: " + dir + " already holds files named " + stem +
           "00 to " + stem + "99. Nothing was saved!";
}

bool AnyOutput(const Settings& s) {
    const OutputChoices choices = ChoicesOf(s, CurrentEdition());
    for (const Output& o : kOutputs)
        if (choices.*o.selected) return true;
    return false;
}

bool AnyFileOutput(const Settings& s) {
    const OutputChoices choices = ChoicesOf(s, CurrentEdition());
    for (const Output& o : kOutputs)
        if (choices.*o.selected && o.extension) return true;
    return false;
}

std::int32_t OutputWeights(const Settings& s) {
    const OutputChoices choices = ChoicesOf(s, CurrentEdition());
    std::int32_t weights = 0;
    for (const Output& o : kOutputs)
        if (choices.*o.selected) weights += o.weight;
    return weights == 0 ? 1 : weights;
}

void RunAfterSaveCommand(const Settings& s, const std::vector<std::string>& words) {
    if (s.szCmdFile[0] != '\0') host::RunShellCommand(s.szCmdFile, words);
}
