#include "capture/save_outputs.h"

#include "capture/progress.h"
#include "host/process.h"
#include "resources/edition.h"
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
    StripProgress progress(face.ProgressPs());
    words->assign(1, szOutFile);
    bool failed = false;
    const std::size_t extensionAt = std::strlen(szOutFile);
    for (const Output& o : kOutputs) {
        if (!(choices.*o.selected)) continue;
        if (filesOnly && !o.extension) continue;
        if (bStopSaving) break;
        if (o.extension)
            std::snprintf(szOutFile + extensionAt, size - extensionAt, "%s", o.extension);
        SetShare(o.weight);
        const bool piped = o.extension && s.bStdout;
        const OutputJob job{picture,
                            {o.extension ? szOutFile : nullptr, choices.keepStopped,
                             piped ? kStandardOutput : -1},
                            choices,
                            {face.Anchor()}};
        const WriteResult result = o.write(job, progress);
        if (result.ok) {
            AddDone(o.weight);
            words->emplace_back(o.keyword);
            // A stop that left nothing of the file made none.
            if (o.extension && !piped && (!result.stopped || choices.keepStopped))
                face.Written(szOutFile);
        } else {
            // The writer has removed what it began. The earlier edition goes
            // on with the later outputs; the save is incomplete either way.
            const std::string where = piped ? "standard output" : szOutFile;
            face.Failed(o.text, o.title,
                        o.extension ? where + ": " + result.Reason() : result.Reason());
            failed = true;
            if (ed.failureEndsSave) bStopSaving = 1;
        }
    }
    szOutFile[extensionAt] = '\0';
    return bStopSaving == 0 && !failed;
}

void BuildOutFile(const Settings& s, char (&szOutFile)[kOutFileSize]) {
    const std::size_t n = std::strlen(s.szOutPath);
    const char* separator = n > 0 && s.szOutPath[n - 1] != '/' ? "/" : "";
    std::snprintf(szOutFile, kOutFileSize, "%s%s%s", s.szOutPath, separator, s.szOutName);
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
