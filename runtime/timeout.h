// runtime/timeout.h -- one-shot timers and the three timer queues that run all
// deferred and periodic work.
// Owns:    sip_thread_queue, rtp_thread_queue, http_thread_queue, the sequence
//          counter of insertions, timeout_objects and the two big locks that
//          the queues' workers hold (srv_run_mutex, ctrl_run_mutex).
// Lock:    timeout_mutex guards every queue, every entry and every timer's queue
//          and position; callbacks never run under it, so they may arm and cancel
//          timers freely. A waiting worker's semaphore is posted after the
//          lock is released, so the woken worker does not block on it.
// Runs on: any thread arms and cancels; each queue's callbacks run on its one
//          serving thread (serve_timeout_queue) with that half's big lock held.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <map>

#include "runtime/callback.h"
#include "runtime/mutex.h"
#include "runtime/time.h"

class timeout;

struct timeout_entry {
    timeout* timer;        // the armed timer that owns the entry
    uint32_t sequence;     // from the process-wide counter, at insertion
};

// Ordered by due time; equal due times keep their order of insertion.
typedef std::multimap<rtimestamp, timeout_entry> timeout_map;

// A serving worker looks at its queue again on its own at least this often
// (the transactions' first retransmission interval): an entry armed this far
// ahead or more never needs to wake it, so arming a retransmission or a
// record's lifetime costs no wake-up of a sleeping worker.
const int64_t timeout_look_again_ns = 500000000;

class timeout_queue {
public:
    timeout_map entries;
    semaphore* waiter;     // the semaphore of the thread sleeping on this queue, or null
    bool waiter_posted;    // waiter posted since it was attached: one post wakes it
    // When the attached waiter's wait ends on its own (rtimestamp ns;
    // INT64_MAX for a wait without an end): a new first entry due then or
    // later is seen in time without a post.
    int64_t waiter_looks_ns;
    // Posts taken under the lock and not yet made: a waiter whose semaphore
    // may go waits for them to end (clear_semaphore at once, a serving loop
    // at its end, settle_posts).
    std::atomic<int> posts_in_flight;
    // The big lock the serving worker takes after each wait (null until it
    // served a turn). A post taken by a thread that holds it is made when
    // that thread lets it go: woken earlier, the worker would only block on
    // it, one more sleep and wake-up.
    std::atomic<mutex*> big_lock;
    semaphore* post_at_release;   // that post, read and written by the holder only

    timeout_queue()
        : waiter(nullptr), waiter_posted(false), waiter_looks_ns(INT64_MAX), posts_in_flight(0), big_lock(nullptr),
          post_at_release(nullptr)
    {
    }

    // Lock held. Inserts after every entry with the same due time. When the
    // entry is now the first and due before the waiter looks again on its
    // own, wake is the waiter to post once the lock is released (see
    // take_wakeup_nolock); else wake is left alone.
    timeout_map::iterator insert(const rtimestamp& due, const timeout_entry& entry, semaphore*& wake);
    // The same for a node taken out of a queue's map (a re-armed timer's),
    // its key and sequence already set.
    timeout_map::iterator insert(timeout_map::node_type&& node, semaphore*& wake);
    // Lock held. The waiter's semaphore when one is attached and was not
    // posted since (a waiter already woken needs no second post), else null;
    // the caller hands it to post_wakeup after releasing the lock.
    semaphore* take_wakeup_nolock();
    // Lock released. Posts what take_wakeup_nolock gave (nothing for null),
    // when the caller holds big_lock once it has let it go.
    void post_wakeup(semaphore* wake);

    // For the serving thread; each takes timeout_mutex.
    // -1 on an empty queue (out arguments untouched); else now, the first
    // entry's sequence and the milliseconds to its due time, rounded, 0 when overdue.
    int time_to_next(rtimestamp& now, uint32_t& sequence);
    void set_semaphore(semaphore* s);
    void clear_semaphore();
    // Detaches the serving loop's own semaphore without waiting for posts
    // still on their way (clear_semaphore waits): that semaphore lives on
    // through the loop's turns, and a late post only ends its next wait at
    // once. The woken worker would otherwise yield to the poster it had just
    // preempted, for each wake-up.
    void detach_lasting_semaphore();
    // Returns once every post taken so far has been made: the serving loop's
    // last step, before its semaphore goes.
    void settle_posts();
    // The first entry's sequence number, 0 on an empty queue.
    uint32_t first_id();
    // Fires the first entry whether due or not: the timer becomes idle, the entry
    // goes, and a copy of the callback runs with timeout_mutex released.
    void fire_next();
    // Fires the first entry when its due time has come (as fire_next); false
    // when none is due. For a thread that holds the serving thread's big lock
    // and may run what is due before that thread wakes for it.
    bool fire_first_if_due();

