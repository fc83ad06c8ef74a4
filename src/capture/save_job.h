// One save as a value: the job a grab hands over, and what the save tells the
// one who asked for it while it runs.
#pragma once
#include "capture/capture_bitmap.h"
#include "capture/save_outputs.h"
#include "host/types.h"
#include "settings/settings.h"

#include <string>

// Everything a save works from, fixed when the grab makes it: nothing done in
// the window meanwhile changes what the save writes.
struct SaveJob {
    CapturePicture picture;
    CaptureRegionRecord region;
    Settings settings;
    char szOutFile[kOutFileSize] = ""; // directory and base name of the files, no extension
};

// Where a save draws its progress strip: a presentation space of the window
// and the window's rectangle. No presentation space: nowhere.
struct ProgressPlace {
    host::Hps hps = host::kNoPs;
    host::Rect window{};
};

// How a save went.
struct SaveOutcome {
    bool complete = false; // every selected output written, and no stop
    bool stopped = false;  // Stop Saving, or a close, ended it
    std::string failure;   // the first failed output's title and text
};

// A failure as one line: the box's title and text, and the reason in brackets.
std::string FailureText(const char* text, const char* title, const std::string& reason);

// What a save tells the one who asked for it, on the thread that saves, in
// this order: Started, then Failed and Written as the outputs go, Finished,
// and Ended once the after-save command has run too.
class SaveEvents {
  public:
    virtual ~SaveEvents() = default;
    // The save begins: where its strip is drawn.
    virtual ProgressPlace Started() { return {}; }
    // An output could not be written: its box text and title, and what
    // failed in words (the writer's reason).
    virtual void Failed(const char* text, const char* title, const std::string& reason) = 0;
    // A file output has been written (completely, or as far as a stop let it).
    virtual void Written(const char*) {}
    // The outputs are done and the strip is no longer drawn. Complete: the
    // file number moves on.
    virtual void Finished(bool) {}
    // The save is over.
    virtual void Ended(const SaveOutcome&) {}
};
