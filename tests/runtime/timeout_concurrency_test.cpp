// A worker thread serving a queue with the serving loop, and other threads arming
// and cancelling timers on it: firing in order and never before the due time,
// no lost wake-up when a timer is armed from another thread just after the
// worker read its wait, no firing delayed by the time the worker spent
// between reading its wait and sleeping, and no double or missing firing
// under contention.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "runtime/timeout.h"
#include "tests/runtime/queue_worker.h"

namespace {

semaphore all_fired;
std::vector<int64_t> due_of;           // due time (ns) of timer n, set before arming
std::vector<int64_t> fired_due;        // due times in firing order, worker thread only
int expected_firings;

void record_due(int n)
{
    fired_due.push_back(due_of[(size_t)n]);
    if ((int)fired_due.size() == expected_firings)
        all_fired.post();
}

TEST(timeout_concurrency, worker_fires_everything_in_due_order)
{
    timeout_queue q;
    const int count = 200;
    std::vector<timeout> timers((size_t)count);
    due_of.assign(count, 0);
    fired_due.clear();
    expected_firings = count;
    queue_worker w(q);
    std::mt19937 rng(7);
    // Armed under the worker's big lock, so none fires before all are queued
    // however slowly this thread runs.
    w.big_lock.lock();
    rtimestamp base = rtimestamp::now();
    for (int i = 0; i < count; i++) {
        rtimestamp due(base.ns + (int64_t)(rng() % 40) * 1000000);
        due_of[(size_t)i] = due.ns;
        timers[(size_t)i].set_at(&q, due, callback(&record_due, i));
    }
    w.big_lock.unlock();
    ASSERT_EQ(all_fired.wait(30000), 2);
    w.finish();
    ASSERT_EQ((int)fired_due.size(), count);
    for (size_t i = 1; i < fired_due.size(); i++)
        EXPECT_LE(fired_due[i - 1], fired_due[i]) << i;
    for (auto& t : timers)
        EXPECT_EQ(t.queue, nullptr);
}

// ------------------------------------------------ due times between milliseconds

struct firing {
    int n;
    int64_t ran_ns;
};
// Under firings_lock: the semaphore's timed wait is not one the thread
// sanitizer sees as ordering the worker's writes before the test's reads.
std::mutex firings_lock;
std::vector<firing> firings;
int firings_expected;

void record_firing(int n)
{
    std::lock_guard<std::mutex> hold(firings_lock);
    firings.push_back(firing{n, rtimestamp::now().ns});
    if ((int)firings.size() == firings_expected)
        all_fired.post();
}

// Due times that fall between whole milliseconds: every timer runs at or after
// its due time, never before (a wait rounded to whole milliseconds ran some up
// to half a millisecond early), and they run in due order, equal due times in
// order of arming. Armed under the worker's big lock, so all are queued before
// any runs; the worker meets them once by a wake-up (a later timer is its
// first at the start of a round) and otherwise by its own waits.
TEST(timeout_concurrency, timers_never_run_before_their_due_time_and_keep_their_order)
{
    const int64_t delays_us[] = {2300, 400, 1600, 100, 1600, 700, 3500, 2300, 0, 1100, 50, 2999};
    const int count = (int)(sizeof delays_us / sizeof delays_us[0]);
    timeout_queue q;
    std::vector<timeout> timers((size_t)count);
    timeout far;
    queue_worker w(q);
    for (int round = 0; round < 5; round++) {
        {
            std::lock_guard<std::mutex> hold(firings_lock);
            firings.clear();
            firings_expected = count;
        }
        far.set(&q, rtimestamp::from_seconds(3600), callback());
        w.big_lock.lock();
        rtimestamp base = rtimestamp::now();
        std::vector<int64_t> due((size_t)count);
        for (int i = 0; i < count; i++) {
            due[(size_t)i] = base.ns + delays_us[i] * 1000;
            timers[(size_t)i].set_at(&q, rtimestamp(due[(size_t)i]), callback(&record_firing, i));
        }
        w.big_lock.unlock();
        ASSERT_EQ(all_fired.wait(30000), 2) << round;
        std::vector<int> expected_order((size_t)count);
        for (int i = 0; i < count; i++)
            expected_order[(size_t)i] = i;
        std::stable_sort(expected_order.begin(), expected_order.end(),
                         [&](int a, int b) { return due[(size_t)a] < due[(size_t)b]; });
        std::lock_guard<std::mutex> hold(firings_lock);
        ASSERT_EQ((int)firings.size(), count) << round;
        for (int k = 0; k < count; k++) {
            const firing& f = firings[(size_t)k];
            EXPECT_EQ(f.n, expected_order[(size_t)k]) << "round " << round << " place " << k;
            EXPECT_GE(f.ran_ns, due[(size_t)f.n]) << "round " << round << ", " << delays_us[f.n] << " us ahead ran "
                                                  << (due[(size_t)f.n] - f.ran_ns) << " ns early";
        }
    }
    far.cancel();
    w.finish();
}

// ------------------------------------------------ the wake-up window

semaphore late_fired;
timeout* late_timer;
std::atomic<int> hook_calls{0};

void on_late(int) { late_fired.post(); }

// Runs in the worker after it has read its wait and before it sleeps: another
// thread arms a timer due at once, in front of whatever the worker waits for.
void arm_from_another_thread(timeout_queue* q)
{
    if (hook_calls++ != 0)
        return;
    std::thread other([q] { late_timer->set(q, rtimestamp(), callback(&on_late, 0)); });
    other.join();
}

void run_window_case(bool with_far_timer)
{
    timeout_queue q;
    timeout far, late;
    late_timer = &late;
    hook_calls = 0;
    if (with_far_timer)
        far.set(&q, rtimestamp::from_seconds(3600), callback());
    timeout_wait_test_seam = &arm_from_another_thread;
    queue_worker w(q);
    // Without the wake-up the worker would sleep an hour (or until the next post).
    EXPECT_EQ(late_fired.wait(20000), 2);
    w.finish();
    timeout_wait_test_seam = nullptr;    // only once the worker has ended: it reads the hook
    EXPECT_GE(hook_calls.load(), 1);
    EXPECT_EQ(late.queue, nullptr);
}

TEST(timeout_concurrency, timer_armed_in_the_wait_window_fires_at_once)
{
    run_window_case(true);
}

TEST(timeout_concurrency, timer_armed_in_the_wait_window_of_an_empty_queue_fires)
{
    run_window_case(false);
}

// Runs in the worker after it has read its wait and before it sleeps, the
// first time only: the worker is held there as if another thread had taken
// its CPU (one woken by the posts its big lock's release makes).
std::atomic<int> held_calls{0};
const int held_ms = 1200;
std::chrono::steady_clock::time_point hold_ended_at;   // read after held_fired

void hold_the_worker(timeout_queue*)
{
    if (held_calls++ == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(held_ms));
        hold_ended_at = std::chrono::steady_clock::now();
    }
}

