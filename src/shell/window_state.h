// The state of the program's windows, shared by the start-up sequence and the
// window procedures.
#pragma once
#include "host/help.h"
#include "host/system.h"
#include "host/templates.h"
#include "host/window.h"
#include <cstdint>

inline constexpr int kCaptionSize = 64;

extern host::Hwnd hwndMain;            // the main window, dialog 256
extern host::Hhelp hwndHelp;           // the help instance; kNoHelp when absent
extern char szCaption[kCaptionSize];   // string 600, the product name
extern const host::Picture* hptrIcon;  // pointer 256
extern std::uint32_t bMinimized;       // 1 while the main window is minimised
extern std::int32_t lSavedPrintScreen; // the host's Print Screen switch as found at start
extern std::uint32_t bAboutTimer;      // 1 while the product information's timer runs

host::MsgResult MAINWINDOWPROC(host::Hwnd hwnd, std::uint32_t msg, host::MsgParam mp1,
                               host::MsgParam mp2);
host::MsgResult ABOUTDLGPROC(host::Hwnd hwnd, std::uint32_t msg, host::MsgParam mp1,
                             host::MsgParam mp2);
