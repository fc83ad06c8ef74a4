#include "shell/grab_once.h"

#include "capture/capture_bitmap.h"
#include "capture/grab.h"
#include "capture/progress.h"
#include "capture/select.h"
#include "capture/stream_save.h"
#include "host/clipboard_server.h"
#include "host/desktop.h"
#include "host/end_signals.h"
#include "host/error_text.h"
#include "host/headless.h"
#include "host/instance.h"
#include "host/request_channel.h"
#include "host/standard_streams.h"
#include "host/unfinished_files.h"
#include "host/window_pick.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/file_names.h"
#include "settings/options.h"
#include "settings/outputs.h"
#include "settings/settings.h"
#include "shell/picked_frame.h"
#include "shell/printed_name.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kGrabOption[] = "--grab";

constexpr char kStdoutClosed[] = "standard output is closed";

int Fail(const std::string& why) {
    std::fprintf(stderr, "glimsnap: %s\n", why.c_str());
    return 1;
}

// The names of the files written, one a line, as each is done; whether they
// all reached standard output (a full disk, a closed pipe) decides the status
// as much as the files themselves.
class NameList {
  public:
    void Print(const std::string& file) {
        if (std::printf("%s\n", PrintedName(file).c_str()) < 0 || std::fflush(stdout) != 0)
            Lost(errno);
    }
    // True when every name was printed; otherwise says why.
    bool Complete() {
        if (std::fflush(stdout) != 0) Lost(errno);
        if (error_ == 0) return true;
        // Closed at the start, it holds /dev/null for reading (EBADF).
        Fail("the names of the files written could not be printed: " +
             (host::StandardStreamClosedAtStart(STDOUT_FILENO) ? std::string(kStdoutClosed)
                                                               : host::ErrorText(error_)));
        return false;
    }

  private:
    void Lost(int error) {
        if (error_ == 0) error_ = error ? error : EIO;
    }
    int error_ = 0;
};

// Failures go to standard error with what failed.
class Console final : public SaveEvents {
  public:
    explicit Console(NameList& names) : names_(names) {}
    void Failed(const char* text, const char* title, const std::string& reason) override {
        Fail(FailureText(text, title, reason));
    }
    void Written(const char* file) override { names_.Print(file); }

  private:
    NameList& names_;
};

// The one-shot's own words, which are no options of the table.
struct OwnWords {
    bool toStdout = false;          // "--stdout", or "-" as the file name
    std::optional<GrabMode> mode;   // "--select", "--window": the last one counts
    bool pick = false;              // "--pick", when it came last of them
    std::vector<std::string> files; // the words that are file names
};

struct ModeWord {
    const char* word;
    GrabMode mode;
    const char* option; // the option a running copy is sent for it
};
constexpr ModeWord kModeWords[] = {
    {"--select", GrabMode::Partial, "/PART"},
    {"--window", GrabMode::ActiveWindow, "/ACTIVE"},
};

// The words a running copy is sent: the options as typed (a relative
// directory made whole, the copy's own being elsewhere), the mode last.
std::vector<std::string> WordsToSend(const std::vector<char*>& args, const OwnWords& own) {
    std::string here;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        here = cwd;
        std::free(cwd);
    }
    std::vector<std::string> words;
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        words.push_back(WordForAnotherProcess(args[i], here));
    // A picked window is grabbed whatever the mode.
    for (const ModeWord& w : kModeWords)
        if (own.mode && *own.mode == w.mode && !own.pick) words.emplace_back(w.option);
    return words;
}

// The options without the one-shot's own words, which *own gets.
std::vector<char*> OptionsOnly(int argc, char** argv, OwnWords* own) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 0 && std::strcmp(arg, kGrabOption) == 0) continue;
        if (i > 0 && (std::strcmp(arg, "--stdout") == 0 || std::strcmp(arg, "-") == 0)) {
            own->toStdout = true;
            continue;
        }
        const auto word =
            std::find_if(std::begin(kModeWords), std::end(kModeWords),
                         [&](const ModeWord& w) { return std::strcmp(arg, w.word) == 0; });
        if (i > 0 && word != std::end(kModeWords)) {
            own->mode = word->mode;
            own->pick = false;
            continue;
        }
        if (i > 0 && std::strcmp(arg, "--pick") == 0) {
            own->pick = true;
            continue;
        }
        // "-d 2": the value is the option's, whatever it looks like.
        const bool delay = std::strcmp(arg, "-d") == 0 || std::strcmp(arg, "--delay") == 0;
        if (i > 0 && delay && CurrentEdition().hasDelay && i + 1 < argc) {
            args.push_back(argv[i]);
            args.push_back(argv[++i]);
            continue;
        }
        if (i > 0 && IsFileNameWord(arg)) {
            own->files.emplace_back(arg);
            continue;
        }
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    return args;
}

// The file outputs a record selects.
int FileOutputs(const Settings& s) {
    return OutputSet(s, CurrentEdition()).Files();
}

