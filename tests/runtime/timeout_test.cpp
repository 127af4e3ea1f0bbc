// Timers on a queue driven by hand (time_to_next, first_id, fire_next,
// fire_first_if_due): order of
// firing, re-arming, cancelling, copies, the wake-up rule and remaining_seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/timeout.h"

namespace {

std::vector<int> fired;          // the n of every callback that ran, in order
timeout* slots[8];               // timers the callbacks below act on, by n
timeout_queue* rearm_queue;      // where rearm_self arms again

void record(int n) { fired.push_back(n); }

void rearm_self(int n)
{
    fired.push_back(n);
    if (fired.size() < 3)
        slots[n]->set(rearm_queue, rtimestamp::from_seconds(5), callback(&rearm_self, n));
}

void destroy_self(int n)
{
    fired.push_back(n);
    delete slots[n];
    slots[n] = nullptr;
}

// Fires every entry of the queue, first to last.
void drain(timeout_queue& q)
{
    while (q.first_id() != 0)
        q.fire_next();
}

rtimestamp at_ms(int ms)
{
    return rtimestamp::from_ms(ms);
}

TEST(timeout_order, by_due_time_then_by_arming)
{
    timeout_queue q;
    timeout t[4];
    fired.clear();
    t[0].set_at(&q, at_ms(3000), callback(&record, 0));
    t[1].set_at(&q, at_ms(1000), callback(&record, 1));
    t[2].set_at(&q, at_ms(2000), callback(&record, 2));
    t[3].set_at(&q, at_ms(2000), callback(&record, 3));
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 0}));
    for (auto& timer : t)
        EXPECT_EQ(timer.queue, nullptr);
}

