// Queues: posting, sending across threads, the message loop, timers, dialogs.
#include "fixture.h"

#include <atomic>
#include <string>

namespace hosttest {
namespace {

constexpr std::uint32_t kPing = kAppMessageBase + 7;

TEST_F(HostTest, SendFromAnotherThreadRunsOnTheWindowsThreadWhileTheSenderWaits) {
    Hwnd w = Open();
    std::atomic<bool> done{false};
    std::string readBack;
    std::thread worker([&] {
        Hab hab = Initialize();
        Hmq hmq = CreateMessageQueue(hab);
        SendMessage(w, kPing, 5, 6);
        // control calls from the worker are carried over too, notification included
        SetItemText(w, kName, "WORKER");
        char buffer[16];
        GetItemText(w, kName, buffer, sizeof buffer);
        readBack = buffer;
        DestroyMessageQueue(hmq);
        Terminate(hab);
        done = true;
    });
    ASSERT_TRUE(ht::PumpUntil([&] { return done.load(); }));
    worker.join();
    auto pings = gRec.Of(kPing);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].mp1, 5u);
    EXPECT_EQ(pings[0].thread, std::this_thread::get_id());
    auto changes = gRec.Of(Msg::Control);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].thread, std::this_thread::get_id());
    EXPECT_EQ(readBack, "WORKER");
}

// A call carried over while the GUI thread is inside another carried-over call
// that runs a loop of its own (as a worker's message box does).
std::atomic<bool> gSecondDone{false};
std::atomic<bool> gFirstRunning{false};
MsgResult NestingProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (msg == kPing) {
        gFirstRunning = true;
        ht::PumpUntil([] { return gSecondDone.load(); });
        return 7;
    }
    return TestProc(window, msg, mp1, mp2);
}

TEST_F(HostTest, CallsFromTwoThreadsAreServedWhileOneOfThemRunsALoop) {
    window_ = LoadDialog(kDesktop, kDesktop, NestingProc, kPanel, 0);
    gSecondDone = false;
    gFirstRunning = false;
    std::atomic<bool> firstDone{false};
    MsgResult first = 0;
    std::thread a([&] {
        first = SendMessage(window_, kPing, 0, 0);
        firstDone = true;
    });
    std::thread b([&] {
        // waits until a's call is running on the GUI thread
        while (!gFirstRunning)
            std::this_thread::yield();
        SetItemText(window_, kName, "FROM B");
        gSecondDone = true;
    });
    ASSERT_TRUE(ht::PumpUntil([&] { return firstDone.load(); }));
    a.join();
    b.join();
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(ht::TextOf(window_, kName), "FROM B");
}

// A queue's handle names it until it is destroyed or its thread ends; a
// handle kept past that reaches no queue (the sanitizer build sees a stray one).
TEST_F(HostTest, AQueueHandleLastsAsLongAsItsQueue) {
    EXPECT_EQ(CreateMessageQueue(kNoAnchor), kNoQueue);
    Hmq first = kNoQueue, second = kNoQueue;
    bool same = false, emptied = false;
    std::thread worker([&] {
        const Hab hab = Initialize();
        first = CreateMessageQueue(hab);
        same = CreateMessageQueue(hab) == first;
        PostMessage(kNoWindow, kPing, 1, 0);
        DestroyMessageQueue(first);
        QueuedMsg m;
        emptied = !PeekMessage(&m);
        DestroyMessageQueue(first); // already gone: nothing happens
        second = CreateMessageQueue(hab);
        PostMessage(kNoWindow, kPing, 2, 0);
    });
    worker.join();
    EXPECT_NE(first, kNoQueue);
    EXPECT_TRUE(same);
    EXPECT_TRUE(emptied);
    EXPECT_NE(second, kNoQueue);
    EXPECT_NE(second, first);
    const Hmq own = CreateMessageQueue(Initialize());
    PostMessage(kNoWindow, kPing, 3, 0);
    DestroyMessageQueue(second); // its thread has ended: nothing to reach
    QueuedMsg m;
    ASSERT_TRUE(PeekMessage(&m)) << "another thread's stale handle emptied this queue";
    EXPECT_EQ(m.mp1, 3u);
    EXPECT_NE(own, second);
}

TEST_F(HostTest, PostedMessagesArriveInOrderThroughTheLoop) {
    Hwnd w = Open();
    std::thread worker([&] {
        for (MsgParam i = 1; i <= 3; ++i)
            PostMessage(w, kPing, i, 0);
        PostMessage(w, Msg::Quit, 0, 0);
    });
    worker.join();
    std::vector<MsgParam> order;
    QueuedMsg m;
    while (GetMessage(&m)) {
        if (m.msg == kPing) order.push_back(m.mp1);
        DispatchMessage(m);
    }
    EXPECT_EQ(order, (std::vector<MsgParam>{1, 2, 3}));
    EXPECT_EQ(gRec.Of(kPing).size(), 3u);
    const Hwnd gone = LoadDialog(kDesktop, kDesktop, TestProc, kPanel, 0);
    ASSERT_TRUE(gone);
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessage(gone, kPing, 0, 0));               // no such window any more
    EXPECT_TRUE(PostMessage(kDesktop, Msg::Button1Down, 0, 0)); // accepted and dropped
}

