// Announcing events: posts made under a hold queue their texts at once and
// arm the application's drain once, at the end of the outermost hold; a post
// while the drain runs arms nothing; nothing is lost or reordered, with the
// HTTP worker running on its own thread while several threads post, hold and
// release.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "corebus/corebus.h"
#include "tests/common/queue_worker.h"
#include "tests/corebus/bus_test_util.h"

namespace posts_hold_test {

size_t http_entries()
{
    timeout_mutex.lock();
    size_t n = http_thread_queue.entries.size();
    timeout_mutex.unlock();
    return n;
}

std::vector<std::string>* got;

void recording_drain()
{
    ctrl_queue_drain([](const str& t) { got->push_back(text_of(t)); });
}

void run_http_queue_once()
{
    ctrl_run_mutex.lock();
    http_thread_queue.fire_next();
    ctrl_run_mutex.unlock();
}

class bus_posts_hold : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_reset_queues();
        got = &events;
        corebus_start(recording_drain);
    }
    void TearDown() override
    {
        corebus_start(nullptr);
        bus_reset_queues();
    }
    std::vector<std::string> events;
};

// Each step: 'h' opens a hold, 'r' closes one, 'p' posts the next event, 'd'
// runs the worker: its pending entry, or without one the drain itself (as a
// run armed by another thread would). armed_after: the entries of
// http_thread_queue after each step.
TEST_F(bus_posts_hold, the_drain_is_armed_once_at_the_end_of_the_outermost_hold)
{
    struct hold_case {
        const char* name;
        const char* steps;
        const char* armed_after;
    } cases[] = {
        {"no hold: the first post arms", "pp", "11"},
        {"one hold: armed at its end", "hpppr", "00001"},
        {"nested: armed at the outer end", "hphprpr", "0000001"},
        {"a hold with no post arms nothing", "hr", "00"},
        {"a post finding texts waiting owes nothing", "phpr", "1111"},
        {"a run inside the hold takes the texts; the release still arms", "hpdr", "0001"},
        {"two holds in a row arm once each", "hprdhpr", "0010001"},
    };
    for (const hold_case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        size_t base = http_entries();
        int posted = 0;
        std::string armed;
        for (const char* s = c.steps; *s; s++) {
            if (*s == 'h')
                ctrl_posts_hold();
            else if (*s == 'r')
                ctrl_posts_release();
            else if (*s == 'p')
                queue_ctrl_message(str::format("e%d", ++posted));
            else if (http_entries() > base)
                run_http_queue_once();
            else
                recording_drain();
            armed += std::to_string(http_entries() - base);
        }
        EXPECT_EQ(armed, c.armed_after);
        while (http_entries() > base)
            run_http_queue_once();
        std::vector<std::string> expected;
        for (int i = 1; i <= posted; i++)
            expected.push_back("e" + std::to_string(i));
        EXPECT_EQ(events, expected);
        EXPECT_EQ(ctrl_queue_length(), 0);
    }
}

TEST_F(bus_posts_hold, the_scope_holds_for_its_life)
{
    {
        ctrl_posts_held held;
        queue_ctrl_message("e1");
        queue_ctrl_message("e2");
        EXPECT_EQ(http_entries(), 0u);
    }
    ASSERT_EQ(http_entries(), 1u);
    run_http_queue_once();
    EXPECT_EQ(events, (std::vector<std::string>{"e1", "e2"}));
}

// A hold is the posting thread's own: another thread's post while this one
// holds arms at once when it finds the queue empty, and waits for the held
// run when it finds this thread's texts waiting.
TEST_F(bus_posts_hold, a_hold_is_the_posting_threads_own)
{
    ctrl_posts_hold();
    std::thread([] { queue_ctrl_message("other"); }).join();
    EXPECT_EQ(http_entries(), 1u);
    run_http_queue_once();
    queue_ctrl_message("held");
    std::thread([] { queue_ctrl_message("other after"); }).join();
    EXPECT_EQ(http_entries(), 0u);
    ctrl_posts_release();
    ASSERT_EQ(http_entries(), 1u);
    run_http_queue_once();
    EXPECT_EQ(events, (std::vector<std::string>{"other", "held", "other after"}));
}

// A drain takes what is posted while it runs, without an arming; once it
// found the queue empty, the next post arms again.
void posting_drain()
{
    ctrl_queue_drain([](const str& t) {
        got->push_back(text_of(t));
        if (text_of(t) == "e1") {
            queue_ctrl_message("e2");
            std::thread([] { queue_ctrl_message("e3"); }).join();
        }
    });
}

TEST_F(bus_posts_hold, a_post_while_the_drain_runs_is_taken_by_it_without_an_arming)
{
    corebus_start(posting_drain);
    queue_ctrl_message("e1");
    ASSERT_EQ(http_entries(), 1u);
    run_http_queue_once();
    EXPECT_EQ(events, (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_EQ(http_entries(), 0u);
    queue_ctrl_message("e4");
    EXPECT_EQ(http_entries(), 1u);
    run_http_queue_once();
    EXPECT_EQ(events.back(), "e4");
    EXPECT_EQ(ctrl_queue_length(), 0);
}

// The HTTP worker on its own thread; four posters post in holds of 1 to 4
// events and without one, and the drain itself posts one event for every 97th
// of each poster while it runs: every event arrives once, each thread's in its
// order.
const int posters = 4;
const int per_poster = 5000;
const int drain_posts_every = 97;
const int expected_total = posters * (per_poster + (per_poster - 1) / drain_posts_every + 1);
int delivered = 0;
int drain_posted = 0;
semaphore all_delivered;
std::vector<std::string> threaded;

void threaded_drain()
{
    ctrl_queue_drain([](const str& t) {
        std::string text = text_of(t);
        threaded.push_back(text);
        // Posted from the worker while it drains: taken in this run or the next.
        if (text[0] != 'w' && std::stoi(text.substr(text.find(' ') + 1)) % drain_posts_every == 0)
            queue_ctrl_message(str::format("w %d", drain_posted++));
        if (++delivered == expected_total)
            all_delivered.post();
    });
}

TEST_F(bus_posts_hold, events_posted_in_holds_on_many_threads_arrive_once_in_order)
{
    threaded.clear();
    threaded.reserve(expected_total);
    corebus_start(threaded_drain);
    {
        queue_worker worker(http_thread_queue, ctrl_run_mutex);
        std::vector<std::thread> threads;
        for (int p = 0; p < posters; p++)
            threads.emplace_back([p] {
                int i = 0;
                for (int batch = 0; i < per_poster; batch++) {
                    int size = batch % 5;   // 0: posted without a hold
                    if (size > 0)
                        ctrl_posts_hold();
                    for (int k = 0; k < (size > 0 ? size : 1) && i < per_poster; k++)
                        queue_ctrl_message(str::format("%d %d", p, i++));
                    if (size > 0)
                        ctrl_posts_release();
                }
            });
        for (auto& t : threads)
            t.join();
        ASSERT_EQ(all_delivered.wait(120000), 2);
    }
    expect_each_posters_order(threaded, posters, per_poster);
    int worker_next = 0;
    for (const std::string& text : threaded) {
        if (text[0] == 'w') {
            ASSERT_EQ(std::stoi(text.substr(2)), worker_next++);
        }
    }
    EXPECT_EQ(worker_next, posters * ((per_poster - 1) / drain_posts_every + 1));
    EXPECT_EQ(ctrl_queue_length(), 0);
}

}  // namespace posts_hold_test