TEST(timeout_order, rearming_to_the_same_due_time_goes_behind)
{
    timeout_queue q;
    timeout a, b;
    fired.clear();
    a.set_at(&q, at_ms(500), callback(&record, 1));
    b.set_at(&q, at_ms(500), callback(&record, 2));
    a.set_at(&q, at_ms(500), callback(&record, 1));
    EXPECT_EQ(q.entries.size(), 2u);
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

// An armed timer armed again: its one entry moves, with the new callback, to
// its new place among the others (behind those of the same due time), on its
// queue or another; it fires once, there, and nothing of it stays behind.
struct rearm_row {
    const char* name;
    int due_ms;          // the new due time of timer 9 (armed at 2000 first)
    bool other_queue;    // armed again on the second queue
    std::vector<int> first_queue_order;
    std::vector<int> second_queue_order;
};

TEST(timeout_order, rearming_an_armed_timer_moves_its_one_entry)
{
    const rearm_row rows[] = {
        {"earlier than all", 500, false, {9, 1, 2, 3}, {5}},
        {"between", 2500, false, {1, 2, 9, 3}, {5}},
        {"later than all", 9000, false, {1, 2, 3, 9}, {5}},
        {"same as the last", 3000, false, {1, 2, 3, 9}, {5}},
        {"same as a middle one", 2000, false, {1, 2, 9, 3}, {5}},
        {"to the other queue", 2000, true, {1, 2, 3}, {5, 9}},
        {"to the other queue, first", 100, true, {1, 2, 3}, {9, 5}},
    };
    for (const rearm_row& w : rows) {
        timeout_queue q, other;
        timeout t1, t2, t3, t5, moved;
        fired.clear();
        t1.set_at(&q, at_ms(1000), callback(&record, 1));
        moved.set_at(&q, at_ms(2000), callback(&record, 8));
        t2.set_at(&q, at_ms(2000), callback(&record, 2));
        t3.set_at(&q, at_ms(3000), callback(&record, 3));
        t5.set_at(&other, at_ms(2000), callback(&record, 5));
        moved.set_at(w.other_queue ? &other : &q, at_ms(w.due_ms), callback(&record, 9));
        EXPECT_EQ(moved.queue, w.other_queue ? &other : &q) << w.name;
        EXPECT_EQ(q.entries.size(), w.first_queue_order.size()) << w.name;
        EXPECT_EQ(other.entries.size(), w.second_queue_order.size()) << w.name;
        EXPECT_EQ(moved.remaining_seconds(rtimestamp()), (w.due_ms + 500) / 1000) << w.name;
        drain(q);
        EXPECT_EQ(fired, w.first_queue_order) << w.name;
        fired.clear();
        drain(other);
        EXPECT_EQ(fired, w.second_queue_order) << w.name;
        EXPECT_EQ(moved.queue, nullptr) << w.name;
    }
    // Armed again with a delay from now: behind what is due sooner, and the
    // entry fires once.
    timeout_queue q;
    timeout soon, t;
    fired.clear();
    t.set(&q, rtimestamp::from_seconds(60), callback(&record, 1));
    soon.set(&q, rtimestamp::from_seconds(30), callback(&record, 2));
    t.set(&q, rtimestamp::from_seconds(40), callback(&record, 3));
    EXPECT_EQ(q.entries.size(), 2u);
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
}

TEST(timeout_order, zero_and_negative_delays_fire_at_the_next_turn_after_due_entries)
{
    timeout_queue q;
    timeout overdue, zero, negative, later;
    fired.clear();
    later.set(&q, rtimestamp::from_seconds(60), callback(&record, 4));
    overdue.set_at(&q, rtimestamp(rtimestamp::now().ns - 1000000000), callback(&record, 1));
    zero.set(&q, rtimestamp(), callback(&record, 2));
    negative.set(&q, rtimestamp::from_ms(-5000), callback(&record, 3));
    rtimestamp now;
    uint32_t sequence = 0;
    EXPECT_EQ(q.time_to_next(now, sequence), 0);
    EXPECT_EQ(sequence, q.first_id());
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
}

TEST(timeout_callbacks, rearm_from_own_callback)
{
    timeout_queue q;
    slots[0] = new timeout;
    rearm_queue = &q;
    fired.clear();
    slots[0]->set(&q, rtimestamp(), callback(&rearm_self, 0));
    q.fire_next();
    EXPECT_EQ(slots[0]->queue, &q);            // armed again by its callback
    EXPECT_EQ(slots[0]->remaining_seconds(), 5);
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(slots[0]->queue, nullptr);
    delete slots[0];
}

TEST(timeout_callbacks, destroyed_from_own_callback)
{
    timeout_queue q;
    timeout other;
    fired.clear();
    slots[1] = new timeout;
    slots[1]->set_at(&q, at_ms(1), callback(&destroy_self, 1));
    other.set_at(&q, at_ms(2), callback(&record, 2));
    q.fire_next();
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(q.entries.size(), 1u);
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST(timeout_cancel, destroy_and_cancel_remove_the_entry)
{
    timeout_queue q;
    timeout keep;
    fired.clear();
    keep.set_at(&q, at_ms(30), callback(&record, 3));
    {
        timeout gone;
        gone.set_at(&q, at_ms(10), callback(&record, 1));
        EXPECT_EQ(q.entries.size(), 2u);
    }
    timeout cancelled;
    cancelled.set_at(&q, at_ms(20), callback(&record, 2));
    cancelled.cancel();
    cancelled.cancel();                          // idle: nothing
    EXPECT_EQ(cancelled.queue, nullptr);
    EXPECT_EQ(q.entries.size(), 1u);
    drain(q);
    q.fire_next();                               // empty: nothing
    EXPECT_EQ(fired, (std::vector<int>{3}));
}

TEST(timeout_copy, copies_and_assignments)
{
    timeout_queue q;
    fired.clear();
    timeout armed;
    armed.set_at(&q, at_ms(100), callback(&record, 1));
    timeout copy(armed);                         // second entry at the same due time
    EXPECT_EQ(copy.queue, &q);
    EXPECT_EQ(q.entries.size(), 2u);

    timeout idle;
    timeout target;
    target.set_at(&q, at_ms(50), callback(&record, 9));
    target = idle;                               // idle source: target disarmed
    EXPECT_EQ(target.queue, nullptr);
    EXPECT_EQ(target.cb.n, 9);                   // keeps its own callback

    timeout assigned;
    assigned = armed;
    assigned = assigned;
    EXPECT_EQ(assigned.queue, &q);
    drain(q);
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 1}));
}

TEST(timeout_count, follows_construction)
{
    int start = timeout_objects;
    timeout* a = new timeout;
    timeout* b = new timeout(*a);
    EXPECT_EQ(timeout_objects, start + 2);
    *a = *b;
    EXPECT_EQ(timeout_objects, start + 2);
    delete a;
    delete b;
    EXPECT_EQ(timeout_objects, start);
}

