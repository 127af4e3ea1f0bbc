// tests/frame/core_loop_wait.h -- waiting for a condition that a server-core
// loop running on its own thread makes true.
#pragma once

#include <chrono>
#include <thread>

#include "frame/process.h"
#include "runtime/timeout.h"

// Polls the condition under srv_run_mutex for up to 10 s.
template <typename condition>
bool wait_under_srv_lock(condition c)
{
    for (int i = 0; i < 1000; i++) {
        srv_run_mutex.lock();
        bool ok = c();
        srv_run_mutex.unlock();
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ends run_rtp_loop running on loop: stop set, then a job due now on the RTP
// queue wakes it (waker is cancelled once the loop is gone).
inline void stop_rtp_loop(std::thread& loop, std::atomic<bool>& stop, timeout& waker)
{
    if (!loop.joinable())
        return;
    stop = true;
    srv_run_mutex.lock();
    waker.set(&rtp_thread_queue, rtimestamp(), callback());
    srv_run_mutex.unlock();
    loop.join();
    srv_run_mutex.lock();
    waker.cancel();
    srv_run_mutex.unlock();
}
