// tests/frame/core_loop_wait.h -- waiting for a condition that a server-core
// loop running on its own thread makes true.
#pragma once

#include <chrono>
#include <thread>

#include "frame/process.h"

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
