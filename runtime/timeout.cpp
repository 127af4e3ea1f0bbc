// runtime/timeout.cpp -- timers, the three queues and their serving loop.
#include "runtime/timeout.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <iterator>
#include <utility>

// Before ordinary static objects, so timers of other units' static
// initialisers and destructors find the queues alive.
#define TIMEOUT_STATE __attribute__((init_priority(102)))

TIMEOUT_STATE mutex timeout_mutex;
TIMEOUT_STATE timeout_queue sip_thread_queue;
TIMEOUT_STATE timeout_queue rtp_thread_queue;
TIMEOUT_STATE timeout_queue http_thread_queue;
TIMEOUT_STATE mutex srv_run_mutex;
TIMEOUT_STATE mutex ctrl_run_mutex;
int timeout_objects = 0;
void (*timeout_wait_test_seam)(timeout_queue* q) = nullptr;

static uint32_t next_sequence = 1;   // under timeout_mutex; wraps after 2^32 insertions

// ---------------------------------------------------------------- queue

// A multimap inserts after the equal keys already present. An entry due at
// or after the last one (a transaction record's lifetime, armed further ahead
// than anything before it) goes to the end without a walk down the tree.
template <class item_t>
static timeout_map::iterator insert_in_order(timeout_map& entries, const rtimestamp& due, item_t&& item)
{
    if (!entries.empty() && !(due < std::prev(entries.end())->first))
        return entries.insert(entries.end(), std::forward<item_t>(item));
    return entries.insert(std::forward<item_t>(item));
}

timeout_map::iterator timeout_queue::insert(const rtimestamp& due, const timeout_entry& entry, semaphore*& wake)
{
    timeout_map::iterator it = insert_in_order(entries, due, std::make_pair(due, entry));
    if (it == entries.begin() && due.ns < waiter_looks_ns)
        wake = take_wakeup_nolock();
    return it;
}

timeout_map::iterator timeout_queue::insert(timeout_map::node_type&& node, semaphore*& wake)
{
    rtimestamp due = node.key();
    timeout_map::iterator it = insert_in_order(entries, due, std::move(node));
    if (it == entries.begin() && due.ns < waiter_looks_ns)
        wake = take_wakeup_nolock();
    return it;
}

// The post itself waits until the lock is gone: the woken worker's first step
// is to take timeout_mutex, and posting under it made the worker wake only to
// block again until the poster let go (two more thread switches a wake-up).
semaphore* timeout_queue::take_wakeup_nolock()
{
    if (!waiter || waiter_posted)
        return nullptr;
    waiter_posted = true;
    posts_in_flight.fetch_add(1);
    return waiter;
}

static void post_now(timeout_queue* q, semaphore* wake)
{
    wake->post();
    q->posts_in_flight.fetch_sub(1);
}

static void post_after_release(void* queue)
{
    timeout_queue* q = (timeout_queue*)queue;
    semaphore* wake = q->post_at_release;
    q->post_at_release = nullptr;
    post_now(q, wake);
}

// The post stays counted in posts_in_flight until it is made, so a waiter
// whose wait ended meanwhile keeps its semaphore until then.
void timeout_queue::post_wakeup(semaphore* wake)
{
    if (!wake)
        return;
    mutex* lock = big_lock.load(std::memory_order_relaxed);
    if (lock && lock->held_by_caller() && !post_at_release) {
        post_at_release = wake;
        if (lock->run_after_release(&post_after_release, this))
            return;
        post_at_release = nullptr;
    }
    post_now(this, wake);
}

// Lock released. A semaphore that was just detached may still have a post on
// its way (taken under the lock, made after it): its owner may end it only
// once that post is done. The window is a few instructions long.
static void wait_for_posts(timeout_queue& q)
{
    while (q.posts_in_flight.load() != 0)
        sched_yield();
}

// -1 on an empty queue, else the nanoseconds from now to the first entry's
// due time, 0 when it is due.
int64_t timeout_queue::ns_to_next_nolock(rtimestamp& now, uint32_t& sequence)
{
    if (entries.empty())
        return -1;
    now = rtimestamp::now();
    sequence = entries.begin()->second.sequence;
    int64_t ns = entries.begin()->first.ns - now.ns;
    return ns < 0 ? 0 : ns;
}

int timeout_queue::time_to_next(rtimestamp& now, uint32_t& sequence)
{
    timeout_mutex.lock();
    int64_t ns = ns_to_next_nolock(now, sequence);
    timeout_mutex.unlock();
    if (ns < 0)
        return -1;
    int64_t ms = rtimestamp(ns).to_ms();
    return ms > INT_MAX ? INT_MAX : (int)ms;
}

