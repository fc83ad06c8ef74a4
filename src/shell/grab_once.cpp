#include "shell/grab_once.h"

#include "capture/capture_bitmap.h"
#include "capture/progress.h"
#include "capture/save_outputs.h"
#include "capture/take_picture.h"
#include "host/desktop.h"
#include "host/headless.h"
#include "host/request_channel.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/options.h"
#include "settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kGrabOption[] = "--grab";

int Fail(const std::string& why) {
    std::fprintf(stderr, "glimsnap: %s\n", why.c_str());
    return 1;
}

// Names go to standard output as each file is done; failures to standard
// error with the system's reason where the writer left one.
class ConsoleFace final : public SaveFace {
  public:
    void Failed(const char* text, const char* title) override {
        std::string why = std::string(title) + ": " + text;
        if (errno != 0) why += " (" + std::string(std::strerror(errno)) + ")";
        Fail(why);
    }
    void Written(const char* file) override {
        std::printf("%s\n", file);
        std::fflush(stdout);
    }
};

// The options without "--grab", which is no option of the table.
std::vector<char*> OptionsOnly(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || std::strcmp(argv[i], kGrabOption) != 0) args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

int GrabHere() {
    const Settings& s = CaptureSettings;
    if (!AnyFileOutput(s)) return Fail("no file output is selected (/BMP, /PSEGVELT or /PS)");
    // The selection needs the program's window and its input hook.
    if (s.Partial == kIdPartialScreen)
        return Fail("a partial-screen grab is dragged out in the running program; "
                    "add /FULL or /ACTIVE, or start glimsnap and press Print Screen");
    if (std::string why; !host::OpenDesktopWithoutWindows(&why)) return Fail(why);
    std::int32_t cx = 0, cy = 0;
    host::QueryScreenSize(&cx, &cy);
    ChooseCaptureDepth(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), s.b24Bit);
    CreateCaptureBitmap();
    int status = 0;
    if (CaptureBitmap.hbmCapture == 0) {
        status = Fail("no memory for a picture of the screen");
    } else if (!TakePicture(s)) {
        status = Fail("the screen could not be read; nothing was grabbed");
    } else if (!ChooseRegion(s)) {
        status = Fail("no active window is on the screen; nothing was grabbed");
    } else {
        char szOutFile[kOutFileSize];
        BuildOutFile(s, szOutFile);
        ConsoleFace face;
        std::vector<std::string> words;
        bStopSaving = 0;
        if (WriteOutputs(s, szOutFile, sizeof szOutFile, true, face, &words))
            RunAfterSaveCommand(s, words);
        else
            status = 1;
    }
    DestroyCaptureBitmap();
    return status;
}

} // namespace

bool AsksForOneGrab(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kGrabOption) == 0) return true;
    return false;
}

int GrabOnce(int argc, char** argv) {
    std::string problem;
    switch (host::SendRequest(CurrentEdition().moduleName, &problem)) {
    case host::RequestResult::Delivered:
        return 0;
    case host::RequestResult::Failed:
        return Fail(problem);
    case host::RequestResult::NoListener:
        break;
    }
    std::vector<char*> args = OptionsOnly(argc, argv);
    ResetSettings();
    LoadSettings();
    const int count = static_cast<int>(args.size()) - 1;
    if (count > 1) ParseOptions(count, args.data());
    return GrabHere();
}
