// Wake-ups racing sleepers, with real threads: every post of the semaphore is
// taken by a waiter that is just going to sleep; a timer armed from another
// thread while the queue's worker goes to sleep (on an empty queue, or on a far
// entry) always fires; and a worker that ends while a post to its semaphore is
// still on its way does not leave that post touching a semaphore that is gone
// (the sanitizer builds see it if it did). The allocator lock: a thread asleep
// on it gets it when the holder lets go, and it excludes under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/str_block.h"
#include "runtime/timeout.h"
#include "tests/runtime/queue_worker.h"

namespace wakeup_race_cases {

// Bounds every wait of these tests: a lost wake-up ends the test as a
// failure instead of hanging it.
const int lost_after_ms = 20000;

// Two threads hand a token back and forth through two semaphores; each side
// sleeps as soon as it has posted, so most posts race a waiter on its way to
// sleep. ms is the wait each side uses (-1: untimed; a short one: the waiter
// often times out and waits again, so posts also race the end of a wait).
struct ping_pong_case {
    const char* name;
    int wait_ms;
};

const ping_pong_case ping_pong_cases[] = {
    {"untimed waits", -1},
    {"long timed waits", lost_after_ms},
    {"waits that time out and start again", 1},
};

int wait_for_post(semaphore& s, int ms)
{
    if (ms < 0)
        return s.wait();
    // A wait that times out is not a lost wake-up: the token may still be on
    // its way; it is lost only when nothing came within the bound.
    int waited = 0;
    for (;;) {
        int r = s.wait(ms);
        if (r != 1)
            return r;
        waited += ms;
        if (waited >= lost_after_ms)
            return 1;
    }
}

TEST(wakeup_race, every_semaphore_post_reaches_a_waiter_on_its_way_to_sleep)
{
    mutexes_disabled = false;
    const int rounds = 20000;
    for (const ping_pong_case& c : ping_pong_cases) {
        semaphore to_b, to_a;
        std::atomic<int> b_took{0};
        std::atomic<bool> b_lost{false};
        std::thread b([&] {
            for (int i = 0; i < rounds; i++) {
                if (wait_for_post(to_b, c.wait_ms) != 2) {
                    b_lost = true;
                    to_a.post();
                    return;
                }
                b_took++;
                to_a.post();
            }
        });
        int a_took = 0;
        for (int i = 0; i < rounds && !b_lost; i++) {
            to_b.post();
            if (wait_for_post(to_a, c.wait_ms) != 2)
                break;
            a_took++;
        }
        b.join();
        EXPECT_FALSE(b_lost.load()) << c.name;
        EXPECT_EQ(a_took, rounds) << c.name;
        EXPECT_EQ(b_took.load(), rounds) << c.name;
        EXPECT_EQ(to_a.pending(), 0) << c.name;
        EXPECT_EQ(to_b.pending(), 0) << c.name;
    }
}

// ------------------------------------------------ timers and the worker

semaphore job_ran;
std::atomic<int> job_runs{0};

void note_run(int)
{
    job_runs++;
    job_ran.post();
}

// The poster arms a job due at once, waits until it ran, and arms the next:
// each arming finds the queue_worker just back from the previous job and on its way
// to sleep. A far entry makes the queue_worker's sleep a timed one; without it the
// sleep is untimed and only the post can end it. Delay 1 ms: the job is not
// the first at once but becomes due while the queue_worker sleeps on a far entry.
struct arming_case {
    const char* name;
    bool far_entry;
    int delay_ms;
};

const arming_case arming_cases[] = {
    {"empty queue, due at once", false, 0},
    {"far entry, due at once", true, 0},
    {"far entry, due in 1 ms", true, 1},
};

TEST(wakeup_race, a_job_armed_while_the_worker_goes_to_sleep_runs)
{
    mutexes_disabled = false;
    for (const arming_case& c : arming_cases) {
        const int rounds = c.delay_ms ? 500 : 5000;
        timeout_queue q;
        timeout far, job;
        if (c.far_entry)
            far.set(&q, rtimestamp::from_seconds(3600), callback());
        job_runs = 0;
        queue_worker w(q);
        int ran = 0;
        for (int i = 0; i < rounds; i++) {
            job.set(&q, rtimestamp::from_ms(c.delay_ms), callback(&note_run, i));
            if (job_ran.wait(lost_after_ms) != 2)
                break;
            ran++;
        }
        w.finish();
        far.cancel();
        EXPECT_EQ(ran, rounds) << c.name;
        EXPECT_EQ(job_runs.load(), rounds) << c.name;
    }
}

// Many threads arm jobs due at once while the queue_worker keeps going to sleep and
// waking: every job runs exactly once.
std::unique_ptr<std::atomic<int>[]> runs_of;
semaphore all_ran;
std::atomic<int> left_to_run{0};

void count_run(int n)
{
    runs_of[(size_t)n]++;
    if (--left_to_run == 0)
        all_ran.post();
}

TEST(wakeup_race, jobs_armed_by_many_threads_at_once_all_run_once)
{
    mutexes_disabled = false;
    const int threads = 4, per_thread = 2000, total = threads * per_thread;
    runs_of.reset(new std::atomic<int>[(size_t)total]);
    for (int i = 0; i < total; i++)
        runs_of[(size_t)i] = 0;
    left_to_run = total;
    timeout_queue q;
    std::vector<timeout> jobs((size_t)total);
    queue_worker w(q);
    std::vector<std::thread> armers;
    for (int t = 0; t < threads; t++)
        armers.emplace_back([&, t] {
            for (int k = 0; k < per_thread; k++) {
                int i = t * per_thread + k;
                jobs[(size_t)i].set(&q, rtimestamp(), callback(&count_run, i));
                if (k % 16 == 0)
                    std::this_thread::yield();   // lets the queue_worker empty the queue and sleep
            }
        });
    for (auto& a : armers)
        a.join();
    EXPECT_EQ(all_ran.wait(lost_after_ms), 2);
    w.finish();
    int wrong = 0;
    for (int i = 0; i < total; i++)
        wrong += runs_of[(size_t)i].load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(q.entries.empty());
}

// A queue_worker stops while other threads keep arming jobs in front: its
// semaphore (on its stack) goes when serve_timeout_queue returns, and a post
// taken under the timer lock just before it detached must be done by then.
// Under the address sanitizer a late post is a use after its scope.
TEST(wakeup_race, a_worker_that_ends_is_not_posted_afterwards)
{
    mutexes_disabled = false;
    for (int round = 0; round < 200; round++) {
        timeout_queue q;
        std::atomic<bool> arming{true};
        std::vector<timeout> jobs(64);
        queue_worker w(q);
        std::thread armer([&] {
            for (unsigned i = 0; arming.load(); i++)
                jobs[i % jobs.size()].set(&q, rtimestamp(), callback());
        });
        std::this_thread::yield();
        w.finish();
        arming = false;
        armer.join();
        EXPECT_EQ(q.posts_in_flight.load(), 0);
        EXPECT_EQ(q.waiter, nullptr);
        for (timeout& j : jobs)
            j.cancel();
    }
}

// ------------------------------------------------ the allocator lock

TEST(wakeup_race, a_thread_asleep_on_the_allocator_lock_gets_it_when_it_is_released)
{
    mutexes_disabled = false;
    for (int round = 0; round < 20; round++) {
        std::atomic<bool> got{false};
        std::atomic<bool> go{false};
        semaphore done;
        // Made before the lock is taken: starting a thread allocates.
        std::thread other([&] {
            while (!go.load())
                std::this_thread::yield();
            str_lock();
            got = true;
            str_unlock();
            done.post();
        });
        str_lock();
        go = true;
        // Long enough for the other thread to give up spinning and sleep
        // in most rounds; the checks do not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 ? 5 : 0));
        EXPECT_FALSE(got.load());
        str_unlock();
        EXPECT_EQ(done.wait(lost_after_ms), 2);
        other.join();
        EXPECT_TRUE(got.load());
    }
}

TEST(wakeup_race, the_allocator_lock_excludes_under_contention)
{
    mutexes_disabled = false;
    const int threads = 4, per_thread = 200000;
    long counter = 0;     // changed only under the lock
    std::vector<std::thread> all;
    for (int t = 0; t < threads; t++)
        all.emplace_back([&] {
            for (int i = 0; i < per_thread; i++) {
                str_lock();
                long seen = counter;
                if (i % 1000 == 0)
                    std::this_thread::yield();   // a holder that is switched out: the others sleep
                counter = seen + 1;
                str_unlock();
            }
        });
    for (auto& t : all)
        t.join();
    EXPECT_EQ(counter, (long)threads * per_thread);
}

} // namespace wakeup_race_cases
