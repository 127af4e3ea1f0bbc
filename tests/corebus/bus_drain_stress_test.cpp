// Four threads post 10 000 texts each while the SIP worker drains: every text
// is dispatched once, and each poster's texts in the order it posted them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "tests/corebus/bus_test_util.h"

namespace {

// Four posting threads feed queue_srv_message while one worker thread serves sip_thread_queue
// under srv_run_mutex, so posts and dispatches overlap. The recorder's action signals
// all_dispatched at the last expected text. Only then does the test thread stop the worker and
// compare the recorded texts.
const int posters = 4;
const int per_poster = 10000;
semaphore all_dispatched;

TEST(bus_drain_stress, four_posters_lose_nothing_and_keep_their_order)
{
    bus_reset_queues();
    recorded_commands().clear();
    recorded_commands().reserve(posters * per_poster);
    recorder_action() = [](const std::string&) {
        // Equality holds at one size only, 4 * 10000 = 40000, so the semaphore is posted once.
        if (recorded_commands().size() == (size_t)(posters * per_poster))
            all_dispatched.post();
    };
    srv_command_dispatcher = recording_dispatcher;

    std::atomic<bool> stop{false};
    std::thread worker([&] { serve_timeout_queue(sip_thread_queue, srv_run_mutex, &stop); });
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; p++)
        threads.emplace_back([p] {
            for (int i = 0; i < per_poster; i++)
                queue_srv_message(str::format("%d %d", p, i));
        });
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(all_dispatched.wait(120000), 2);

    stop = true;
    timeout stopper;
    // stop is set before this entry falls due, so a worker that it wakes already finds the flag
    // true.
    stopper.set(&sip_thread_queue, rtimestamp(), callback());
    worker.join();
    stopper.cancel();
    srv_command_dispatcher = dispatch_sns_command;
    recorder_action() = nullptr;

    expect_each_posters_order(recorded_commands(), posters, per_poster);
    EXPECT_EQ(srv_queue_length(), 0);
    bus_reset_queues();
}

}  // namespace
