// The lock type's counting and ALERT lines, and the semaphore's waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "runtime/log_alert.h"
#include "runtime/mutex.h"

namespace {

// Captures ALERT lines in a temporary file standing in for the open log file.
struct alert_capture {
    FILE* file;
    alert_capture() : file(tmpfile()) { log_alert_set_file(file); }
    ~alert_capture()
    {
        log_alert_set_file(nullptr);
        fclose(file);
    }
    std::string text()
    {
        fflush(file);
        rewind(file);
        std::string s;
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, file)) > 0)
            s.append(buf, n);
        fseek(file, 0, SEEK_END);
        return s;
    }
};

TEST(mutex_switch, inert_before_the_threads_start)
{
    bool saved = mutexes_disabled;
    mutexes_disabled = true;
    alert_capture alerts;
    mutex m;
    m.unlock();
    m.lock();
    m.lock();
    m.unlock();
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(alerts.text(), "");
    mutexes_disabled = saved;
}

TEST(mutex_nesting, nested_lock_is_reported_and_stays_held)
{
    mutexes_disabled = false;
    alert_capture alerts;
    mutex m;
    std::atomic<bool> other_has_it{false};
    m.lock();
    m.lock();
    EXPECT_EQ(m.count, 2);
    EXPECT_EQ(alerts.text(), "ALERT: Allocate Mutex\n");
    std::thread other([&] {
        m.lock();
        other_has_it = true;
        m.unlock();
    });
    m.unlock();
    EXPECT_EQ(alerts.text(), "ALERT: Allocate Mutex\nALERT: Release Mutex\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_has_it);   // still held once
    m.unlock();
    other.join();
    EXPECT_TRUE(other_has_it);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(alerts.text(), "ALERT: Allocate Mutex\nALERT: Release Mutex\n");
}

TEST(mutex_nesting, destroying_a_held_lock_is_reported)
{
    mutexes_disabled = false;
    alert_capture alerts;
    {
        mutex m;
        m.lock();
    }
    EXPECT_EQ(alerts.text(), "ALERT: Destroy Mutex\n");
}

TEST(mutex_nesting, no_open_log_file_writes_nothing)
{
    log_alert_set_file(nullptr);
    log_alert("nowhere to go");
    EXPECT_EQ(log_alert_file(), nullptr);
}

TEST(semaphore_waits, posts_are_counted)
{
    semaphore s;
    EXPECT_EQ(s.wait(0), 1);
    s.post();
    EXPECT_EQ(s.wait(0), 2);
    s.post();
    s.post();
    EXPECT_EQ(s.wait(), 2);
    EXPECT_EQ(s.wait(10), 2);
    EXPECT_EQ(s.wait(20), 1);   // the third wait finds nothing
}

TEST(semaphore_waits, timed_wait_wakes_on_post)
{
    mutexes_disabled = false;   // threads below allocate
    for (int ms : {-1, 5000}) {
        semaphore s;
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            s.post();
        });
        EXPECT_EQ(s.wait(ms), 2) << ms;
        poster.join();
    }
}

TEST(semaphore_waits, one_post_wakes_one_of_two_waiters)
{
    mutexes_disabled = false;
    semaphore s;
    std::atomic<int> woke{0};
    auto waiter = [&] {
        if (s.wait(2000) == 2)
            woke++;
    };
    std::thread a(waiter), b(waiter);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    s.post();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(woke.load(), 1);
    s.post();
    a.join();
    b.join();
    EXPECT_EQ(woke.load(), 2);
}

// A plain unlock and lock wins again before a blocked thread wakes; giving
// the turn lets that thread have the mutex first. give_turn waits at most
// 50 ms for the hand-over: on a loaded host the woken thread may not run in
// that time, and such a round is tried again.
TEST(mutex_turn, a_blocked_thread_gets_the_mutex_when_the_holder_gives_its_turn)
{
    mutexes_disabled = false;
    int other_got_it_at = -1;
    for (int round = 0; round < 20; round++) {
        mutex m;
        std::atomic<int> order{0};
        std::atomic<int> got_at{-1};
        m.lock();
        std::thread other([&] {
            m.lock();
            got_at = order.load();
            m.unlock();
        });
        while (m.waiting.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto given = std::chrono::steady_clock::now();
        m.give_turn();
        bool gave_up = std::chrono::steady_clock::now() - given >= std::chrono::milliseconds(50);
        order = 1;              // the holder's work after its turn
        m.unlock();
        other.join();
        EXPECT_EQ(m.count, 0);
        other_got_it_at = got_at.load();
        if (other_got_it_at == 0 || !gave_up)
            break;
    }
    EXPECT_EQ(other_got_it_at, 0);
}

TEST(mutex_turn, giving_the_turn_with_nobody_waiting_keeps_the_mutex)
{
    mutexes_disabled = false;
    mutex m;
    m.lock();
    m.give_turn();
    EXPECT_EQ(m.count, 1);
    std::atomic<bool> taken{false};
    std::thread other([&] { taken = pthread_mutex_trylock(&m.lock_) == 0; if (taken) pthread_mutex_unlock(&m.lock_); });
    other.join();
    EXPECT_FALSE(taken.load());
    m.unlock();
}

}  // namespace