std::chrono::steady_clock::time_point held_fired_at;
semaphore held_fired;

void on_held(int)
{
    held_fired_at = std::chrono::steady_clock::now();
    held_fired.post();
}

TEST(timeout_concurrency, a_worker_held_before_its_wait_still_fires_at_the_due_time)
{
    // Due 450 ms after arming (within the worker's own look); the worker
    // reads that, then is held 1.2 s. Its wait counts from the reading, so
    // the timer fires as the hold ends, not 450 ms after it. Counted from the
    // hold's measured end: on a loaded machine the sleep itself may end
    // hundreds of milliseconds late.
    timeout_queue q;
    timeout t;
    held_calls = 0;
    auto armed = std::chrono::steady_clock::now();
    t.set(&q, rtimestamp::from_ms(450), callback(&on_held, 0));
    timeout_wait_test_seam = &hold_the_worker;
    queue_worker w(q);
    ASSERT_EQ(held_fired.wait(20000), 2);
    w.finish();
    timeout_wait_test_seam = nullptr;    // only once the worker has ended: it reads the hook
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(held_fired_at - armed).count();
    auto after_hold = std::chrono::duration_cast<std::chrono::milliseconds>(held_fired_at - hold_ended_at).count();
    EXPECT_GE(ms, held_ms);
    EXPECT_GE(after_hold, 0);
    EXPECT_LT(after_hold, 250) << "the wait started its period again after the hold";
}

