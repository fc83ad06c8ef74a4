// A small dialog of every control kind, its menu and accelerators, and a
// procedure that records what it is sent.
#pragma once
#include "host/menu.h"
#include "host/qt/testing/testing.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace hosttest {

using namespace host;
namespace ht = host::testing;

enum : std::uint16_t {
    kName = 10,
    kNumber = 11,
    kNbr = 12,
    kRadioA = 20,
    kRadioB = 21,
    kRadioC = 22, // one group
    kRadioX = 30,
    kRadioY = 31, // another
    kBar = 40,
    kShown = 50,
    kOk = 60,
};

struct Seen {
    std::uint32_t msg;
    MsgParam mp1;
    MsgParam mp2;
    std::thread::id thread;
};

// Everything the procedure received, and answers it gives.
struct Recorder {
    std::vector<Seen> seen;
    // During a notification of this control, the procedure sets this text.
    std::uint16_t echoControl = 0;
    const char* echoWhen = "";
    const char* echoText = nullptr;
    // Scroll messages set the bar to this position.
    std::int16_t scrollTo = -1;
    bool handleCommands = true;   // false: commands go to default processing
    std::vector<FramePos> states; // what Msg::MinMaxFrame said
    bool wasMinimisedDuringRestore = false;

    std::vector<Seen> Of(std::uint32_t msg) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.msg == msg) out.push_back(s);
        return out;
    }
};

extern Recorder gRec;

MsgResult TestProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2);

extern const DialogTemplate kPanel; // modeless, with an action bar and window menu
extern const DialogTemplate kModal; // small modal dialog with a default button
extern const MenuTemplate kMenu;

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ht::StartOffscreen();
        ht::ClearBoxes();
        gRec = Recorder{};
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        ht::Pump();
    }
    Hwnd Open() {
        window_ = LoadDialog(kDesktop, kDesktop, TestProc, kPanel, 0);
        ht::Pump();
        gRec.seen.clear();
        return window_;
    }
    Hwnd window_ = kNoWindow;
};

} // namespace hosttest
