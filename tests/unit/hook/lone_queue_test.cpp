// The one-shot's queue: messages in the order posted, a watched socket read
// while it waits, and no wait for ever where nothing can come.
#include "host/lone_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(LoneQueue, MessagesComeInOrderAndAnEmptyQueueWithNothingWatchedEnds) {
    host::QueuedMsg m;
    EXPECT_FALSE(host::GetLoneMessage(&m));
    for (std::uint32_t i = 1; i <= 3; ++i)
        host::PostLoneMessage(host::kNoWindow, 0x1000 + i, i, 0);
    for (std::uint32_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(host::GetLoneMessage(&m));
        EXPECT_EQ(m.msg, 0x1000 + i);
        EXPECT_EQ(m.mp1, i);
    }
    EXPECT_FALSE(host::GetLoneMessage(&m));
}

// A watch posts what it reads; a socket whose writer went ends the wait.
TEST(LoneQueue, AWatchedSocketIsReadWhileTheQueueWaits) {
    int fds[2];
    // Called before each wait too: the reader must not block.
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    {
        host::LoneWatch watch(fds[0], [&] {
            char c;
            if (::read(fds[0], &c, 1) == 1)
                host::PostLoneMessage(host::kNoWindow, 0x2000, static_cast<unsigned char>(c), 0);
        });
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_EQ(::write(fds[1], "x", 1), 1);
        });
        host::QueuedMsg m;
        ASSERT_TRUE(host::GetLoneMessage(&m));
        writer.join();
        EXPECT_EQ(m.msg, 0x2000u);
        EXPECT_EQ(m.mp1, static_cast<host::MsgParam>('x'));
        ::close(fds[1]);
        EXPECT_FALSE(host::GetLoneMessage(&m)) << "a hung-up socket must end the wait";
    }
    ::close(fds[0]);
    host::QueuedMsg m;
    EXPECT_FALSE(host::GetLoneMessage(&m)) << "a dropped watch is watched no more";
}

} // namespace
