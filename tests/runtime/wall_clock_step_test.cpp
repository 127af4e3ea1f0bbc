// Timed waits measure their length on the monotonic clock: a step of the wall
// clock while a timer is pending must not move the timer.
//
// The test program's own clock_gettime stands in front of the C library's, so
// the wall clock this process reads can be put an hour ahead of the kernel's
// while a wait is set up. That is what a wait computed on the wall clock sees
// when the clock is stepped back by an hour just after it started: the kernel
// then reaches the deadline an hour late. Other clocks pass through unchanged.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "runtime/mutex.h"
#include "runtime/timeout.h"

namespace {

std::atomic<int64_t> wall_clock_ahead_s{0};

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept
{
    int rc = (int)syscall(SYS_clock_gettime, id, ts);
    if (rc == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE))
        ts->tv_sec += (time_t)wall_clock_ahead_s.load(std::memory_order_relaxed);
    return rc;
}

namespace {

const int step_s = 3600;
const int give_up_ms = 20000;   // far beyond the 50 ms waits, far below the step

// Holds the wall clock an hour ahead for one test.
struct wall_clock_stepped {
    wall_clock_stepped() { wall_clock_ahead_s = step_s; }
    ~wall_clock_stepped() { wall_clock_ahead_s = 0; }
};

// Waits in steps of 10 ms (relative sleeps, untouched by the wall clock) until
// flag is set or give_up_ms passed.
bool wait_for_flag(const std::atomic<bool>& flag)
{
    for (int waited = 0; waited < give_up_ms && !flag.load(); waited += 10) {
        timespec pause = {0, 10 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    return flag.load();
}

TEST(wall_clock_step, semaphore_time_out_ends_on_time)
{
    mutexes_disabled = false;
    semaphore s;
    std::atomic<bool> returned{false};
    int result = -1;
    wall_clock_stepped stepped;
    std::thread waiter([&] {
        result = s.wait(50);
        returned = true;
    });
    bool on_time = wait_for_flag(returned);
    if (!on_time)
        s.post();   // let the waiter go so the test can end
    waiter.join();
    EXPECT_TRUE(on_time) << "the wait followed the wall clock";
    EXPECT_EQ(result, 1);
}

std::atomic<bool> timer_fired{false};

void note_fired(int)
{
    timer_fired = true;
}

TEST(wall_clock_step, pending_timer_fires_on_time)
{
    mutexes_disabled = false;
    timer_fired = false;
    timeout_queue q;
    mutex big_lock;
    std::atomic<bool> stop{false};
    timeout timer, stopper;
    wall_clock_stepped stepped;
    timer.set(&q, rtimestamp::from_ms(50), callback(note_fired, 1));
    std::thread worker([&] { serve_timeout_queue(q, big_lock, &stop); });
    bool on_time = wait_for_flag(timer_fired);
    stop = true;
    stopper.set(&q, rtimestamp(), callback());   // ends a wait in progress
    worker.join();
    timer.cancel();
    stopper.cancel();
    EXPECT_TRUE(on_time) << "the timer queue waited on the wall clock";
}

}  // namespace