TEST(timeout_wakeup, only_a_new_first_entry_posts_the_waiter)
{
    timeout_queue q;
    semaphore waiter;
    timeout first, later, earlier, also_first;
    first.set_at(&q, at_ms(1000), callback());
    q.set_semaphore(&waiter);
    later.set_at(&q, at_ms(2000), callback());
    EXPECT_EQ(waiter.pending(), 0);
    later.cancel();
    first.cancel();                              // removals never post
    EXPECT_EQ(waiter.pending(), 0);
    earlier.set_at(&q, at_ms(500), callback());
    EXPECT_EQ(waiter.pending(), 1);
    also_first.set_at(&q, at_ms(500), callback()); // same due time: behind, not first
    EXPECT_EQ(waiter.pending(), 1);
    q.clear_semaphore();
    also_first.set_at(&q, at_ms(100), callback());
    EXPECT_EQ(waiter.pending(), 1);                  // no waiter attached
}

// A waiter is woken once: every later new first entry before it ran again
// would only leave posts behind, each costing the worker an empty turn.
TEST(timeout_wakeup, one_post_until_the_waiter_attaches_again)
{
    timeout_queue q;
    semaphore waiter;
    timeout a, b, c;
    q.set_semaphore(&waiter);
    a.set_at(&q, at_ms(3000), callback());
    b.set_at(&q, at_ms(2000), callback());
    c.set_at(&q, at_ms(1000), callback());
    EXPECT_EQ(waiter.pending(), 1);
    q.set_semaphore(&waiter);                    // the next wait
    b.set_at(&q, at_ms(500), callback());
    EXPECT_EQ(waiter.pending(), 2);
    q.clear_semaphore();
}

// A sleeping worker reads its queue again by itself at the latest
// timeout_look_again_ns after it attached: a new first entry due by then
// posts it, one due then or later (a retransmission, a record's lifetime)
// does not, since the worker meets it in time anyway.
TEST(timeout_wakeup, an_entry_due_after_the_waiters_own_look_posts_nobody)
{
    const int64_t base = 1000000000000;        // the pinned clock, 1000 s
    const int64_t look_ms = timeout_look_again_ns / 1000000;
    struct row {
        int64_t first_ms;     // the queue's first entry, ms ahead; -1: empty
        int64_t armed_ms;     // the new entry, ms ahead
        int posts;
    };
    const row rows[] = {
        {-1, 100, 1},          {-1, look_ms - 1, 1},   {-1, look_ms, 0},          {-1, 5000, 0},
        {200, 100, 1},         {200, 300, 0},          {2000, look_ms - 100, 1},  {2000, look_ms, 0},
        {2000, 1000, 0},       {look_ms, look_ms, 0},  {look_ms + 50, look_ms, 0}, {look_ms + 50, 10, 1},
    };
    rtimestamp_pin(base);
    for (const row& r : rows) {
        timeout_queue q;
        semaphore waiter;
        timeout first, armed;
        if (r.first_ms >= 0)
            first.set_at(&q, rtimestamp(base + r.first_ms * 1000000), callback());
        rtimestamp now;
        uint32_t sequence = 0;
        EXPECT_NE(q.attach_unless_due(&waiter, now, sequence), 0);
        armed.set(&q, rtimestamp::from_ms(r.armed_ms), callback());
        EXPECT_EQ(waiter.pending(), r.posts) << "first " << r.first_ms << " ms, armed " << r.armed_ms << " ms";
        q.clear_semaphore();
    }
    rtimestamp_pin(0);
}

