// MAINWINDOWPROC: the main window's initialisation, commands, menus, help
// errors, minimise and restore, painting and close.
#include "shell/window_state.h"

#include "capture/capture_bitmap.h"
#include "capture/progress.h"
#include "capture/save_worker.h"
#include "hook/messages.h"
#include "host/desktop.h"
#include "host/login_start.h"
#include "host/menu.h"
#include "host/msgbox.h"
#include "host/paint.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/choice_ids.h"
#include "settings/panel.h"
#include "settings/settings.h"
#include "shell/error_box.h"
#include "shell/window_grab.h"

#include <cstdio>
#include <cstring>
#include <string>

host::Hwnd hwndMain = host::kNoWindow;
host::Hhelp hwndHelp = host::kNoHelp;
char szCaption[kCaptionSize] = "";
const host::Picture* hptrIcon = nullptr;

namespace {

// createParam reaches the dialog as its display time: a pointer to milliseconds at the start, 0
// from the Help menu, where the box waits for the user. An edition without the dialog shows
// nothing.
void ShowProductInformation(host::Hwnd hwnd, host::MsgParam createParam) {
    const Edition& ed = CurrentEdition();
    if (ed.aboutDialog)
        host::ProcessDialog(host::kDesktop, hwnd, ABOUTDLGPROC, *ed.aboutDialog, createParam);
}

// The window menu loses its size and maximise entries and gains Grab and Stop.
void AdaptWindowMenu(host::Hwnd hwnd) {
    const host::Hmenu menu = host::WindowMenu(hwnd);
    if (menu == host::kNoMenu) return;
    host::DeleteMenuItem(menu, host::kWindowCmdSize);
    host::DeleteMenuItem(menu, host::kWindowCmdMaximise);
    host::AppendMenuSeparator(menu);
    host::AppendMenuItem(menu, kCmdGrab, "~Grab\t<PrintScreen>");
    host::AppendMenuItem(menu, kCmdStopSaving, "~Stop Grabbing");
}

void Initialise(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    if (hptrIcon) host::SetWindowIcon(hwnd, *hptrIcon);
    if (ed.mainMenu) host::LoadMenu(hwnd, *ed.mainMenu);
    AdaptWindowMenu(hwnd);

    ChooseCaptureDepth(
        static_cast<std::int16_t>(host::QuerySystemValue(host::SystemValue::ScreenWidth)),
        static_cast<std::int16_t>(host::QuerySystemValue(host::SystemValue::ScreenHeight)),
        CaptureSettings.b24Bit);
    if (ed.titleShowsDepth)
        std::strncat(szCaption, CaptureTitleSuffix(), kCaptionSize - 1 - std::strlen(szCaption));
    host::SetWindowText(hwnd, szCaption);

    host::SetEntryLimit(hwnd, kIdPath, 256);
    host::SetEntryLimit(hwnd, kIdName, 8);
    ShowSettings(hwnd);
    CreateCaptureBitmap();

    host::MinimiseWindow(hwnd);
    if (!CaptureSettings.bStartMin) host::RestoreWindow(hwnd);

    if (ed.savesPrintScreen) {
        StateOf(hwnd).lSavedPrintScreen = host::QuerySystemValue(host::SystemValue::PrintScreen);
        host::SetSystemValue(host::SystemValue::PrintScreen, 0);
    }
    if (ed.hasLogo && CaptureSettings.lLogoTime != 0)
        ShowProductInformation(hwnd, host::PointerParam(&CaptureSettings.lLogoTime));
    // Another binding of the key is not the host's to switch off. Told in a
    // notice that waits for nobody: Print Screen and Grab work while it is up.
    const std::string advice = ed.savesPrintScreen ? host::DesktopPrintScreenAdvice() : "";
    if (!advice.empty())
        host::LeaveMessageBox(host::kDesktop, host::kDesktop, advice.c_str(), szCaption, 0,
                              host::kBoxOk | host::kBoxMoveable | host::kBoxModeless);
}

// Without a help instance the commands do nothing; HelpError drops the instance when help runs out
// of memory.
void ShowHelp(std::uint16_t command) {
    if (hwndHelp == host::kNoHelp) return;
    switch (command) {
    case kCmdUsingHelp:
        host::DisplayHelpOnHelp(hwndHelp);
        break;
    case kCmdGeneralHelp:
        host::DisplayHelpPanel(hwndHelp, kPanelGeneral);
        break;
    case kCmdKeysHelp:
        host::DisplayHelpPanel(hwndHelp, kPanelKeys);
        break;
    case kCmdHelpContents:
        host::DisplayHelpContents(hwndHelp);
        break;
    case kCmdLicense:
        host::DisplayHelpPanel(hwndHelp, kPanelLicense);
        break;
    default:
        break;
    }
}

// A save that went wrong is told; the old profile stays as it was.
void SaveOptions(host::Hwnd hwnd) {
    SaveFailure failure;
    if (SaveSettings(&failure)) return;
    const std::string text =
        "The options could not be saved to " + failure.file + ": " + failure.reason;
    LeaveErrorBox(hwnd, text.c_str(), szCaption, 0);
}

// Takes effect at once, not with Save Options: the entry is the desktop's.
void ToggleStartAtLogin(host::Hwnd hwnd) {
    const host::LoginEntry* entry = CurrentEdition().loginEntry;
    if (!entry) return;
    std::string why;
    if (host::SetStartAtLogin(*entry, !host::StartsAtLogin(entry->id), &why)) return;
    const std::string text = "Start at login could not be changed: " + why;
    LeaveErrorBox(hwnd, text.c_str(), szCaption, 0);
}

void Command(host::Hwnd hwnd, std::uint16_t id) {
    Settings& s = CaptureSettings;
    switch (id) {
    case kCmdGrab:
        host::PostMessage(hwnd, GrabRequest, 0, 0);
        break;
    case kCmdStopSaving:
        // A count-down is stopped before anything is saved.
        if (!StateOf(hwnd).grabs.CancelCountDown()) bStopSaving = 1;
        break;
    case host::kCommandCancel:
        StateOf(hwnd).grabs.CancelCountDown(); // Esc in the window
        break;
    case kCmdExit:
        host::PostMessage(hwnd, host::Msg::Close, 0, 0);
        break;
    case kCmdDefaults:
        ResetToDefaults();
        ShowSettings(hwnd);
        EnablePanel(1, hwnd);
        break;
    case kCmdDither4x4:
    case kCmdDither6x6:
    case kCmdDither8x8:
        s.sDitherSize = ChoiceOfId<DitherSize>(id);
        break;
    case kCmdDiagonal:
    case kCmdDiamond:
    case kCmdCircle:
    case kCmdSquare:
        s.sDitherMatrix = ChoiceOfId<DitherPattern>(id);
        break;
    case kCmdPriorityLow:
    case kCmdPriorityNormal:
        s.iPriority = ChoiceOfId<Priority>(id);
        break;
    case kCmdSaveOptions:
        ReadPanel(hwnd);
        SaveOptions(hwnd);
        break;
    case kCmdLoadOptions:
        LoadSettings();
        ShowSettings(hwnd);
        EnablePanel(1, hwnd);
        break;
    case kCmdStartAtLogin:
        ToggleStartAtLogin(hwnd);
        break;
    case kCmdUsingHelp:
    case kCmdGeneralHelp:
    case kCmdKeysHelp:
    case kCmdHelpContents:
    case kCmdLicense:
        ShowHelp(id);
        break;
    case kCmdProductInfo:
        ShowProductInformation(hwnd, 0);
        break;
    default:
        break; // OK and Cancel from Enter and Esc among them: the window stays
    }
}

// Marks one entry of a group whose ids run without a gap from first to last. All marks are cleared
// first, so a chosen value outside the range, as a stored setting may give, leaves the group
// without a mark.
void CheckOnly(host::Hmenu menu, std::uint16_t first, std::uint16_t last, int chosen) {
    for (std::uint16_t id = first; id <= last; ++id)
        host::CheckMenuItem(menu, id, false);
    if (chosen >= first && chosen <= last)
        host::CheckMenuItem(menu, static_cast<std::uint16_t>(chosen), true);
}

void InitMenu(host::Hwnd hwnd, std::uint16_t pulldown, host::Hmenu menu) {
    const Settings& s = CaptureSettings;
    switch (pulldown) {
    case kMenuGrab:
    case host::kWindowMenuId:
        host::EnableMenuItem(menu, kCmdGrab, bReady == 1);
        host::EnableMenuItem(menu, kCmdStopSaving,
                             bReady != 1 || StateOf(hwnd).grabs.CountingDown());
        break;
    case kMenuPsegDither:
        CheckOnly(menu, kCmdDiagonal, kCmdSquare, StoredId(s.sDitherMatrix));
        CheckOnly(menu, kCmdDither4x4, kCmdDither8x8, StoredId(s.sDitherSize));
        break;
    case kMenuPriority:
        CheckOnly(menu, kCmdPriorityLow, kCmdPriorityNormal, StoredId(s.iPriority));
        break;
    case kMenuOptions:
        if (const host::LoginEntry* entry = CurrentEdition().loginEntry)
            host::CheckMenuItem(menu, kCmdStartAtLogin, host::StartsAtLogin(entry->id));
        break;
    case kMenuHelp: {
        const host::Hmenu bar = host::ActionBar(hwnd);
        for (std::uint16_t id = kCmdUsingHelp; id <= CurrentEdition().lastHelpItem; ++id)
            host::EnableMenuItem(bar, id, hwndHelp != host::kNoHelp);
        break;
    }
    default:
        break;
    }
}

// Left for the user: the window goes on serving Print Screen and --grab.
void HelpBox(const char* text) {
    host::LeaveMessageBox(host::kDesktop, host::kDesktop, text, szCaption, 1,
                          host::kBoxOk | host::kBoxMoveable);
}

// Out of memory ends help for the rest of the run: the instance is destroyed and the handle
// cleared, which turns off ShowHelp and greys the Help entries. Any other code is only reported in
// hexadecimal, 0x2001 as "Help Error 2001 Occurred", and help stays in use.
void HelpError(std::uint32_t code) {
    if (hwndHelp != host::kNoHelp && code == host::kHelpErrorOutOfMemory) {
        HelpBox("Help Terminated Due to Memory Error");
        host::DestroyHelpInstance(hwndHelp);
        hwndHelp = host::kNoHelp;
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Help Error %lx Occurred", static_cast<unsigned long>(code));
    HelpBox(text);
}

void MinMax(host::Hwnd hwnd, const host::FramePos& pos) {
    const Edition& ed = CurrentEdition();
    if (pos.state & host::kFrameMinimised) {
        ReadPanel(hwnd);
        StateOf(hwnd).bMinimized = 1;
    } else {
        StateOf(hwnd).bMinimized = 0;
    }
    // An iconified window shows no strip here; scaling it down to the icon
    // and back up in whole pels would lose most of its precision.
    const bool minimized = StateOf(hwnd).bMinimized != 0;
    if (bReady == 0 && !minimized) SaveProgress.Scale(pos.cx, pos.cy);
    if (ed.idSoundLabel) host::ShowItem(hwnd, ed.idSoundLabel, !minimized);
    if (ed.idMouseLabel) host::ShowItem(hwnd, ed.idMouseLabel, !minimized);
}

void Paint(host::Hwnd hwnd) {
    host::DefDialogProc(hwnd, host::Msg::Paint, 0, 0);
    const host::Hps hps = host::BeginPaint(hwnd);
    if (StateOf(hwnd).bMinimized) {
        host::Rect all;
        host::QueryWindowRect(hwnd, &all);
        host::FillRect(hps, all, host::QuerySystemColour(host::SystemColour::DesktopBackground));
        if (hptrIcon) host::DrawPicture(hps, *hptrIcon, {0, 0});
    }
    if (bReady == 0) SaveProgress.Paint(hps);
    host::EndPaint(hps);
}

// A save that still runs reads the capture bitmap: it is stopped and waited
// for before the bitmap goes.
void Close(host::Hwnd hwnd) {
    StopSaveWorker();
    DestroyCaptureBitmap();
    if (CurrentEdition().savesPrintScreen)
        host::SetSystemValue(host::SystemValue::PrintScreen, StateOf(hwnd).lSavedPrintScreen);
    host::PostMessage(hwnd, host::Msg::Quit, 0, 0);
}

// The key's flags are in the low word of mp1, its virtual key in the high word of mp2. Releases
// are left out, so that letting go of F3 does not ask for a second close.
bool IsF3Press(host::MsgParam mp1, host::MsgParam mp2) {
    const std::uint16_t flags = host::LowWord(mp1);
    return (flags & host::kCharVirtualKey) && !(flags & host::kCharKeyUp) &&
           host::HighWord(mp2) == host::kVkF3;
}

} // namespace

MainWindowState& StateOf(host::Hwnd hwndMain) {
    return static_cast<MainWindowState&>(PanelOf(hwndMain));
}

host::MsgResult MAINWINDOWPROC(host::Hwnd hwnd, std::uint32_t msg, host::MsgParam mp1,
                               host::MsgParam mp2) {
    switch (msg) {
    case host::Msg::InitDialog:
        host::SetWindowUser(hwnd, static_cast<PanelState*>(new MainWindowState(hwnd)));
        Initialise(hwnd);
        return 0;
    case host::Msg::Destroy:
        delete &StateOf(hwnd);
        host::SetWindowUser(hwnd, nullptr);
        return 0;
    case host::Msg::Command:
        Command(hwnd, host::LowWord(mp1));
        return 0;
    case host::Msg::InitMenu:
        InitMenu(hwnd, host::LowWord(mp1), host::ParamHandle<host::Hmenu>(mp2));
        return 0;
    case host::Msg::HelpError:
        HelpError(static_cast<std::uint32_t>(mp1));
        return 0;
    case host::Msg::MinMaxFrame: {
        if (const auto* pos = host::ParamPointer<const host::FramePos>(mp1)) MinMax(hwnd, *pos);
        return 0;
    }
    case host::Msg::Paint:
        Paint(hwnd);
        return 0;
    case host::Msg::Timer:
        if (host::LowWord(mp1) != kDelayTimer) return host::DefDialogProc(hwnd, msg, mp1, mp2);
        StateOf(hwnd).grabs.DelayTick();
        StateOf(hwnd).grabs.ServeAsked();
        return 0;
    case host::Msg::Close:
        Close(hwnd);
        return 0;
    case host::Msg::Char:
        if (IsF3Press(mp1, mp2)) {
            host::PostMessage(hwnd, host::Msg::Close, 0, 0);
            return 0;
        }
        return host::DefDialogProc(hwnd, msg, mp1, mp2);
    case host::Msg::VScroll:
        return PanelScroll(hwnd, mp1, mp2);
    case host::Msg::Control:
        return PanelControl(hwnd, mp1, mp2);
    default:
        if (msg == GrabRequest || msg == GrabReady || msg == GrabAsked || msg == SaveEnded) {
            GrabSession& grabs = StateOf(hwnd).grabs;
            if (msg == GrabRequest) grabs.Request();
            if (msg == GrabReady) grabs.Ready();
            // Each may leave the program ready for a request that waits.
            grabs.ServeAsked();
            return 0;
        }
        if (msg == SaveWorkerRequest) {
            HandleSaveWorkerRequest(hwnd, mp1);
            return 0;
        }
        return host::DefDialogProc(hwnd, msg, mp1, mp2);
    }
}
