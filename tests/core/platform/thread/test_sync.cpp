#include "platform/thread/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(ManualResetEvent, NamedEventsShareStateAndStaySetUntilReset)
{
    platform::ManualResetEvent first("TEST_EVENT_A", true);
    platform::ManualResetEvent second("TEST_EVENT_A", false);  // opens, keeps state
    EXPECT_TRUE(second.IsSet());
    first.Reset();
    EXPECT_FALSE(second.IsSet());
    EXPECT_FALSE(second.WaitFor(10ms));
    std::thread setter([&] { first.Set(); });
    second.Wait();
    setter.join();
    EXPECT_TRUE(first.WaitFor(0ms));  // manual reset: still set
}

TEST(ManualResetEvent, NameIsFreedWithTheLastHandle)
{
    {
        platform::ManualResetEvent event("TEST_EVENT_B", true);
    }
    platform::ManualResetEvent again("TEST_EVENT_B", false);
    EXPECT_FALSE(again.IsSet());
}

TEST(SemaphoreLock, ReleasedByAnotherThreadAndExcludesOthers)
{
    platform::SemaphoreLock lock;
    lock.Lock();
    EXPECT_FALSE(lock.TryLock());
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        lock.Lock();
        got = true;
    });
    // The waiter has reached Lock and is held there (or got through wrongly).
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (lock.Waiting() == 0 && !got.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(lock.Waiting(), 1u);
    EXPECT_FALSE(got.load());
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(got.load());
    std::thread other([&] { lock.Unlock(); });  // one-permit semaphore: any thread may release
    other.join();
    EXPECT_TRUE(lock.TryLock());
}
