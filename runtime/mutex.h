// runtime/mutex.h -- the lock type and the counting semaphore of the process.
// Owns:    mutexes_disabled, the switch that keeps every mutex inert until the
//          threads start.
// Lock:    each mutex is a recursive POSIX mutex with a hold count; a nested lock,
//          an unlock that leaves it held, or destroying it held is an ALERT line.
//          A semaphore has its own POSIX mutex, so it works while mutexes are off.
// Runs on: any thread.
#pragma once

#include <pthread.h>

#include <atomic>

// True until start_threads switches the mutexes on; written once, before any
// other thread exists.
extern bool mutexes_disabled;

class mutex {
public:
    int count;                  // nesting of the current holder; 0 when free
    pthread_mutex_t lock_;
    std::atomic<int> waiting;           // threads blocked in lock() right now
    std::atomic<unsigned> waits_ended;  // times a blocked lock() got the mutex

    mutex();
    ~mutex();
    void lock();
    void unlock();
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
    pthread_cond_t cond;
    pthread_mutex_t lock;
    int count;                  // posts not yet taken

    semaphore();
    ~semaphore();
    void post();
    // 2: a post was taken; 0: a condition wait failed on the way (a post was still taken).
    int wait();
    // 2: a post was taken; 1: ms milliseconds passed first; 0: the wait failed.
    // ms is taken as unsigned, so -1 waits about 49.7 days.
    int wait(int ms);
};
