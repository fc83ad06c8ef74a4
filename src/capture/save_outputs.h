// The outputs of one save, in their fixed order, each written from the capture
// by its writer; shared by the window's save worker and the one-shot grab.
#pragma once
#include "capture/progress.h"
#include "host/window.h"
#include "settings/outputs.h"
#include "settings/settings.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct Edition;

// Directory, separator and base name of the output files, without extension;
// a dated name is the grab's time, `when`.
void BuildOutFile(const Settings& s, std::time_t when, char (&szOutFile)[kOutFileSize]);
void BuildOutFile(const Settings& s, char (&szOutFile)[kOutFileSize]);

// With numbered names, the first file number from `from` on (going round past
// the last to 0) at which no file of an output `s` selects exists yet; none
// when every number is taken. Otherwise `s`'s own number: a fixed name is
// replaced, and a dated one takes its suffix as the save writes it.
std::optional<std::int16_t> FreeFileNumber(const Settings& s, std::int16_t from);
// Before a save: the number of `s`, and the digits in its name, move on to
// FreeFileNumber from its own. False, with `s` as it was, when every number
// is taken.
bool MoveToFreeFileNumber(Settings& s);
// What is told when every number is taken, naming the directory and the name.
inline constexpr char kAllTakenTitle[] = "Glimmet Save ERROR";
std::string AllNumbersTaken(const Settings& s);

// What a save tells the one who asked for it.
class SaveFace {
  public:
    virtual ~SaveFace() = default;
    // Where the writers draw their progress (kNoPs: nowhere).
    virtual host::Hps ProgressPs() const { return host::kNoPs; }
    // The thread's registration the clipboard is written under.
    virtual host::Hab Anchor() const { return host::kNoAnchor; }
    // An output failed: its error text and title, and what failed in words
    // (for a file, the file's name first).
    virtual void Failed(const char* text, const char* title, const std::string& reason) = 0;
    // A file output has been written completely (or as far as a stop let it).
    virtual void Written(const char*) {}
    // The strip the save's progress goes to: one of its own unless a window shows it.
    virtual ProgressStrip& Strip() { return strip_; }

  private:
    ProgressStrip strip_;
};

// A dated stem in szOutFile takes its first free suffix ("-2", "-3": one for
// every output) into *suffix (1: the stem alone), where its time is fixed;
// other names stay. False, told to `face`, when every suffix is taken.
bool TakeFreeSuffix(const Settings& s, char* szOutFile, std::size_t size, SaveFace& face,
                    int* suffix);

// Writes the picture's region to each output `s` selects (settings/outputs.h), in order, while
// bStopSaving is 0; `filesOnly` leaves the clipboard out. `szOutFile` is the base name
// without extension, with room for one. A failed output is told and, where the
// edition says so, stops the rest. With numbered or dated names no file is put
// over one that exists: a dated stem first takes the first free suffix ("-2",
// "-3": one for every output), and when a file appears at a name meanwhile,
// what this save wrote is removed and every output written again at the next
// free number or suffix, which `szOutFile` then holds. The files are told once their set is done.
// *words gets the base name and the keyword of every output written, as the after-save command
// takes them. True when the save is complete: every output written and bStopSaving still 0.
bool WriteOutputs(const PictureView& picture, const Settings& s, char* szOutFile, std::size_t size,
                  bool filesOnly, SaveFace& face, std::vector<std::string>* words);

// Whether `s` selects at least one output, or one file output: the one test
// of "no output selected".
bool AnyOutput(const Settings& s);
bool AnyFileOutput(const Settings& s);

// The weight sum of the selected outputs, for the progress strip (at least 1).
std::int32_t OutputWeights(const Settings& s);

// Runs the after-save command of `s` with `words`, when it has one.
void RunAfterSaveCommand(const Settings& s, const std::vector<std::string>& words);
