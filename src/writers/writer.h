// What every writer shares: where its file goes, how it tells its progress,
// and what it returns.
#pragma once
#include <cstdint>
#include <string>

// How far an output is; the one who runs the writer shows it and may stop it.
class WriteProgress {
  public:
    // `done` of `total` steps are written; true when the output is to stop here.
    virtual bool Step(std::int32_t done, std::int32_t total) = 0;
    // Whether a stop has been asked for, between steps.
    virtual bool Stopping() = 0;

  protected:
    ~WriteProgress() = default;
};

// The file of a file writer.
struct FileTarget {
    const char* name = nullptr;
    // A stopped output keeps the part written so far under the name; else it
    // leaves nothing of itself.
    bool keepStopped = true;
    // A file already at the name is replaced; else it stays, and the output
    // fails with kWhyNameTaken.
    bool replace = true;
    // An open descriptor (standard output) to write to instead: no file is
    // made, and what was written cannot be taken back.
    int descriptor = -1;
};

// How an output ended. A stop counts as written (ok); a failure says what
// failed and, where the system gave one, its error number.
struct WriteResult {
    bool ok = false;
    bool stopped = false;
    const char* what = nullptr; // what failed, in words for the user
    int error = 0;              // errno's value then, 0 for none

    static WriteResult Written() { return {true, false, nullptr, 0}; }
    static WriteResult Stopped() { return {true, true, nullptr, 0}; }
    static WriteResult Failed(const char* what, int error = 0) {
        return {false, false, what, error};
    }

    // "what: the system's words for error", or what alone; empty when ok.
    std::string Reason() const;
};

// The reasons the writers give.
inline constexpr char kWhyNoMemory[] = "no memory for the output";
inline constexpr char kWhyNoPicture[] = "the picture cannot be read";
inline constexpr char kWhyNoFileForm[] = "the picture does not fit the file's format";
inline constexpr char kWhyCannotCreate[] = "the file cannot be created";
inline constexpr char kWhyCannotWrite[] = "the file cannot be written";
inline constexpr char kWhyNameTaken[] = "a file of that name appeared meanwhile";
inline constexpr char kWhyClipboard[] = "the clipboard did not take the picture";