int64_t timeout_queue::attach_unless_due(semaphore* s, rtimestamp& now, uint32_t& sequence)
{
    timeout_mutex.lock();
    int64_t ns = ns_to_next_nolock(now, sequence);
    if (ns != 0) {
        if (ns < 0)
            now = rtimestamp::now();
        waiter = s;
        waiter_posted = false;
        waiter_looks_ns = now.ns + (ns < 0 || ns > timeout_look_again_ns ? timeout_look_again_ns : ns);
    }
    timeout_mutex.unlock();
    return ns;
}

void timeout_queue::set_semaphore(semaphore* s)
{
    timeout_mutex.lock();
    bool posts_ahead = waiter && waiter != s && posts_in_flight.load() != 0;
    waiter = s;
    waiter_posted = false;
    waiter_looks_ns = INT64_MAX;
    timeout_mutex.unlock();
    if (posts_ahead)
        wait_for_posts(*this);
}

void timeout_queue::clear_semaphore()
{
    set_semaphore(nullptr);
}

void timeout_queue::detach_lasting_semaphore()
{
    timeout_mutex.lock();
    waiter = nullptr;
    waiter_posted = false;
    waiter_looks_ns = INT64_MAX;
    timeout_mutex.unlock();
}

void timeout_queue::settle_posts()
{
    wait_for_posts(*this);
}

uint32_t timeout_queue::first_id()
{
    timeout_mutex.lock();
    uint32_t id = entries.empty() ? 0 : entries.begin()->second.sequence;
    timeout_mutex.unlock();
    return id;
}

void timeout_queue::fire_next()
{
    timeout_mutex.lock();
    fire_first_and_unlock();
}

void timeout_queue::fire_if_first(uint32_t sequence, bool detach)
{
    timeout_mutex.lock();
    if (detach)
        waiter = nullptr;
    if (entries.empty() || entries.begin()->second.sequence != sequence)
        timeout_mutex.unlock();
    else
        fire_first_and_unlock();
}

bool timeout_queue::fire_first_if_due()
{
    timeout_mutex.lock();
    if (entries.empty() || entries.begin()->first.ns > rtimestamp::now().ns) {
        timeout_mutex.unlock();
        return false;
    }
    fire_first_and_unlock();
    return true;
}

// timeout_mutex held on entry, released on return.
void timeout_queue::fire_first_and_unlock()
{
    if (entries.empty()) {
        timeout_mutex.unlock();
        return;
    }
    timeout_map::iterator first = entries.begin();
    timeout* timer = first->second.timer;
    // The copy runs after the lock is gone: the callback may re-arm, cancel or
    // destroy its own timer.
    callback to_run(timer->cb);
    timer->queue = nullptr;
    entries.erase(first);
    timeout_mutex.unlock();
    to_run.invoke();
}

// ---------------------------------------------------------------- timer

static void count_timeout(int change)
{
    timeout_mutex.lock();
    timeout_objects += change;
    timeout_mutex.unlock();
}

timeout::timeout() : queue(nullptr)
{
    count_timeout(1);
}

timeout::timeout(const timeout& other) : queue(nullptr)
{
    semaphore* wake = nullptr;
    timeout_mutex.lock();
    timeout_objects++;
    timeout_queue* q = other.queue;
    if (q)
        insert_nolock(q, other.position->first, other.cb, wake);
    timeout_mutex.unlock();
    if (wake)
        q->post_wakeup(wake);
}

timeout& timeout::operator=(const timeout& other)
{
    if (this == &other)
        return *this;
    semaphore* wake = nullptr;
    timeout_mutex.lock();
    clear_nolock();
    timeout_queue* q = other.queue;
    if (q)
        insert_nolock(q, other.position->first, other.cb, wake);
    timeout_mutex.unlock();
    if (wake)
        q->post_wakeup(wake);
    return *this;
}

timeout::~timeout()
{
    timeout_mutex.lock();
    clear_nolock();
    timeout_objects--;
    timeout_mutex.unlock();
}

void timeout::set(timeout_queue* q, const rtimestamp& delay, const callback& callback_to_run)
{
    semaphore* wake = nullptr;
    timeout_mutex.lock();
    rtimestamp due = rtimestamp::now();
    if (delay.ns > 0)
        due += delay;
    rearm_nolock(q, due, callback_to_run, wake);
    timeout_mutex.unlock();
    q->post_wakeup(wake);
}

void timeout::set_at(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run)
{
    semaphore* wake = nullptr;
    timeout_mutex.lock();
    rearm_nolock(q, due, callback_to_run, wake);
    timeout_mutex.unlock();
    q->post_wakeup(wake);
}

void timeout::cancel()
{
    timeout_mutex.lock();
    clear_nolock();
    timeout_mutex.unlock();
}

