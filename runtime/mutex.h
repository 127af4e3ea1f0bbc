// runtime/mutex.h -- the lock type and the counting semaphore of the process.
// Owns:    mutexes_disabled, the switch that keeps every mutex inert until the
//          threads start.
// Lock:    each mutex is a recursive POSIX mutex with a hold count; a nested lock,
//          an unlock that leaves it held, or destroying it held is an ALERT line.
//          A semaphore takes no lock at all (a POSIX semaphore: a post to a
//          thread that is not asleep is one atomic add, no system call), so it
//          works while mutexes are off and a woken waiter never blocks on it.
// Runs on: any thread.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstdint>

// True until start_threads switches the mutexes on; written once, before any
// other thread exists.
extern bool mutexes_disabled;

class mutex {
public:
    int count;                  // nesting of the current holder; 0 when free
    pthread_mutex_t lock_;
    std::atomic<int> waiting;           // threads blocked in lock() right now
    std::atomic<unsigned> waits_ended;  // times a blocked lock() got the mutex

    std::atomic<pthread_t> holder;      // the holding thread while count > 0
    // Set by the holder: runs once the holder's last unlock let the mutex go.
    void (*on_release)(void*);
    void* on_release_arg;

    mutex();
    ~mutex();
    void lock();
    void unlock();
    // True when the calling thread holds the mutex (never while mutexes are off).
    bool held_by_caller() const;
    // Holder only: fn(arg) runs right after the mutex is released (by unlock
    // or give_turn), on this thread, without the mutex; false when another
    // call waits there already (the caller then acts at once).
    bool run_after_release(void (*fn)(void*), void* arg);
    // Held once by the caller: releases the mutex and, when another thread is
    // blocked on it, lets that thread have it before taking it back (a plain
    // unlock and lock would win again before the woken thread runs). Waits at
    // most 50 ms for the hand-over.
    void give_turn();
    // Lock holders name themselves here; nothing reads it.
    void set_owner(const char*) {}
};

class semaphore {
public:
    sem_t sem;

    semaphore();
    ~semaphore();
    // Safe to call while the waiter returns from its wait and ends: the post
    // reads and writes the semaphore only before it can wake anybody.
    void post();
    // Posts not yet taken.
    int pending();
    // 2: a post was taken; 0: the wait failed.
    int wait();
    // 2: a post was taken; 1: ms milliseconds passed first; 0: the wait failed.
    // ms is taken as unsigned, so -1 waits about 49.7 days.
    int wait(int ms);
    // As wait(ms), for ns nanoseconds (at least 0).
    int wait_ns(int64_t ns);
    // As wait_ns, until deadline_ns on the monotonic clock (semaphore_clock_ns):
    // a period counted from a reading taken earlier, so the time between that
    // reading and the wait (a switch to another thread) does not lengthen it.
    int wait_until_ns(int64_t deadline_ns);
};

// Now on the clock of wait_until_ns, in nanoseconds.
int64_t semaphore_clock_ns();
