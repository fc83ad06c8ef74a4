#include "capture/save_outputs.h"

#include "capture/progress.h"
#include "host/files.h"
#include "host/process.h"
#include "resources/edition.h"
#include "settings/file_names.h"
#include "settings/texts.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kStandardOutput = 1;

// `s` with its number, and the digits in its name, set to `number`.
Settings Numbered(const Settings& s, std::int16_t number) {
    Settings numbered = s;
    numbered.sFileNbr = number;
    WriteNameDigits(numbered);
    return numbered;
}

// Whether no file of the stem `base` stands in the way: of the outputs
// selected, or with the edition's rule of every output it has, in any form.
bool FilesFree(const std::string& base, const Settings& s, const OutputSet& outputs,
               const Edition& ed) {
    const auto taken = [&](const char* extension) {
        return extension && host::NameTaken(base + ExtensionOf(s, extension));
    };
    for (const OutputRow& o : Outputs()) {
        if (!IsFile(o)) continue;
        if (ed.numberHoldsEveryOutput) {
            if (Offered(o, ed) && (taken(o.form.extension) || taken(o.otherForm.extension)))
                return false;
        } else if (outputs.Has(o) && taken(FormOf(o, s).extension)) {
            return false;
        }
    }
    return true;
}

bool FilesFree(const Settings& s, const OutputSet& outputs, const Edition& ed) {
    char base[kOutFileSize];
    BuildOutFile(s, base);
    return FilesFree(base, s, outputs, ed);
}

// Dated names of one second: the stem alone, then "-2", "-3" and on.
constexpr int kLastSuffix = 9999;

std::string Suffixed(const std::string& stem, int suffix) {
    return suffix <= 1 ? stem : stem + "-" + std::to_string(suffix);
}

// The first suffix from `from` on at which no file of the stem is in the way.
std::optional<int> FreeSuffix(const std::string& stem, const Settings& s, int from) {
    const Edition& ed = CurrentEdition();
    const OutputSet outputs(s, ed);
    for (int suffix = from; suffix <= kLastSuffix; ++suffix)
        if (FilesFree(Suffixed(stem, suffix), s, outputs, ed)) return suffix;
    return std::nullopt;
}

std::string AllSuffixesTaken(const std::string& stem) {
    return "Every name is taken: " + stem + " to " + Suffixed(stem, kLastSuffix) +
           " exist already. Nothing was saved!";
}

// What one pass over the outputs ended in.
enum class Pass { Done, Failed, NameTaken };

} // namespace

bool TakeFreeSuffix(const Settings& s, char* szOutFile, std::size_t size, SaveFace& face,
                    int* suffix) {
    *suffix = 1;
    if (NamingOf(s) != Naming::Dated || s.bStdout) return true;
    const std::string stem = szOutFile;
    const std::optional<int> free = FreeSuffix(stem, s, 1);
    if (!free) {
        face.Failed(AllSuffixesTaken(stem).c_str(), kAllTakenTitle, "");
        return false;
    }
    *suffix = *free;
    std::snprintf(szOutFile, size, "%s", Suffixed(stem, *free).c_str());
    return true;
}