// A post taken by a thread that holds the queue's big lock is made when that
// thread lets the lock go (the woken worker takes that lock first); any other
// poster posts at once. Two queues behind one lock: the lock keeps one post
// for its release, the second goes at once.
TEST(timeout_wakeup, a_post_under_the_workers_big_lock_is_made_at_its_release)
{
    struct row {
        const char* name;
        bool locks_on;        // mutexes switched on
        bool holds;           // the arming thread holds the big lock
        bool second_queue;    // a second queue behind the same lock posts too
        int posts_while_held; // of the first queue's waiter
        int posts_after;
    };
    const row rows[] = {
        {"holder", true, true, false, 0, 1},
        {"holder of two queues", true, true, true, 0, 1},
        {"not the holder", true, false, false, 1, 1},
        {"locks off", false, true, false, 1, 1},
    };
    bool saved = mutexes_disabled;
    for (const row& r : rows) {
        mutexes_disabled = !r.locks_on;
        mutex big_lock;
        timeout_queue q, other;
        q.big_lock = &big_lock;
        other.big_lock = &big_lock;
        semaphore waiter, other_waiter;
        q.set_semaphore(&waiter);
        other.set_semaphore(&other_waiter);
        timeout a, b;
        if (r.holds)
            big_lock.lock();
        a.set(&q, rtimestamp::from_ms(10), callback());
        if (r.second_queue)
            b.set(&other, rtimestamp::from_ms(10), callback());
        EXPECT_EQ(waiter.pending(), r.posts_while_held) << r.name;
        EXPECT_EQ(q.posts_in_flight.load(), 1 - r.posts_while_held) << r.name;
        if (r.second_queue) {
            EXPECT_EQ(other_waiter.pending(), 1) << r.name;
        }
        if (r.holds)
            big_lock.unlock();
        EXPECT_EQ(waiter.pending(), r.posts_after) << r.name;
        EXPECT_EQ(q.posts_in_flight.load(), 0) << r.name;
        q.clear_semaphore();
        other.clear_semaphore();
    }
    mutexes_disabled = saved;
}

timeout* armed_by_callback;
timeout_queue* armed_by_callback_queue;

void arm_in_front(int)
{
    armed_by_callback->set(armed_by_callback_queue, rtimestamp(), callback());
}

// The worker runs an overdue entry without sleeping: an entry that entry's
// callback (or any other thread) puts in front meanwhile posts nobody, and the
// worker's next wait is not cut short by a stale post.
TEST(timeout_wakeup, a_worker_running_an_overdue_entry_is_not_posted)
{
    timeout_queue q;
    semaphore own;
    mutex big_lock;
    timeout overdue, later, in_front;
    armed_by_callback = &in_front;
    armed_by_callback_queue = &q;
    later.set(&q, rtimestamp::from_seconds(60), callback());
    overdue.set_at(&q, at_ms(-1000), callback(&arm_in_front, 0));
    serve_timeout_queue_turn(q, big_lock, own);
    EXPECT_EQ(overdue.queue, nullptr);           // fired
    EXPECT_EQ(in_front.queue, &q);               // armed by it, in front of later
    EXPECT_EQ(own.pending(), 0);
    EXPECT_EQ(q.waiter, nullptr);
}

