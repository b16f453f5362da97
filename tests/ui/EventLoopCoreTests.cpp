/*
 * Tests EventLoopCore's posted tasks and timers, with every time supplied by the test so that no
 * test waits on a real clock. Post reports whether the loop needs waking. RunPosted runs only the
 * tasks already queued and returns how many ran. Timers are driven through NextDue, NextTimeout,
 * FireNextDue and FireDueTimers.
 */
#include "platform/EventLoopCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace malvory {
namespace {

using namespace std::chrono_literals;
using TimePoint = EventLoopCore::TimePoint;

TEST(EventLoopCore, PostedTasksRunInOrderAndTheirOwnWaitForTheNextTurn)
{
    EventLoopCore core;
    std::string ran;
    // Task a posts c while it runs. The first RunPosted runs only a and b, so c waits for the
    // second turn.
    EXPECT_TRUE(core.Post([&] {
        ran += 'a';
        core.Post([&] { ran += 'c'; });
    })) << "the first task wakes the loop";
    EXPECT_FALSE(core.Post([&] { ran += 'b'; })) << "the loop is awake already";
    EXPECT_EQ(core.RunPosted(), 2u);
    EXPECT_EQ(ran, "ab");
    EXPECT_EQ(core.RunPosted(), 1u);
    EXPECT_EQ(ran, "abc");
    EXPECT_EQ(core.RunPosted(), 0u);
    // Once the queue has drained, the next post must wake the loop again. DropPosted then discards
    // that task without running it.
    EXPECT_TRUE(core.Post([] {})) << "an empty queue needs waking again";
    core.DropPosted();
    EXPECT_EQ(core.RunPosted(), 0u);
}

// Workers post while the loop runs; each worker's tasks arrive whole and in its order.
TEST(EventLoopCore, TasksPostedFromWorkersAllArriveInEachWorkersOrder)
{
    constexpr int kWorkers = 4;
    constexpr int kTasks = 2000;
    EventLoopCore core;
    std::vector<std::vector<int>> seen(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&core, &seen, w] {
            for (int i = 0; i < kTasks; ++i)
                core.Post([&seen, w, i] { seen[w].push_back(i); });
        });
    std::size_t ran = 0;
    // The loop keeps running turns until every task has arrived, while the workers are still
    // posting.
    while (ran < kWorkers * kTasks)
        ran += core.RunPosted();
    for (auto& worker : workers)
        worker.join();
    // After the joins nothing more can arrive.
    EXPECT_EQ(core.RunPosted(), 0u);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(seen[w].size(), static_cast<std::size_t>(kTasks));
        // Each worker's tasks must come in the order it posted them, even though the workers
        // interleave.
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[w][i], i);
    }
}

// Timers tick earliest first, the first started among those due together, once per call each; the next tick
// falls a period after the time of the call.
TEST(EventLoopCore, DueTimersTickEarliestFirstAndOnceEach)
{
    const TimePoint start{};
    EventLoopCore core;
    std::string ticks;
    core.StartTimer(
        30ms, [&] { ticks += 'a'; }, start);
    core.StartTimer(
        20ms, [&] { ticks += 'b'; }, start);
    core.StartTimer(
        20ms, [&] { ticks += 'c'; }, start);
    // b and c, both due at 20ms, come before a at 30ms.
    EXPECT_EQ(core.NextDue(), start + 20ms);
    EXPECT_FALSE(core.FireNextDue(start + 19ms));

    const TimePoint late = start + 45ms;
    // At 45ms all three are due. Each ticks once: b before c by start order, and a last. Each next
    // tick is then set a period after 45ms, at 65ms for b and c and 75ms for a.
    core.FireDueTimers(late);
    EXPECT_EQ(ticks, "bca");
    EXPECT_EQ(core.NextDue(), late + 20ms);
    EXPECT_FALSE(core.FireNextDue(late + 19ms));
    // At 65ms only b fires, the first started of the two timers due then.
    EXPECT_TRUE(core.FireNextDue(late + 20ms));
    EXPECT_EQ(ticks, "bcab");
}

TEST(EventLoopCore, ATickMayStopItsOwnTimerOrStartAnother)
{
    const TimePoint start{};
    EventLoopCore core;
    int ticks = 0;
    // The lambda captures self by reference, so the tick reads the id assigned after StartTimer
    // returns.
    EventLoop::TimerId self = 0;
    self = core.StartTimer(
        10ms,
        [&] {
            ++ticks;
            EXPECT_TRUE(core.StopTimer(self));
            // The new timer is based at 10ms, so it is due at 15ms.
            core.StartTimer(
                5ms, [&] { ticks += 100; }, start + 10ms);
        },
        start);
    EXPECT_TRUE(core.FireNextDue(start + 10ms));
    // Only the timer started inside the tick remains.
    EXPECT_EQ(core.TimerCount(), 1u);
    EXPECT_FALSE(core.StopTimer(self)) << "stopped already";
    EXPECT_TRUE(core.FireNextDue(start + 15ms));
    EXPECT_EQ(ticks, 101);
    // StopTimers removes every timer, so nothing is due.
    core.StopTimers();
    EXPECT_EQ(core.NextDue(), std::nullopt);
}

TEST(EventLoopCore, NextTimeoutIsRoundedUpAndNeverNegative)
{
    struct Row {
        std::chrono::microseconds sinceStart;
        std::optional<std::chrono::milliseconds> timeout;
    };
    // The time left until 10ms is rounded up to whole milliseconds: 2.3ms left gives 3 and 0.999ms
    // gives 1. A timer that is due or overdue gives 0, never a negative wait.
    const Row rows[] = {
        {0us, 10ms}, {7700us, 3ms}, {9001us, 1ms}, {10000us, 0ms}, {25000us, 0ms},
    };
    const TimePoint start{};
    EventLoopCore core;
    EXPECT_EQ(core.NextTimeout(start), std::nullopt) << "no timer: wait for anything else";
    core.StartTimer(
        10ms, [] {}, start);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sinceStart.count());
        EXPECT_EQ(core.NextTimeout(start + row.sinceStart), row.timeout);
    }
}

// A timer of no period would tick forever within one turn of the loop.
TEST(EventLoopCore, ATimerOfNoPeriodTicksOncePerTurn)
{
    const TimePoint start{};
    EventLoopCore core;
    int ticks = 0;
    core.StartTimer(
        0ms, [&] { ++ticks; }, start);
    // Each call ticks the zero-period timer once, even though it stays due, so two calls make two
    // ticks.
    for (const TimePoint now : {start + 1ms, start + 2ms})
        core.FireDueTimers(now);
    EXPECT_EQ(ticks, 2);
}

} // namespace
} // namespace malvory