bool WriteOutputs(const PictureView& picture, const Settings& s, char* szOutFile, std::size_t size,
                  bool filesOnly, SaveFace& face, std::vector<std::string>* words) {
    const Edition& ed = CurrentEdition();
    const OutputSet outputs(s, ed);
    const bool keepStopped = !ed.stopRemovesOutputs;
    const bool movesOn = NamesMoveOn(s);
    const bool dated = NamingOf(s) == Naming::Dated;
    ProgressStrip& strip = face.Strip();
    StripProgress progress(strip, face.ProgressPs());
    std::size_t extensionAt = std::strlen(szOutFile);
    std::vector<std::string> made; // the files of this pass
    std::int16_t number = s.sFileNbr;
    // A dated stem takes its first free suffix here, where its time is fixed.
    const std::string stem = szOutFile;
    int suffix = 1;
    if (!TakeFreeSuffix(s, szOutFile, size, face, &suffix)) return false;
    extensionAt = std::strlen(szOutFile);
    Pass pass = Pass::Done;
    // Each pass that meets a taken name leaves a file there: at most one
    // pass a number or a suffix.
    const int passesAtMost = dated ? kLastSuffix : kLastFileNbr + 1;
    for (int passes = 0; passes <= passesAtMost; ++passes) {
        words->assign(1, szOutFile);
        made.clear();
        pass = Pass::Done;
        for (const OutputRow& o : Outputs()) {
            if (!outputs.Has(o)) continue;
            if (filesOnly && !IsFile(o)) continue;
            if (bStopSaving) break;
            const FileForm form = FormOf(o, s);
            const bool file = form.extension != nullptr;
            if (file)
                std::snprintf(szOutFile + extensionAt, size - extensionAt, "%s",
                              ExtensionOf(s, form.extension).c_str());
            strip.BeginOutput(o.weight);
            const bool piped = file && s.bStdout;
            const OutputJob job{
                picture,
                {file ? szOutFile : nullptr, keepStopped, !movesOn, piped ? kStandardOutput : -1},
                s,
                ed,
                face.Anchor()};
            const WriteResult result = o.write(job, progress);
            if (result.ok) {
                strip.EndOutput(o.weight);
                words->emplace_back(form.keyword);
                // A stop that left nothing of the file made none.
                if (file && !piped && (!result.stopped || keepStopped))
                    made.emplace_back(szOutFile);
            } else if (movesOn && file && !piped && result.what == kWhyNameTaken) {
                pass = Pass::NameTaken;
                break;
            } else {
                // The writer has removed what it began. The earlier edition goes
                // on with the later outputs; the save is incomplete either way.
                const std::string where = piped ? "standard output" : szOutFile;
                face.Failed(o.text, o.title,
                            file ? where + ": " + result.Reason() : result.Reason());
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
        if (dated) {
            const std::optional<int> next = FreeSuffix(stem, s, suffix + 1);
            if (!next) break;
            suffix = *next;
            std::snprintf(szOutFile, size, "%s", Suffixed(stem, suffix).c_str());
        } else {
            const std::optional<std::int16_t> next =
                FreeFileNumber(s, static_cast<std::int16_t>(number + 1));
            if (!next) break;
            number = *next;
            char renamed[kOutFileSize];
            BuildOutFile(Numbered(s, number), renamed);
            std::snprintf(szOutFile, size, "%s", renamed);
        }
        extensionAt = std::strlen(szOutFile);
        strip.Restart();
    }
    if (pass == Pass::NameTaken) {
        made.clear();
        const std::string text = dated ? AllSuffixesTaken(stem) : AllNumbersTaken(s);
        face.Failed(text.c_str(), kAllTakenTitle, "");
    }
    for (const std::string& file : made)
        face.Written(file.c_str());
    return bStopSaving == 0 && pass == Pass::Done;
}

void BuildOutFile(const Settings& s, char (&szOutFile)[kOutFileSize]) {
    BuildOutFile(s, std::time(nullptr), szOutFile);
}

void BuildOutFile(const Settings& s, std::time_t when, char (&szOutFile)[kOutFileSize]) {
    const Naming naming = NamingOf(s);
    // A given file is named from the current directory, as the user typed it.
    if (naming == Naming::Given) {
        std::snprintf(szOutFile, kOutFileSize, "%s", GivenStem(s, when).c_str());
        return;
    }
    const std::size_t n = std::strlen(s.szOutPath);
    const char* separator = n > 0 && s.szOutPath[n - 1] != '/' ? "/" : "";
    const std::string name = naming == Naming::Dated ? DatedStem(s, when) : s.szOutName;
    std::snprintf(szOutFile, kOutFileSize, "%s%s%s", s.szOutPath, separator, name.c_str());
}

std::optional<std::int16_t> FreeFileNumber(const Settings& s, std::int16_t from) {
    if (NamingOf(s) != Naming::Numbered) return s.sFileNbr;
    const Edition& ed = CurrentEdition();
    const OutputSet outputs(s, ed);
    const int count = kLastFileNbr + 1;
    const int start = ((from % count) + count) % count;
    for (int k = 0; k < count; ++k) {
        const auto number = static_cast<std::int16_t>((start + k) % count);
        if (FilesFree(Numbered(s, number), outputs, ed)) return number;
    }
    return std::nullopt;
}

bool MoveToFreeFileNumber(Settings& s) {
    const std::optional<std::int16_t> number = FreeFileNumber(s, s.sFileNbr);
    if (!number) return false;
    if (NamingOf(s) == Naming::Numbered) s = Numbered(s, *number);
    return true;
}

std::string AllNumbersTaken(const Settings& s) {
    const std::string stem(s.szOutName, FitLength(s.szOutName, kNameDigitsAt));
    const std::string dir = s.szOutPath[0] ? s.szOutPath : ".";
    return "Every file number is taken: " + dir + " already holds files named " + stem + "00 to " +
           stem + "99. Nothing was saved!";
}

bool AnyOutput(const Settings& s) {
    return !OutputSet(s, CurrentEdition()).Empty();
}

bool AnyFileOutput(const Settings& s) {
    return OutputSet(s, CurrentEdition()).AnyFile();
}

std::int32_t OutputWeights(const Settings& s) {
    return OutputSet(s, CurrentEdition()).Weights();
}

void RunAfterSaveCommand(const Settings& s, const std::vector<std::string>& words) {
    if (s.szCmdFile[0] != '\0') host::RunShellCommand(s.szCmdFile, words);
}
