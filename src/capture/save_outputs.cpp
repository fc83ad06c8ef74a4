#include "capture/save_outputs.h"

#include "capture/capture_bitmap.h"
#include "capture/progress.h"
#include "host/process.h"
#include "resources/edition.h"
#include "settings/choice_ids.h"
#include "writers/bmp.h"
#include "writers/clip.h"
#include "writers/ps.h"
#include "writers/pseg.h"
#include "writers/writer_edition.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct Job {
    const Settings& s;
    host::Hps hpsWindow;
    host::Hab hab;
};

struct Output {
    std::uint32_t Settings::*selected;
    std::int32_t weight;
    const char* title;
    const char* text;
    // Writes the region to `file` (null for the clipboard).
    bool (*write)(const Job& job, const char* file);
};

constexpr char kNoMemory[] = "Saving Terminated; probably not enough memory!";
constexpr char kNoDisk[] = "Saving Terminated; probably not enough disk space!";

SaveProgressRecord& P() {
    return SaveProgress;
}

// The capture's block in the layout this edition's writers are given.
template <typename Write> bool WithCaptureInfo(Write write) {
    if (CurrentEdition().oldBitmapInfo) return write(CaptureBitmap.bmiCapture12);
    return write(CaptureBitmap.bmiCapture);
}

const WriterEdition& Writers() {
    const Edition& ed = CurrentEdition();
    return ed.writers ? *ed.writers : kMainWriters;
}

bool WriteClip(const Job& job, const char*) {
    const CaptureRegionRecord& r = CaptureRegion;
    return WithCaptureInfo([&](const auto& bmi) {
        return SaveClip(job.hab, CaptureBitmap.hpsMemory, bmi, r.xLeft, r.yBottom, r.cxRegion,
                        r.cyRegion, P().rclRemaining, P().rclDone, P().lShare, P().lDone,
                        job.hpsWindow);
    });
}

bool WriteBmp(const Job& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    return WithCaptureInfo([&](const auto& bmi) {
        return SaveBMP(file, CaptureBitmap.hpsMemory, bmi, r.xLeft, r.yBottom, r.cxRegion,
                       r.cyRegion, P().rclRemaining, P().rclDone, P().lShare, P().lDone,
                       job.hpsWindow);
    });
}

bool WritePseg(const Job& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    const Settings& s = job.s;
    return WithCaptureInfo([&](const auto& bmi) {
        return SavePSEG(file, CaptureBitmap.hpsMemory, bmi, r.xLeft, r.yBottom, r.cxRegion,
                        r.cyRegion, s.dPsegScale, StoredId(s.sDitherSize),
                        StoredId(s.sDitherMatrix), s.bPsegInvert, P().rclRemaining, P().rclDone,
                        P().lShare, P().lDone, job.hpsWindow, Writers());
    });
}

bool WritePs(const Job& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    const Settings& s = job.s;
    return WithCaptureInfo([&](const auto& bmi) {
        return SavePS(file, CaptureBitmap.hpsMemory, bmi, s.dPSScale, s.bPSFit,
                      StoredId(s.iPSFormat), StoredId(s.iPSRotate), StoredId(s.iPSColor), r.xLeft,
                      r.yBottom, r.cxRegion, r.cyRegion, P().rclRemaining, P().rclDone, P().lShare,
                      P().lDone, job.hpsWindow, Writers());
    });
}

// In the order they are written.
constexpr Output kOutputs[] = {
    {&Settings::bSaveClip, 1, "Glimmet SaveClip ERROR", kNoMemory, WriteClip},
    {&Settings::bSaveBMP, 4, "Glimmet SaveBMP ERROR", kNoDisk, WriteBmp},
    {&Settings::bSavePSEG, 8, "Glimmet SavePSEG ERROR", kNoDisk, WritePseg},
    {&Settings::bSavePS, 4, "Glimmet SavePS ERROR", kNoDisk, WritePs},
};
constexpr const Output& kClip = kOutputs[0];
constexpr const Output& kBmp = kOutputs[1];
constexpr const Output& kPs = kOutputs[3];

bool IsPs(const Settings& s) {
    return s.iPSFormat.Is(PsFormat::Ps);
}

// The extension of a file output and the word the after-save command gets.
const char* Extension(const Output& o, const Settings& s) {
    if (&o == &kClip) return nullptr;
    if (&o == &kBmp) return ".BMP";
    if (&o == &kPs) return IsPs(s) ? ".PS" : ".EPS";
    return ".PSE";
}

const char* Keyword(const Output& o, const Settings& s) {
    if (&o == &kClip) return "CLIP";
    if (&o == &kBmp) return "BMP";
    if (&o == &kPs) return IsPs(s) ? "PS" : "EPS";
    return "PSEG";
}

void SetShare(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    P().lShare = P().lUnit * weight;
}

void AddDone(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    P().lDone += P().lUnit * weight;
}

} // namespace

bool WriteOutputs(const Settings& s, char* szOutFile, std::size_t size, bool filesOnly,
                  SaveFace& face, std::vector<std::string>* words) {
    const Job job{s, face.ProgressPs(), face.Anchor()};
    words->assign(1, szOutFile);
    bool failed = false;
    const std::size_t extensionAt = std::strlen(szOutFile);
    for (const Output& o : kOutputs) {
        if (!(s.*o.selected)) continue;
        const char* ext = Extension(o, s);
        if (filesOnly && !ext) continue;
        if (bStopSaving) break;
        if (ext) std::snprintf(szOutFile + extensionAt, size - extensionAt, "%s", ext);
        SetShare(o.weight);
        errno = 0; // what a failing writer leaves is its own reason
        if (o.write(job, ext ? szOutFile : nullptr)) {
            if (&o != &kPs) AddDone(o.weight);
            words->emplace_back(Keyword(o, s));
            if (ext) face.Written(szOutFile);
        } else {
            // The writer has removed what it began. The earlier edition goes
            // on with the later outputs; the save is incomplete either way.
            face.Failed(o.text, o.title);
            failed = true;
            if (CurrentEdition().failureEndsSave) bStopSaving = 1;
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
    for (const Output& o : kOutputs)
        if (s.*o.selected) return true;
    return false;
}

bool AnyFileOutput(const Settings& s) {
    for (const Output& o : kOutputs)
        if (s.*o.selected && Extension(o, s)) return true;
    return false;
}

std::int32_t OutputWeights(const Settings& s) {
    std::int32_t weights = 0;
    for (const Output& o : kOutputs)
        if (s.*o.selected) weights += o.weight;
    return weights == 0 ? 1 : weights;
}

void RunAfterSaveCommand(const Settings& s, const std::vector<std::string>& words) {
    if (s.szCmdFile[0] != '\0') host::RunShellCommand(s.szCmdFile, words);
}