    // The serving thread's two steps of a turn, each one hold of timeout_mutex.
    // -1 on an empty queue, 0 when the first entry is due (its time reached),
    // else the nanoseconds to its due time, unrounded; when the answer is not
    // 0, s is attached before the lock goes, to wait at most
    // timeout_look_again_ns, so an entry inserted in front from then on and
    // due before that wait ends posts it; a worker with a due entry is awake
    // and gets no posts.
    int64_t attach_unless_due(semaphore* s, rtimestamp& now, uint32_t& sequence);
    // Detaches the semaphore when detach is set (as detach_lasting_semaphore),
    // then fires the first entry when its sequence is still sequence (as
    // fire_next).
    void fire_if_first(uint32_t sequence, bool detach);

private:
    int64_t ns_to_next_nolock(rtimestamp& now, uint32_t& sequence);
    void fire_first_and_unlock();
};

class timeout {
public:
    callback cb;                   // runs when the timer fires
    timeout_queue* queue;          // where it is armed; null when idle
    timeout_map::iterator position; // its entry in queue->entries while armed

    timeout();
    // Armed other: a second, independent entry at the same due time, after other's.
    timeout(const timeout& other);
    // Armed other: re-armed like it. Idle other: this one idle, own callback kept.
    timeout& operator=(const timeout& other);
    ~timeout();

    // Disarms, then arms at now + delay (now when the delay is not above 0).
    void set(timeout_queue* q, const rtimestamp& delay, const callback& callback_to_run);
    // Disarms, then arms at an absolute due time, which may lie in the past.
    void set_at(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run);
    void cancel();
    // Idle: 0. Armed: whole seconds to the due time, rounded, negative from 1.5 s overdue.
    int remaining_seconds();
    int remaining_seconds(const rtimestamp& now);

    // Lock held. insert_nolock's and rearm_nolock's wake: as
    // timeout_queue::insert, for the caller to post once it released the lock.
    void clear_nolock();
    void insert_nolock(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run, semaphore*& wake);
    // Arms at due, armed or idle; an armed timer's entry moves in place.
    void rearm_nolock(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run, semaphore*& wake);
};

extern mutex timeout_mutex;
extern int timeout_objects;
extern timeout_queue sip_thread_queue;
extern timeout_queue rtp_thread_queue;
extern timeout_queue http_thread_queue;

// The big lock of each half: the server core's (sip_thread_queue,
// rtp_thread_queue and the core's threads) and the application's
// (http_thread_queue and the application's threads). Both are switched off
// until the thread starter runs, so start-up runs without locks.
extern mutex srv_run_mutex;
extern mutex ctrl_run_mutex;

// The serving loop of a queue's worker thread: takes big_lock and holds it except
// while waiting; fires each entry when it is due, in order. Runs until *stop is
// true (never with a null stop) and returns with big_lock released; a stop takes
// effect at the next turn, so whoever sets it also arms a timer to end a wait.
void serve_timeout_queue(timeout_queue& q, mutex& big_lock, const std::atomic<bool>* stop);
// Once on a thread that serves a queue with its own loop of turns: its timed
// waits end at their due times (serve_timeout_queue does it itself).
void timeout_worker_thread_setup();
// Once on a worker whose due times must be kept closely (the SIP worker: the
// command drain's run at the end of a StartDialog's pause): asks the
// scheduler for a slice of timeout_worker_slice_ns. Woken at a due time, a
// thread with a shorter slice than the one running takes the CPU at once;
// with the default slice it may wait until the running thread's slice is
// used up (some tenths of a millisecond, up to milliseconds). The thread's
// share of the CPU stays as it was; only its turns come sooner and shorter.
// False where the kernel refuses (no custom slices, a real-time policy):
// nothing changes.
const uint64_t timeout_worker_slice_ns = 100000;
bool timeout_worker_short_slice();
// One turn of that loop, big_lock held by the caller: at most one firing. own
// serves every turn of the loop; the loop calls q.settle_posts() before own
// goes.
void serve_timeout_queue_turn(timeout_queue& q, mutex& big_lock, semaphore& own);

// Test seam: called by a turn after it has read the time to the next entry and
// before it waits (big lock held). Null in the program.
extern void (*timeout_wait_test_seam)(timeout_queue* q);
