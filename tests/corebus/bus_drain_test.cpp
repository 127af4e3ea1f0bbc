// The core's drain of srv_queue: one run takes everything queued before it and
// what is posted while it runs, in order; it pauses only after a StartDialog,
// and then as a timer that leaves the SIP worker free;
// it lets a thread waiting for the core's lock in between two texts; and the
// counters follow the queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "tests/common/queue_worker.h"
#include "tests/corebus/bus_test_util.h"

namespace {

class bus_drain : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_reset_queues();
        recorded_commands().clear();
        recorder_action() = nullptr;
        srv_command_dispatcher = recording_dispatcher;
    }
    void TearDown() override
    {
        srv_command_dispatcher = dispatch_sns_command;
        recorder_action() = nullptr;
        bus_reset_queues();
    }

    // Fires the first entry of sip_thread_queue as its worker does: with
    // srv_run_mutex held.
    static void run_sip_queue_once()
    {
        srv_run_mutex.lock();
        sip_thread_queue.fire_next();
        srv_run_mutex.unlock();
    }
    static size_t sip_queue_entries()
    {
        timeout_mutex.lock();
        size_t n = sip_thread_queue.entries.size();
        timeout_mutex.unlock();
        return n;
    }
};

TEST_F(bus_drain, texts_posted_before_the_worker_runs_give_one_run_in_order)
{
    queue_srv_message("one");
    queue_srv_message("two");
    queue_srv_message("three");
    EXPECT_EQ(srv_queue_length(), 3);
    // One pending run, not three.
    EXPECT_EQ(sip_queue_entries(), 1u);
    run_sip_queue_once();
    EXPECT_EQ(recorded_commands(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(sip_queue_entries(), 0u);
    EXPECT_EQ(srv_queue_length(), 0);
}

// The text that a post during a dispatch joins the running drain; a post that
// finds other texts waiting arms no run of its own, one that finds the queue
// empty (posted while the last text is handled) arms one more run, which finds
// nothing left.
TEST_F(bus_drain, a_text_posted_during_a_dispatch_joins_the_running_drain)
{
    static const char* posted_during;
    struct join_case {
        const char* posted_during;
        size_t runs_left;
    } cases[] = {{"one", 0u}, {"two", 1u}};
    for (const join_case& c : cases) {
        recorded_commands().clear();
        posted_during = c.posted_during;
        recorder_action() = [](const std::string& t) {
            if (t == posted_during)
                queue_srv_message("late");
        };
        queue_srv_message("one");
        queue_srv_message("two");
        run_sip_queue_once();
        EXPECT_EQ(recorded_commands(), (std::vector<std::string>{"one", "two", "late"})) << c.posted_during;
        ASSERT_EQ(sip_queue_entries(), c.runs_left) << c.posted_during;
        if (c.runs_left)
            run_sip_queue_once();
        EXPECT_EQ(recorded_commands().size(), 3u) << c.posted_during;
        EXPECT_EQ(srv_queue_length(), 0) << c.posted_during;
    }
}

TEST_F(bus_drain, an_empty_or_foreign_text_does_not_stop_the_drain)
{
    // The real dispatcher behind the recorder: it drops the first three.
    srv_command_dispatcher = [](const str& t) {
        recording_dispatcher(t);
        return dispatch_sns_command(t);
    };
    queue_srv_message("");
    queue_srv_message("not xml at all");
    queue_srv_message("<x:Envelope><x:Body><Bogus/></x:Body></x:Envelope>");
    queue_srv_message("after");
    run_sip_queue_once();
    EXPECT_EQ(recorded_commands(),
              (std::vector<std::string>{"", "not xml at all", "<x:Envelope><x:Body><Bogus/></x:Body></x:Envelope>",
                                        "after"}));
}

// When each text (and each job below) was dispatched, written on the SIP
// worker under srv_run_mutex; done is posted when the text named "last" is.
std::vector<std::chrono::steady_clock::time_point> dispatch_times;
semaphore last_dispatched;
// A job of sip_thread_queue other than the drain, armed during a dispatch.
timeout other_job;

void record_time(const std::string& text)
{
    dispatch_times.push_back(std::chrono::steady_clock::now());
    if (text == "last")
        last_dispatched.post();
}

// A StartDialog text and two more queued together: the two follow it in order
// and the first of them no sooner than 5 ms after it; meanwhile the SIP worker
// is free, so a job armed during the StartDialog runs before them.
TEST_F(bus_drain, the_texts_after_a_start_dialog_wait_5_ms_while_the_sip_worker_runs_other_jobs)
{
    dispatch_times.clear();
    recorder_action() = [](const std::string& t) {
        record_time(t);
        if (t.rfind("pause", 0) == 0)
            other_job.set(&sip_thread_queue, rtimestamp(), callback(+[] {
                recorded_commands().push_back("other job");
                record_time("other job");
            }));
    };
    {
        queue_worker worker(sip_thread_queue, srv_run_mutex);
        srv_run_mutex.lock();   // all three queued before the drain starts
        queue_srv_message("pause: a StartDialog");
        queue_srv_message("next");
        queue_srv_message("last");
        srv_run_mutex.unlock();
        ASSERT_EQ(last_dispatched.wait(30000), 2);
    }
    other_job.cancel();
    EXPECT_EQ(recorded_commands(),
              (std::vector<std::string>{"pause: a StartDialog", "other job", "next", "last"}));
    ASSERT_EQ(dispatch_times.size(), 4u);
    EXPECT_GE(dispatch_times[2] - dispatch_times[0], std::chrono::milliseconds(5));
    EXPECT_EQ(srv_queue_length(), 0);
}

// A text posted during the pause, when the queue is empty, arms the drain
// itself; it must arm it for the pause's end, not for now. The second case is
// a poster that read the pause's end just before it moved and armed the
// drain for now: that early run must take nothing.
TEST_F(bus_drain, a_post_during_the_pause_does_not_shorten_it)
{
    static bool force_drain_now;
    for (bool force : {false, true}) {
        force_drain_now = force;
        recorded_commands().clear();
        dispatch_times.clear();
        recorder_action() = [](const std::string& t) {
            record_time(t);
            if (t.rfind("pause", 0) == 0)
                other_job.set(&sip_thread_queue, rtimestamp(), callback(+[] {
                    queue_srv_message("last");
                    if (force_drain_now)
                        srv_queue_timer.set(&sip_thread_queue, rtimestamp(), callback(anvil_soap));
                }));
        };
        {
            queue_worker worker(sip_thread_queue, srv_run_mutex);
            queue_srv_message("pause: a StartDialog");
            ASSERT_EQ(last_dispatched.wait(30000), 2) << force;
        }
        other_job.cancel();
        EXPECT_EQ(recorded_commands(), (std::vector<std::string>{"pause: a StartDialog", "last"})) << force;
        ASSERT_EQ(dispatch_times.size(), 2u) << force;
        EXPECT_GE(dispatch_times[1] - dispatch_times[0], std::chrono::milliseconds(5)) << force;
        bus_reset_queues();
    }
}

// When each text's dispatch began and ended, on the SIP worker; a StartDialog
// text ("pause ...") takes 2 ms to dispatch, so a pause counted from the start
// of its dispatch would show. dispatched is posted at the end of each.
struct dispatch_span {
    std::string text;
    std::chrono::steady_clock::time_point began, ended;
};
std::vector<dispatch_span> spans;
semaphore dispatched;

void record_span(const std::string& text)
{
    dispatch_span span{text, std::chrono::steady_clock::now(), {}};
    if (text.rfind("pause", 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    span.ended = std::chrono::steady_clock::now();
    spans.push_back(span);
    dispatched.post();
}

// Sequences of StartDialog texts and others, queued before the drain starts or
// posted one at a time, each once the one before was dispatched (so a text
// often comes during a pause, when the queue is empty): all are dispatched in
// posting order, and a text after a StartDialog begins no sooner than 5 ms
// after that StartDialog's dispatch ended.
TEST_F(bus_drain, each_text_after_a_start_dialog_begins_5_ms_after_its_dispatch_ended)
{
    struct sequence_case {
        std::vector<std::string> texts;
        bool one_at_a_time;
    } cases[] = {
        {{"pause 1", "a", "b", "pause 2", "pause 3", "c", "d"}, false},
        {{"pause 1", "pause 2", "pause 3"}, false},
        {{"a", "pause 1", "b", "pause 2", "pause 3", "c"}, true},
        {{"pause 1", "a", "pause 2", "b", "c"}, true},
    };
    for (const sequence_case& c : cases) {
        std::string name = c.texts.front() + " .. " + c.texts.back() + (c.one_at_a_time ? " one at a time" : "");
        spans.clear();
        recorded_commands().clear();
        srv_drain_pause_clear();
        recorder_action() = record_span;
        {
            queue_worker worker(sip_thread_queue, srv_run_mutex);
            if (c.one_at_a_time) {
                for (const std::string& t : c.texts) {
                    queue_srv_message(str(t.data(), (int)t.size()));
                    ASSERT_EQ(dispatched.wait(30000), 2) << name << ": " << t;
                }
            } else {
                srv_run_mutex.lock();
                for (const std::string& t : c.texts)
                    queue_srv_message(str(t.data(), (int)t.size()));
                srv_run_mutex.unlock();
                for (size_t i = 0; i < c.texts.size(); i++)
                    ASSERT_EQ(dispatched.wait(30000), 2) << name << ": " << i;
            }
        }
        EXPECT_EQ(recorded_commands(), c.texts) << name;
        ASSERT_EQ(spans.size(), c.texts.size()) << name;
        for (size_t i = 1; i < spans.size(); i++) {
            if (spans[i - 1].text.rfind("pause", 0) != 0)
                continue;
            auto after_end = spans[i].began - spans[i - 1].ended;
            EXPECT_GE(after_end, std::chrono::milliseconds(5))
                << name << ": " << spans[i].text << " began "
                << std::chrono::duration_cast<std::chrono::microseconds>(after_end).count() << " us after "
                << spans[i - 1].text << " ended";
        }
        bus_reset_queues();
    }
}

TEST_F(bus_drain, other_texts_follow_each_other_without_the_pause)
{
    // 200 pauses would take a whole second; the run takes a fraction of it.
    for (int i = 0; i < 200; i++)
        queue_srv_message("plain");
    auto start = std::chrono::steady_clock::now();
    run_sip_queue_once();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(recorded_commands().size(), 200u);
    EXPECT_LT(took, std::chrono::milliseconds(900));
}

// The thread that waits for srv_run_mutex and the dispatch count it saw.
std::thread* waiter;
std::atomic<int> seen_by_waiter{-1};
int text_us;    // how long each text's dispatch takes

// A thread that blocks on the core's lock during the first text gets it
// between two texts before the drain's run ends: at once after a text that
// held the lock long (the first case), or after a few short ones (the second:
// the drain goes on while the lock was held briefly, then hands it over).
TEST_F(bus_drain, a_thread_waiting_for_the_core_lock_gets_it_between_two_texts)
{
    struct hand_over_case {
        int texts;
        int first_text_ms;      // the first text goes on this long once the waiter is blocked
        int text_us;            // every text's own time
        int seen_at_most;
    } cases[] = {{2, 5, 0, 1}, {200, 0, 100, 199}};
    for (const hand_over_case& c : cases) {
        recorded_commands().clear();
        seen_by_waiter = -1;
        text_us = c.text_us;
        static int first_text_ms;
        first_text_ms = c.first_text_ms;
        recorder_action() = [](const std::string&) {
            if (text_us)
                std::this_thread::sleep_for(std::chrono::microseconds(text_us));
            if (recorded_commands().size() != 1)
                return;
            waiter = new std::thread([] {
                srv_run_mutex.lock();
                seen_by_waiter = (int)recorded_commands().size();
                srv_run_mutex.unlock();
            });
            // Goes on only once the waiter is blocked on the lock this thread holds.
            while (srv_run_mutex.waiting.load() == 0)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(first_text_ms));
        };
        for (int i = 0; i < c.texts; i++)
            queue_srv_message("text");
        run_sip_queue_once();
        waiter->join();
        delete waiter;
        EXPECT_EQ((int)recorded_commands().size(), c.texts) << c.texts;
        EXPECT_GE(seen_by_waiter.load(), 1) << c.texts;
        EXPECT_LE(seen_by_waiter.load(), c.seen_at_most) << c.texts;
    }
}

TEST_F(bus_drain, event_texts_wait_until_a_drain_job_is_named_and_then_arrive_in_order)
{
    queue_ctrl_message("e1");
    queue_ctrl_message("e2");
    EXPECT_EQ(ctrl_queue_length(), 2);
    timeout_mutex.lock();
    bool armed_before = ctrl_queue_timer.queue != nullptr;
    timeout_mutex.unlock();
    EXPECT_FALSE(armed_before);
    static std::vector<std::string>* got;
    std::vector<std::string> events;
    got = &events;
    corebus_start([] { ctrl_queue_drain([](const str& t) { got->push_back(text_of(t)); }); });
    timeout_mutex.lock();
    bool armed = ctrl_queue_timer.queue == &http_thread_queue;
    timeout_mutex.unlock();
    ASSERT_TRUE(armed);
    ctrl_run_mutex.lock();
    http_thread_queue.fire_next();
    ctrl_run_mutex.unlock();
    EXPECT_EQ(events, (std::vector<std::string>{"e1", "e2"}));
    EXPECT_EQ(ctrl_queue_length(), 0);
    corebus_start(nullptr);
}

TEST_F(bus_drain, a_burst_of_events_gives_one_run_and_a_later_event_another)
{
    static std::vector<std::string>* got;
    std::vector<std::string> events;
    got = &events;
    corebus_start([] { ctrl_queue_drain([](const str& t) { got->push_back(text_of(t)); }); });
    auto http_entries = [] {
        timeout_mutex.lock();
        size_t n = http_thread_queue.entries.size();
        timeout_mutex.unlock();
        return n;
    };
    auto run_http_queue_once = [] {
        ctrl_run_mutex.lock();
        http_thread_queue.fire_next();
        ctrl_run_mutex.unlock();
    };
    size_t before = http_entries();
    queue_ctrl_message("e1");
    queue_ctrl_message("e2");
    queue_ctrl_message("e3");
    EXPECT_EQ(http_entries(), before + 1);
    run_http_queue_once();
    EXPECT_EQ(events, (std::vector<std::string>{"e1", "e2", "e3"}));
    queue_ctrl_message("e4");
    EXPECT_EQ(http_entries(), before + 1);
    run_http_queue_once();
    EXPECT_EQ(events.back(), "e4");
    EXPECT_EQ(ctrl_queue_length(), 0);
    corebus_start(nullptr);
}

}  // namespace
