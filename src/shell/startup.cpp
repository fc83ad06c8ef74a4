#include "shell/startup.h"

#include "capture/capture_bitmap.h"
#include "capture/progress.h"
#include "capture/save_worker.h"
#include "hook/hook.h"
#include "hook/messages.h"
#include "host/end_signals.h"
#include "host/help.h"
#include "host/input_hook.h"
#include "host/instance.h"
#include "host/instance_window.h"
#include "host/module.h"
#include "host/msgbox.h"
#include "host/request_channel.h"
#include "host/system.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/options.h"
#include "settings/panel.h"
#include "settings/settings.h"
#include "shell/error_box.h"
#include "shell/window_grab.h"
#include "shell/window_state.h"

#include <cstdio>
#include <string>

namespace {

host::Hab hab = host::kNoAnchor;
host::Hmq hmq = host::kNoQueue;

// A start-up failure is reported as failure to whoever started the program.
constexpr int kFailed = 1;

void WarningBox(const char* text) {
    ShowErrorBox(host::kDesktop, text, szCaption, 0);
}

void HelpCreationBox(const char* text) {
    host::MessageBox(host::kDesktop, host::kDesktop, text, "Help Creation Error", 1,
                     host::kBoxOk | host::kBoxMoveable);
}

// The last steps of every way out: library, queue, registration.
int EndProcess(int status) {
    FreeHookLibrary();
    host::DestroyMessageQueue(hmq);
    hmq = host::kNoQueue;
    host::Terminate(hab);
    hab = host::kNoAnchor;
    return status;
}

bool VersionAccepted(std::int16_t version) {
    const Edition& ed = CurrentEdition();
    return ed.versionAtLeast ? version >= ed.version : version == ed.version;
}

void CreateHelp() {
    const Edition& ed = CurrentEdition();
    host::HelpInit init;
    init.returnCode = 0;
    init.table = &HelpTableOf(ed);
    init.windowTitle = "Glimmet Help Window";
    init.showPanelIds = false;
    init.library = ed.helpLibrary;
    hwndHelp = host::CreateHelpInstance(hab, &init);
    if (hwndHelp == host::kNoHelp) {
        HelpCreationBox("Help Not Available");
    } else if (init.returnCode != 0) {
        HelpCreationBox("Help Terminated Due to Error");
        host::DestroyHelpInstance(hwndHelp);
        hwndHelp = host::kNoHelp;
    }
}

// An edition's box text with its numbers and names put in, however long the names are.
template <typename... Args> std::string Formatted(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

} // namespace

// The edition's own words, and on a second line why the loader refused.
std::string HookLoadErrorText(std::uint32_t error) {
    const Edition& ed = CurrentEdition();
    std::string text = Formatted(ed.hookLoadError, static_cast<unsigned>(error),
                                 host::ModuleFileName(ed.moduleName).c_str());
    if (const std::string why = host::LastModuleProblem(); !why.empty()) text += "\n" + why;
    return text;
}

int StartProgram(int argc, char** argv) {
    const Edition& ed = CurrentEdition();
    hab = host::Initialize();
    hmq = host::CreateMessageQueue(hab);
    if (hmq == host::kNoQueue) {
        host::Terminate(hab);
        return kFailed;
    }

    StartSettings();
    if (ed.hasLogo)
        CaptureSettings.lLogoTime =
            host::QueryHostSetting(host::kHostControlPanel, "LogoDisplayTime", -1);
    if (argc > 1) ParseOptions(argc, argv);

    szCaption[0] = '\0';
    if (ed.strings) host::LoadString(*ed.strings, kIdCaption, szCaption, kCaptionSize);
    hptrIcon = ed.icon;

    if (const std::uint32_t error = LoadHookLibrary(ed.moduleName)) {
        EchoBox(HookLoadErrorText(error).c_str(), ed.hookLoadTitle);
        host::MessageBox(host::kDesktop, host::kDesktop, HookLoadErrorText(error).c_str(),
                         ed.hookLoadTitle, 0, host::kBoxOk | host::kBoxIconExclamation);
        host::Terminate(hab);
        return kFailed;
    }
    BindHookEntryPoints(ed.hasSendMsgHook);

    const std::int16_t version = HOTDLLVERSION();
    if (!VersionAccepted(version)) {
        // The file the loader took, which may not be the one the user thinks of.
        WarningBox(Formatted(ed.versionError, ed.version, host::ModulePath(hmodHook).c_str(),
                             ed.version, version)
                       .c_str());
        return EndProcess(kFailed);
    }
    if (HOTKEYINSTALLED(kHookClaim) == 0) {
        // The library claims under its module name. A claim that cannot be
        // made at all is no second copy: say what stands in the way.
        const std::string problem = host::InstanceClaimProblem(ed.moduleName);
        // The user looking for the window finds it, and then hears why.
        if (problem.empty() && ed.raisesRunningCopy) host::RaiseInstanceWindow(ed.moduleName);
        if (problem.empty())
            WarningBox("You can load the Glimmet only once!");
        else
            WarningBox(("Glimmet cannot start: " + problem).c_str());
        return EndProcess(kFailed);
    }

    CreateHelp();

    hwndMain = host::LoadDialog(host::kDesktop, host::kDesktop, MAINWINDOWPROC, MainDialogOf(ed));
    if (hwndMain == host::kNoWindow) {
        WarningBox("Could not create the standard window!");
        HOTKEYINSTALLED(kHookRelease);
        return EndProcess(kFailed);
    }
    // A signal to end closes the window as the desktop's close does: a save
    // that runs is stopped as the user's Stop Saving stops it.
    // The save is told at once, not once the window comes to the close: a
    // busy window would let it write on meanwhile, and finish what was to stop.
    host::EndOnSignals([hwnd = hwndMain](int) {
        bStopSaving = 1;
        return host::PostMessage(hwnd, host::Msg::Close, 0, 0);
    });
    // The desktop lists the window by the title this gives it; there is no
    // entry to take away at the end.
    host::AddTaskListEntry(hwndMain, szCaption);
    if (ed.raisesRunningCopy) host::PublishInstanceWindow(ed.moduleName, hwndMain);
    EnablePanel(1, hwndMain);
    HOTKEYCODE(host::kVkPrintScreen);
    HOTWNDHANDLE(hwndMain.v);
    host::InstallInputHook(HOTINPUTHOOKPROC, hmodHook);
    // The earlier edition's library is given the send-message hook it exports,
    // whether or not it does anything with it: another build of the library may.
    if (ed.hasSendMsgHook) host::InstallSendMsgHook(HOTSENDMSGHOOKPROC, hmodHook);
    // "glimsnap --grab" asks through it as Print Screen would; without it a
    // --grab takes its grab itself, so the program goes on.
    // The channel closes before the window and its state go.
    const auto ask = [grabs =
                          &StateOf(hwndMain).grabs](std::shared_ptr<host::ChannelRequest> request) {
        grabs->Ask(std::move(request));
    };
    std::string problem;
    if (ed.takesGrabRequests && !host::OpenRequestChannel(ed.moduleName, ask, &problem))
        std::fprintf(stderr, "%s: no requests from --grab: %s\n", szCaption, problem.c_str());
    if (hwndHelp != host::kNoHelp) host::AssociateHelpInstance(hwndHelp, hwndMain);
    return 0;
}

void RunMessageLoop() {
    host::QueuedMsg message;
    while (host::GetMessage(&message))
        host::DispatchMessage(message);
}

int ShutDown() {
    // The quit message may end the loop while a save still runs.
    StopSaveWorker();
    DestroyCaptureBitmap();
    if (hwndHelp != host::kNoHelp) {
        host::DestroyHelpInstance(hwndHelp);
        hwndHelp = host::kNoHelp;
    }
    host::CloseRequestChannel();
    if (hwndMain != host::kNoWindow) StateOf(hwndMain).grabs.DropAsked();
    if (CurrentEdition().hasSendMsgHook) host::ReleaseSendMsgHook(HOTSENDMSGHOOKPROC, hmodHook);
    host::ReleaseInputHook(HOTINPUTHOOKPROC, hmodHook);
    HOTKEYCODE(0);
    HOTWNDHANDLE(host::kNoWindow.v);
    HOTKEYINSTALLED(kHookRelease);
    host::DestroyWindow(hwndMain);
    hwndMain = host::kNoWindow;
    return EndProcess(0);
}