TEST_F(HostTest, TimerFiresUntilStopped) {
    Hwnd w = Open();
    ASSERT_TRUE(StartTimer(w, 3, 5));
    ASSERT_TRUE(ht::PumpUntil([] { return gRec.Of(Msg::Timer).size() >= 2; }));
    for (const Seen& s : gRec.Of(Msg::Timer))
        EXPECT_EQ(LowWord(s.mp1), 3);
    ASSERT_TRUE(StopTimer(w, 3));
    std::size_t fired = gRec.Of(Msg::Timer).size();
    for (int i = 0; i < 5; ++i)
        ht::PumpRound();
    EXPECT_EQ(gRec.Of(Msg::Timer).size(), fired);
    EXPECT_FALSE(StopTimer(w, 3));
}

// A modal dialog: the creation parameter reaches the initialisation, Enter
// presses the default button, Esc cancels.
MsgResult ModalProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (msg == Msg::InitDialog) {
        gRec.seen.push_back(Seen{msg, mp1, mp2, std::this_thread::get_id()});
        // the test's answer comes after the dialog is up
        PostMessage(window, kPing, 0, 0);
        return 0;
    }
    if (msg == kPing) {
        ht::UserKey(window, static_cast<VirtualKey>(gRec.scrollTo));
        return 0;
    }
    return DefDialogProc(window, msg, mp1, mp2);
}

TEST_F(HostTest, ModalDialogEndsByEnterOnTheDefaultButtonOrByEsc) {
    struct Row {
        VirtualKey key;
        MsgResult result;
    } rows[] = {{kVkNewline, kOk}, {kVkEnter, kOk}, {kVkEsc, kCommandCancel}};
    for (const Row& r : rows) {
        gRec = Recorder{};
        gRec.scrollTo = r.key;
        int value = 42;
        MsgResult result =
            ProcessDialog(kDesktop, kDesktop, ModalProc, kModal, PointerParam(&value));
        EXPECT_EQ(result, r.result);
        auto init = gRec.Of(Msg::InitDialog);
        ASSERT_EQ(init.size(), 1u);
        EXPECT_EQ(*ParamPointer<int>(init[0].mp1), 42);
    }
}

TEST_F(HostTest, EnterAndEscInAModelessDialogOnlyProduceCommands) {
    Hwnd w = Open();
    ShowWindow(w, true);
    SetFocus(WindowFromId(w, kName));
    ht::UserKey(w, kVkNewline);
    ht::UserKey(w, kVkEsc);
    gRec.handleCommands = false; // even default processing keeps a modeless dialog
    ht::UserKey(w, kVkEsc);
    std::vector<std::uint16_t> commands;
    for (const Seen& s : gRec.Of(Msg::Command))
        commands.push_back(LowWord(s.mp1));
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{kCommandOk, kCommandCancel, kCommandCancel}));
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsWindowVisible(w));
    // the procedure saw the keys themselves, as virtual keys going down and up
    bool escDown = false, escUp = false;
    for (const Seen& s : gRec.Of(Msg::Char)) {
        if (HighWord(s.mp2) != kVkEsc || !(LowWord(s.mp1) & kCharVirtualKey)) continue;
        (LowWord(s.mp1) & kCharKeyUp ? escUp : escDown) = true;
    }
    EXPECT_TRUE(escDown);
    EXPECT_TRUE(escUp);
}

TEST_F(HostTest, MinimiseAndRestoreNotifyWithTheNewStateFirst) {
    Hwnd w = Open();
    ASSERT_TRUE(MinimiseWindow(w));
    ASSERT_TRUE(RestoreWindow(w));
    ASSERT_EQ(gRec.states.size(), 2u);
    EXPECT_EQ(gRec.states[0].state, kFrameMinimised);
    EXPECT_EQ(gRec.states[1].state, kFrameRestored);
    EXPECT_TRUE(gRec.wasMinimisedDuringRestore); // told before the state changes
    Rect client;
    QueryWindowRect(w, &client);
    EXPECT_EQ(gRec.states[1].cx, client.right);
    EXPECT_EQ(gRec.states[1].cy, client.top);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsWindowMinimised(w));
}

// Minimised (and restored, or not) while it is being created, as a main
// window does in its initialisation.
bool gRestoreInInit = false;
MsgResult MinimisingProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (msg == Msg::InitDialog) {
        MinimiseWindow(window);
        if (gRestoreInInit) RestoreWindow(window);
        return 0;
    }
    if (msg == Msg::MinMaxFrame) gRec.states.push_back(*ParamPointer<const FramePos>(mp1));
    return DefDialogProc(window, msg, mp1, mp2);
}

TEST_F(HostTest, FrameMinimisedDuringCreationStaysSoOrIsShownRestored) {
    for (bool restore : {false, true}) {
        gRec = Recorder{};
        gRestoreInInit = restore;
        window_ = LoadDialog(kDesktop, kDesktop, MinimisingProc, kPanel, 0);
        ht::Pump();
        EXPECT_EQ(gRec.states.size(), restore ? 2u : 1u);
        EXPECT_EQ(IsWindowMinimised(window_), !restore);
        EXPECT_TRUE(IsWindowVisible(window_)); // as an icon, or restored
        DestroyWindow(window_);
        window_ = kNoWindow;
    }
}

} // namespace
} // namespace hosttest