// A poster's count of posts in flight drops only after its post returns, and
// the woken worker may run first. The worker's semaphore lives through its
// loop, so the worker goes on at once instead of yielding to the poster.
TEST(timeout_wakeup, a_woken_worker_goes_on_before_its_poster_is_done)
{
    bool saved = mutexes_disabled;
    mutexes_disabled = false;
    timeout_queue q;
    mutex big_lock;
    semaphore own;
    timeout far;
    far.set(&q, rtimestamp::from_seconds(60), callback());
    std::atomic<bool> turn_done{false};
    std::thread worker([&] {
        big_lock.lock();
        serve_timeout_queue_turn(q, big_lock, own);
        big_lock.unlock();
        turn_done = true;
    });
    // Takes the attached worker's wake-up and posts it, leaving the post
    // counted as in flight, as a poster switched out right after its post.
    semaphore* wake = nullptr;
    while (!wake) {
        timeout_mutex.lock();
        wake = q.take_wakeup_nolock();
        timeout_mutex.unlock();
        if (!wake)
            std::this_thread::yield();
    }
    wake->post();
    for (int ms = 0; ms < 10000 && !turn_done; ms++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(turn_done.load()) << "the worker waited for its poster";
    EXPECT_EQ(q.posts_in_flight.load(), 1);
    q.posts_in_flight.fetch_sub(1);
    worker.join();
    q.settle_posts();
    EXPECT_EQ(q.waiter, nullptr);
    EXPECT_EQ(own.pending(), 0);
    far.cancel();
    mutexes_disabled = saved;
}

TEST(timeout_queue_reads, time_to_next_and_first_id)
{
    timeout_queue q;
    rtimestamp now(77);
    uint32_t sequence = 55;
    EXPECT_EQ(q.time_to_next(now, sequence), -1);
    EXPECT_EQ(now.ns, 77);                       // left as they were
    EXPECT_EQ(sequence, 55u);
    EXPECT_EQ(q.first_id(), 0u);

    timeout far, overdue;
    far.set(&q, rtimestamp::from_seconds(10), callback());
    int ms = q.time_to_next(now, sequence);
    EXPECT_GT(ms, 9000);
    EXPECT_LE(ms, 10000);
    EXPECT_EQ(sequence, q.first_id());
    EXPECT_NE(sequence, 0u);
    overdue.set_at(&q, rtimestamp(1), callback());
    EXPECT_EQ(q.time_to_next(now, sequence), 0);
    EXPECT_EQ(sequence, q.first_id());
    EXPECT_FALSE(now.is_zero());
}

// Only entries whose due time has come run, in order; one due a fraction of a
// millisecond ahead waits (a count in whole milliseconds would call it due).
TEST(timeout_queue_reads, fire_first_if_due_runs_only_what_is_due)
{
    timeout_queue q;
    timeout overdue[2], soon, later;
    fired.clear();
    EXPECT_FALSE(q.fire_first_if_due());
    later.set(&q, rtimestamp::from_seconds(10), callback(&record, 3));
    soon.set(&q, rtimestamp::from_ms(300), callback(&record, 2));
    overdue[1].set_at(&q, rtimestamp(2), callback(&record, 1));
    overdue[0].set_at(&q, rtimestamp(1), callback(&record, 0));
    EXPECT_TRUE(q.fire_first_if_due());
    EXPECT_TRUE(q.fire_first_if_due());
    EXPECT_FALSE(q.fire_first_if_due());
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    EXPECT_EQ(soon.queue, &q);
    EXPECT_EQ(later.queue, &q);
    // Judged only when the check came within the 0.4 ms: a pass that lost
    // the CPU longer made the entry truly due and is tried again.
    bool judged = false;
    for (int attempt = 0; attempt < 100 && !judged; attempt++) {
        int64_t set = rtimestamp::now().ns;
        soon.set_at(&q, rtimestamp(set + 400000), callback(&record, 2));
        bool due = q.fire_first_if_due();
        if (rtimestamp::now().ns - set < 400000) {
            EXPECT_FALSE(due);
            judged = true;
        } else if (due) {
            fired.pop_back();
        }
    }
    EXPECT_TRUE(judged);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(timeout_remaining, seconds_table)
{
    timeout_queue q;
    timeout t;
    rtimestamp due = rtimestamp::from_seconds(1000);
    EXPECT_EQ(t.remaining_seconds(due), 0);      // idle
    t.set_at(&q, due, callback());
    struct {
        int ms_before_due;
        int seconds;
    } cases[] = {
        {1499, 1}, {1500, 2}, {0, 0}, {499, 0}, {500, 1}, {-600, 0}, {-1499, 0}, {-1500, -1}, {-1600, -1},
        {-2600, -2}, {60000, 60},
    };
    for (auto& c : cases)
        EXPECT_EQ(t.remaining_seconds(rtimestamp(due.ns - (int64_t)c.ms_before_due * 1000000)), c.seconds)
            << c.ms_before_due;
}

// The scheduler's slice of the calling thread in nanoseconds, -1 when the
// kernel shows none.
long long own_slice_ns()
{
    std::ifstream sched("/proc/thread-self/sched");
    std::string line;
    while (std::getline(sched, line))
        if (line.rfind("se.slice", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    return -1;
}

TEST(timeout_worker_slice, the_asking_thread_alone_gets_the_short_slice)
{
    long long before = own_slice_ns();
    bool granted = false;
    long long worker_slice = -1;
    std::thread worker([&] {
        granted = timeout_worker_short_slice();
        worker_slice = own_slice_ns();
    });
    worker.join();
    if (!granted || before < 0)
        GTEST_SKIP() << "this kernel takes no custom slice";
    EXPECT_EQ(worker_slice, (long long)timeout_worker_slice_ns);
    EXPECT_EQ(own_slice_ns(), before);
}

} // namespace
