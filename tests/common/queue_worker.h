// tests/common/queue_worker.h -- a worker thread serving one timer queue with
// its big lock, as the daemon's workers do, for as long as the object lives.
#pragma once

#include <atomic>
#include <thread>

#include "runtime/timeout.h"

class queue_worker {
public:
    queue_worker(timeout_queue& q, mutex& big_lock) : queue(q)
    {
        thread = std::thread([this, &big_lock] { serve_timeout_queue(queue, big_lock, &stop); });
    }
    ~queue_worker()
    {
        stop = true;
        timeout stopper;
        stopper.set(&queue, rtimestamp(), callback());   // ends a wait in progress
        thread.join();
        stopper.cancel();
    }
    queue_worker(const queue_worker&) = delete;
    queue_worker& operator=(const queue_worker&) = delete;

private:
    timeout_queue& queue;
    std::atomic<bool> stop{false};
    std::thread thread;
};