// Standard output takes one picture: the one the options name, else PNG.
// The profile's outputs do not count, so that a plain "--grab -" is PNG.
void ClearFileOutputs(Settings& s) {
    for (const OutputRow& row : Outputs())
        if (IsFile(row)) s.*row.flag = 0;
}

// The words of the file outputs this edition has: "/BMP, /PNG, ... or /PS".
std::string FileOutputWords(const char* last) {
    std::vector<const char*> words;
    for (const OutputRow& row : Outputs())
        if (IsFile(row) && Offered(row, CurrentEdition())) words.push_back(row.on.text);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + std::string(words[i]);
    return text;
}

// A word of the command line that cannot be taken: told, status 2.
int Refused(const std::string& why, const std::string& word) {
    std::fprintf(stderr, "glimsnap: %s: \"%s\"\n", why.c_str(), word.c_str());
    return 2;
}

// The one file a file name asks for, over the options: its extension names
// the output, and an option naming another file output is a mistake rather
// than a second file. The status to end with when it cannot be had.
std::optional<int> TakeFileName(const OwnWords& own) {
    const std::string& file = own.files.front();
    if (own.files.size() > 1)
        return Refused("one file name is taken, this is a second", own.files[1]);
    if (own.toStdout)
        return Refused("the picture goes to standard output or to a file, not both", file);
    Settings& s = CaptureSettings;
    if (const OutputRow* chosen = OutputOfName(file))
        for (const OutputRow& row : Outputs())
            if (IsFile(row) && s.*row.flag && &row != chosen)
                return Refused(std::string("the file name's extension chooses the output, and ") +
                                   row.on.text + " names another",
                               file);
    if (const Refusal refusal = SetGivenFile(s, file); !refusal.empty())
        return Refused("file name refused, " + refusal, file);
    return std::nullopt;
}

// The window the user clicks, into *frame; the status to end with otherwise.
std::optional<int> PickWindow(host::Rect* frame) {
    std::string why;
    switch (host::PickWindowFrame(frame, &why)) {
    case host::PickResult::Picked:
        return std::nullopt;
    case host::PickResult::Cancelled:
        return Fail("the pick was cancelled; nothing was grabbed");
    case host::PickResult::Unavailable:
        break;
    }
    if (why.empty()) why = "another program holds the pointer";
    return Fail("no window could be picked (" + why + "); nothing was grabbed");
}

// While it lives, the clipboard's picture goes to a server of its own, which
// outlives this process; why says what failed.
class ClipboardServing {
  public:
    ClipboardServing() {
        host::SetClipboardHandler([this](const host::ClipboardPicture& picture) {
            return host::ServeClipboardApart(picture, &why);
        });
    }
    ~ClipboardServing() { host::SetClipboardHandler(nullptr); }
    ClipboardServing(const ClipboardServing&) = delete;
    ClipboardServing& operator=(const ClipboardServing&) = delete;
    std::string why;
};

// clipboardAsked: /CLIPBOARD was given. The profile's clipboard is not served
// here: a scripted grab leaves no process behind unless asked to.
// picked: the window picked already, for a pick.
int GrabHere(bool pick, bool clipboardAsked, std::optional<host::Rect> picked = {}) {
    const Settings& s = CaptureSettings;
    const bool serveClipboard = clipboardAsked && s.bSaveClip;
    if (!serveClipboard && !AnyFileOutput(s))
        return Fail("no file output is selected (" + FileOutputWords(" or ") + ")");
    if (std::string why; !host::OpenDesktopWithoutWindows(&why)) return Fail(why);
    // The delay lets a script's user bring up what is to be grabbed.
    if (const std::int32_t tenths = GrabDelayTenths(s))
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * tenths));
    host::Rect frame = picked.value_or(host::Rect{});
    if (pick && !picked)
        if (const std::optional<int> status = PickWindow(&frame)) return *status;
    std::int32_t cx = 0, cy = 0;
    host::QueryScreenSize(&cx, &cy);
    ChooseCaptureDepth(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), s.b24Bit);
    CreateCaptureBitmap();
    Settings files = s;
    files.bSaveClip = serveClipboard ? 1 : 0;
    std::optional<ClipboardServing> clipboard;
    if (serveClipboard) clipboard.emplace();
    // Standard output holds the picture, so the command's words would only
    // spoil it; and it has no name another capture could hold.
    if (files.bStdout) {
        files.szCmdFile[0] = '\0';
    } else if (!MoveToFreeFileNumber(files)) {
        // As in the window: no capture goes over an earlier one.
        DestroyCaptureBitmap();
        return Fail(AllNumbersTaken(files));
    }
    NameList names;
    Console console(names);
    const bool partial = !pick && s.Partial.Is(GrabMode::Partial);
    bool locked = true;
    ChooseRegion choose; // the settings' region, cut before the copy
    if (pick)
        choose = [&frame](const Settings&) { return FrameOnScreen(frame); };
    else if (partial)
        choose = [&locked](const Settings&) { return SelectRegionAlone(&locked); };
    // The settings' region of a grab to files is written band by band, where
    // the screen can be read so: no copy of the whole screen is kept.
    std::optional<GrabResult> streamed;
    if (!choose) streamed = StreamGrabAndSave(files, console);
    const GrabResult result = streamed ? *streamed : GrabAndSave(files, console, choose);
    int status = 0;
    switch (result.stop) {
    case GrabStop::NoPicture:
        status = Fail("no memory for a picture of the screen");
        break;
    case GrabStop::Unreadable:
        status = Fail("the screen could not be read; nothing was grabbed");
        break;
    case GrabStop::NoRegion:
        status = Fail(pick ? "nothing of the window picked is on the screen; nothing was grabbed"
                      : !partial ? "no active window is on the screen; nothing was grabbed"
                      : locked   ? "the selection was cancelled; nothing was grabbed"
                                 : "the screen could not be frozen for the selection (another "
                                   "program holds the pointer or keyboard); nothing was grabbed");
        break;
    case GrabStop::NoMonitor:
        status = Fail(NoMonitorText(files));
        break;
    case GrabStop::None:
        status = result.save.complete ? 0 : 1;
        break;
    }
    if (clipboard && !clipboard->why.empty())
        status = Fail("the picture is not on the clipboard: " + clipboard->why);
    if (!names.Complete()) status = 1;
    DestroyCaptureBitmap();
    if (const int ended = host::StatusAfterSignal(0)) {
        Fail("ended by a signal: the save was stopped");
        return ended;
    }
    return status;
}

} // namespace