int timeout::remaining_seconds()
{
    return remaining_seconds(rtimestamp::now());
}

int timeout::remaining_seconds(const rtimestamp& now)
{
    timeout_mutex.lock();
    bool armed = queue != nullptr;
    int64_t ms = armed ? position->first.ms_since(now) : 0;
    timeout_mutex.unlock();
    if (!armed)
        return 0;
    return (int)((ms + 500) / 1000);
}

void timeout::clear_nolock()
{
    if (!queue)
        return;
    queue->entries.erase(position);
    queue = nullptr;
}

// An armed timer keeps its map node: taken out, given the new due time and a
// new sequence number (it goes behind entries of the same due time, as a
// fresh one would) and put back, on this queue or another; no node is freed
// and allocated again.
void timeout::rearm_nolock(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run, semaphore*& wake)
{
    if (!queue) {
        insert_nolock(q, due, callback_to_run, wake);
        return;
    }
    timeout_map::node_type node = queue->entries.extract(position);
    node.key() = due;
    node.mapped().sequence = next_sequence++;
    position = q->insert(std::move(node), wake);
    queue = q;
    cb = callback_to_run;
}

void timeout::insert_nolock(timeout_queue* q, const rtimestamp& due, const callback& callback_to_run, semaphore*& wake)
{
    timeout_entry entry = {this, next_sequence++};
    position = q->insert(due, entry, wake);
    queue = q;
    cb = callback_to_run;
}

// ---------------------------------------------------------------- serving loop

void serve_timeout_queue_turn(timeout_queue& q, mutex& big_lock, semaphore& own)
{
    q.big_lock.store(&big_lock, std::memory_order_relaxed);
    rtimestamp now;
    uint32_t sequence = 0;
    // Attached in the same hold that reads the time: an entry inserted in front
    // from then on posts the semaphore, and a post made before the wait starts
    // is kept by it, so no wake-up is lost between reading the time and
    // sleeping. A due entry fires without attaching: nobody wakes a worker
    // that is not going to sleep. The wait ends at the due time itself, not
    // at a whole millisecond near it: an entry never runs early, and runs late
    // only by the wake-up and the big lock.
    int64_t ns = q.attach_unless_due(&own, now, sequence);
    if (ns == 0) {
        q.fire_if_first(sequence, false);
        return;
    }
    // The wait counts from here, not from when it starts: letting the big
    // lock go makes the posts held for its release, and a thread they wake
    // may take this CPU first; a period counted after that would end late by
    // as long as that thread ran.
    int64_t read_ns = semaphore_clock_ns();
    // No wait is longer than timeout_look_again_ns: entries armed that far
    // ahead post nobody, so the worker reads the queue again by then itself.
    bool to_due = ns > 0 && ns <= timeout_look_again_ns;
    if (timeout_wait_test_seam)
        timeout_wait_test_seam(&q);
    big_lock.unlock();
    int result = own.wait_until_ns(read_ns + (to_due ? ns : timeout_look_again_ns));
    big_lock.lock();
    // A post left over from a wait that timed out only costs one more turn.
    // Posted, or a wait that ended before the first entry's due time: the
    // queue is read again next turn.
    if (result == 1 && to_due)
        q.fire_if_first(sequence, true);
    else
        q.detach_lasting_semaphore();
}

void timeout_worker_thread_setup()
{
    // The kernel may end a timed wait up to the thread's timer slack late (50 us
    // by default) to group wake-ups; a worker's waits end at due times.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
}

// The kernel's struct sched_attr (its first version and the utilisation
// clamps), which glibc does not declare.
struct kernel_sched_attr {
    uint32_t size;
    uint32_t sched_policy;
    uint64_t sched_flags;
    int32_t sched_nice;
    uint32_t sched_priority;
    uint64_t sched_runtime;
    uint64_t sched_deadline;
    uint64_t sched_period;
    uint32_t sched_util_min;
    uint32_t sched_util_max;
};

bool timeout_worker_short_slice()
{
    if (sched_getscheduler(0) != SCHED_OTHER)
        return false;
    kernel_sched_attr attr = {};
    attr.size = sizeof attr;
    attr.sched_policy = SCHED_OTHER;
    attr.sched_nice = getpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid));
    attr.sched_runtime = timeout_worker_slice_ns;
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

void serve_timeout_queue(timeout_queue& q, mutex& big_lock, const std::atomic<bool>* stop)
{
    timeout_worker_thread_setup();
    semaphore own;
    big_lock.lock();
    while (!stop || !stop->load())
        serve_timeout_queue_turn(q, big_lock, own);
    big_lock.unlock();
    q.settle_posts();
}