// ------------------------------------------------ the worker's own look

// A timer armed past the time the sleeping worker looks again by itself wakes
// nobody: the worker's wait ends by then, it reads the queue, and the timer
// runs at its due time, not before; behind a first entry an hour away too.
TEST(timeout_concurrency, timer_armed_past_the_workers_own_look_fires_at_its_due_time)
{
    const int64_t beyond_ms[] = {0, 150};
    for (bool with_far_timer : {false, true}) {
        for (int64_t beyond : beyond_ms) {
            timeout_queue q;
            timeout far, armed;
            if (with_far_timer)
                far.set(&q, rtimestamp::from_seconds(3600), callback());
            {
                std::lock_guard<std::mutex> hold(firings_lock);
                firings.clear();
                firings_expected = 1;
            }
            queue_worker w(q);
            w.big_lock.lock();          // the worker is waiting or about to
            int64_t due = rtimestamp::now().ns + timeout_look_again_ns + beyond * 1000000;
            armed.set_at(&q, rtimestamp(due), callback(&record_firing, 0));
            w.big_lock.unlock();
            EXPECT_EQ(all_fired.wait(20000), 2) << beyond << " ms beyond, far timer " << with_far_timer;
            {
                std::lock_guard<std::mutex> hold(firings_lock);
                ASSERT_EQ(firings.size(), 1u);
                EXPECT_GE(firings[0].ran_ns, due) << (due - firings[0].ran_ns) << " ns early";
            }
            far.cancel();
            w.finish();
        }
    }
}

// ------------------------------------------------ contention

std::unique_ptr<std::atomic<int>[]> fire_counts;

void count_firing(int n) { fire_counts[(size_t)n]++; }

TEST(timeout_concurrency, arming_and_cancelling_from_many_threads)
{
    timeout_queue q;
    const int threads = 4, per_thread = 300;
    const int total = threads * per_thread;
    fire_counts.reset(new std::atomic<int>[(size_t)total]);
    for (int i = 0; i < total; i++)
        fire_counts[(size_t)i] = 0;
    std::vector<timeout> timers((size_t)total);
    std::vector<char> cancelled((size_t)total, 0);
    std::vector<int> armings((size_t)total, 1);
    queue_worker w(q);
    std::vector<std::thread> armers;
    for (int t = 0; t < threads; t++) {
        armers.emplace_back([&, t] {
            std::mt19937 rng((unsigned)t + 1);
            for (int k = 0; k < per_thread; k++) {
                int i = t * per_thread + k;
                timeout& timer = timers[(size_t)i];
                timer.set(&q, rtimestamp::from_ms((int)(rng() % 5)), callback(&count_firing, i));
                if (rng() % 4 == 0) {
                    timer.cancel();
                    cancelled[(size_t)i] = 1;
                } else if (rng() % 4 == 0) {
                    // Re-armed: replaces the first arming unless that has fired already.
                    timer.set(&q, rtimestamp::from_ms((int)(rng() % 3)), callback(&count_firing, i));
                    armings[(size_t)i] = 2;
                }
            }
        });
    }
    for (auto& a : armers)
        a.join();
    // Every timer that was not cancelled fires; wait for that (bounded).
    bool done = false;
    for (int round = 0; round < 3000 && !done; round++) {
        done = true;
        for (int i = 0; i < total && done; i++)
            done = cancelled[(size_t)i] || fire_counts[(size_t)i] > 0;
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    w.finish();
    EXPECT_TRUE(done);
    for (int i = 0; i < total; i++) {
        // At most once per arming; a timer left armed fires.
        EXPECT_LE(fire_counts[(size_t)i].load(), armings[(size_t)i]) << i;
        if (!cancelled[(size_t)i]) {
            EXPECT_GE(fire_counts[(size_t)i].load(), 1) << i;
        }
    }
    EXPECT_TRUE(q.entries.empty());
}

} // namespace