bool AsksForOneGrab(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kGrabOption) == 0) return true;
    return false;
}

int GrabOnce(int argc, char** argv) {
    // A signal to end stops the file being written as the window's Stop
    // Saving does, its part kept; with none being written it ends at once.
    host::EndOnSignals([](int) {
        bStopSaving = 1;
        return host::AnyUnfinishedFile();
    });
    OwnWords own;
    std::vector<char*> args = OptionsOnly(argc, argv, &own);
    StartSettings();
    // A picture to one place: the profile's file outputs do not count.
    if (own.toStdout || !own.files.empty()) ClearFileOutputs(CaptureSettings);
    const int count = static_cast<int>(args.size()) - 1;
    const bool clipboardAsked = NamesOption(count, args.data(), "/CLIPBOARD");
    // A refused value would put the files elsewhere than asked, and an option
    // mistyped in a script would go unnoticed: no grab here, nor by a running copy.
    if (count > 1 && !ParseOptions(count, args.data(), stderr, Unknown::Refused)) return 2;
    if (own.mode) CaptureSettings.Partial = *own.mode;
    // A file name is written here, from this directory, as the peers write it.
    if (!own.files.empty()) {
        if (const std::optional<int> status = TakeFileName(own)) return *status;
        return GrabHere(own.pick, clipboardAsked);
    }
    if (own.toStdout) {
        Settings& s = CaptureSettings;
        if (FileOutputs(s) > 1) {
            Fail("standard output takes one picture: name one of " + FileOutputWords(", "));
            return 2;
        }
        if (FileOutputs(s) == 0) s.bSavePNG = 1;
        s.bStdout = 1;
        // A reader that stops early makes the status 1 (SettleStandardStreams
        // turned SIGPIPE into a failed write); a stream closed at the start
        // takes no picture at all.
        if (host::StandardStreamClosedAtStart(STDOUT_FILENO))
            return Fail(std::string(kStdoutClosed) + ": the picture has nowhere to go; nothing "
                                                     "was grabbed");
        // A running copy cannot write to this process's standard output.
        return GrabHere(own.pick, clipboardAsked);
    }
    // A running copy takes the grab with these options over its own settings;
    // a pick is made here, and the running copy is sent the window's frame.
    std::vector<std::string> words = WordsToSend(args, own);
    std::optional<host::Rect> picked;
    if (own.pick) {
        std::string place;
        if (host::FindInstanceChannel(CurrentEdition().moduleName, &place) !=
            host::ChannelLookup::Found)
            return GrabHere(own.pick, clipboardAsked);
        if (std::string why; !host::OpenDesktopWithoutWindows(&why)) return Fail(why);
        host::Rect frame;
        if (const std::optional<int> status = PickWindow(&frame)) return *status;
        picked = frame;
        words.push_back(FrameWord(frame));
    }
    NameList names;
    std::string problem;
    bool noted = false;
    const host::RequestHearing hearing{
        [&](const std::string& file) { names.Print(file); },
        [&](const std::string& note) {
            Fail(note);
            noted = true;
        },
    };
    switch (host::SendRequest(CurrentEdition().moduleName, words, hearing, &problem)) {
    case host::RequestResult::Done:
        return names.Complete() && !noted ? 0 : 1;
    case host::RequestResult::Refused:
        names.Complete();
        return Fail("the running copy did not grab: " + problem);
    case host::RequestResult::Failed:
        names.Complete();
        return Fail(problem);
    case host::RequestResult::NoListener:
        break;
    }
    return GrabHere(own.pick, clipboardAsked, picked);
}
