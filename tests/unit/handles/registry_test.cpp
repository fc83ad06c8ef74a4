// Handles that the host numbers in tables: a handle kept past its object's
// end reaches nothing (the sanitizer build sees a stray one).
#include "host/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ThreadHandle, NamesItsThreadUntilItIsWaitedFor) {
    std::atomic<bool> go{false};
    const host::Htid t = host::StartThread(
        [](void* arg) {
            while (!static_cast<std::atomic<bool>*>(arg)->load())
                std::this_thread::yield();
        },
        &go, 0);
    ASSERT_NE(t, host::kNoThread);
    EXPECT_TRUE(host::ThreadRunning(t));
    go = true;
    host::WaitThread(t);
    EXPECT_FALSE(host::ThreadRunning(t));
    host::WaitThread(t); // already waited for: returns at once
    EXPECT_FALSE(host::ThreadRunning(host::kNoThread));
    host::WaitThread(host::kNoThread);

    const host::Htid next = host::StartThread([](void*) {}, nullptr, 0);
    ASSERT_NE(next, host::kNoThread);
    EXPECT_NE(next, t) << "a new thread took the handle of one that ended";
    host::WaitThread(next);
    EXPECT_EQ(host::StartThread(nullptr, nullptr, 0), host::kNoThread);
}

} // namespace
