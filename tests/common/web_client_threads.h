// tests/common/web_client_threads.h -- the web client thread and the HTTP
// worker of this process, run as the daemon runs them: jobs queued under
// ctrl_run_mutex are carried out one at a time, and their completions run on
// the worker with ctrl_run_mutex held.
#pragma once

#include <atomic>
#include <thread>

#include "net/http_client.h"
#include "runtime/timeout.h"

class web_client_threads {
public:
    web_client_threads()
    {
        mutexes_disabled = false;
        client = std::thread([this] { run_web_client_until(&stop); });
        worker = std::thread([this] { serve_timeout_queue(http_thread_queue, ctrl_run_mutex, &stop); });
    }
    ~web_client_threads()
    {
        stop = true;
        web_client_semaphore.post();
        timeout waker;
        waker.set(&http_thread_queue, rtimestamp(), callback());
        client.join();
        worker.join();
        waker.cancel();
    }
    web_client_threads(const web_client_threads&) = delete;
    web_client_threads& operator=(const web_client_threads&) = delete;

private:
    std::atomic<bool> stop{false};
    std::thread client, worker;
};
