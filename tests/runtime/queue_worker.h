// A thread serving a timer queue with the serving loop until finish(), for
// the tests of timers and wake-ups.
#pragma once

#include <atomic>
#include <thread>

#include "runtime/timeout.h"

struct queue_worker {
    timeout_queue& q;
    mutex big_lock;
    std::atomic<bool> stop{false};
    timeout stopper;
    std::thread thread;

    explicit queue_worker(timeout_queue& queue) : q(queue)
    {
        mutexes_disabled = false;
        thread = std::thread([this] { serve_timeout_queue(q, big_lock, &stop); });
    }
    void finish()
    {
        stop = true;
        stopper.set(&q, rtimestamp(), callback());   // ends a wait in progress
        thread.join();
        stopper.cancel();                            // the worker may stop before firing it
    }
};
