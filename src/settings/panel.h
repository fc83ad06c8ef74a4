// The settings panel: the controls of the main window that show and edit
// CaptureSettings.
#pragma once
#include "host/window.h"
#include <cstdint>

namespace host {
struct DialogTemplate;
struct HelpTable;
} // namespace host
struct Edition;

// Dialog 256 and help table 5000 of the edition as its window is made from
// them: its own tables with the check boxes and help items of the outputs it
// has. Made on first use, on the main thread.
const host::DialogTemplate& MainDialogOf(const Edition& edition);
const host::HelpTable& HelpTableOf(const Edition& edition);

// What the panel keeps of its own, in the window that holds it: the window's
// own pointer (host::WindowUser) points at it, made as the window is created.
struct PanelState {
    // Set just before the panel writes field 263, 281 or 292 itself, so that
    // the field's change notification knows the text came from the panel.
    std::uint32_t bIgnoreNbrChange = 0;
    std::uint32_t bIgnorePsegScaleChange = 0;
    std::uint32_t bIgnorePSScaleChange = 0;
    std::uint32_t bIgnoreDelayChange = 0;
};
PanelState& PanelOf(host::Hwnd hwnd);

// Copies CaptureSettings into the controls.
void ShowSettings(host::Hwnd hwnd);
// Takes path, name and number back into CaptureSettings and brings both scales into range.
void ReadPanel(host::Hwnd hwnd);
// Enables the controls (and the Options menu) that may be used now; e is 1 or 0.
void EnablePanel(std::uint32_t e, host::Hwnd hwnd);
// After a completed save: the next file number, shown in the number field and the name.
void AdvanceFileNumber(host::Hwnd hwnd);
// The number of CaptureSettings, set elsewhere, shown in the number field and the name.
void ShowFileNumber(host::Hwnd hwnd);
// Bring one scale into range and show it in its field and scroll bar.
void ShowPsegScale(host::Hwnd hwnd);
void ShowPSScale(host::Hwnd hwnd);
// The delay before a grab, brought into its range, in its field and bar (the
// main edition's panel; nothing where the edition has no delay field).
void ShowDelay(host::Hwnd hwnd);

// The main window hands these on: a control's notification and a vertical
// scroll bar's report. The results are the window procedure's.
host::MsgResult PanelControl(host::Hwnd hwnd, host::MsgParam mp1, host::MsgParam mp2);
host::MsgResult PanelScroll(host::Hwnd hwnd, host::MsgParam mp1, host::MsgParam mp2);
