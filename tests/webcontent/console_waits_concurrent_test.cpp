// The long-poll waits with real threads in this process: consoles waiting
// while two threads post and sessions end, the call-state token, the wait
// that times out, the orbit wake-up, and the instant messages through the
// AJAX router. The threads hold ctrl_run_mutex as the web connection threads
// do around a request.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "console_fixture.h"
#include "runtime/timeout.h"
#include "web/long_poll_waiters.h"
#include "webcontent/console_call_blocks.h"
#include "webcontent/console_state.h"

namespace console_waits_concurrent_test {

using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point start)
{
    return std::chrono::duration<double>(steady::now() - start).count();
}

// Waits (polling, at most 10 s) until the condition holds.
template <typename condition_t>
bool eventually(condition_t condition)
{
    // The callers hold no lock here: the thread being waited for needs ctrl_run_mutex to get into
    // its wait, so polling with the mutex held would run out the 10 s.
    for (auto start = steady::now(); seconds_since(start) < 10;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Runs each test with mutexes_disabled cleared, since these tests lock from several threads, and
// checks afterwards that no waiter is left registered.
class console_waits_concurrent : public console_test {
protected:
    void SetUp() override
    {
        console_test::SetUp();
        mutexes_disabled = false;
    }

    void TearDown() override
    {
        // The tests join their threads before they end, so a count above zero here means a wait
        // returned without taking its waiter off the list.
        EXPECT_EQ(state_waiter_count(), 0);
        EXPECT_EQ(call_state_waiter_count(), 0);
        EXPECT_EQ(im_waiter_count(), 0);
        console_test::TearDown();
        mutexes_disabled = true;
    }

    // A console session of the account that fetched its full state now and
    // watches only the account.
    static std::string watching_session(int domain, int account)
    {
        // Callers hold ctrl_run_mutex, as this adds a session and then writes to it through a
        // pointer into the session store.
        std::string id = console_session(domain, account);
        http_session& session = *find_http_session(str_of(id));
        session.watched_accounts = {account};
        session.last_full_state = rtimestamp::now();
        return id;
    }

    // One waiting request of the session, as the router makes it: the answer
    // (empty: the session ended) and the seconds it took.
    static std::pair<std::string, double> console_request(const std::string& id, int account, int wait_ms)
    {
        // The clock starts before the lock is taken, so the seconds include any time spent
        // queueing for ctrl_run_mutex. Lower bounds on the result stay valid, and upper bounds
        // need slack.
        auto start = steady::now();
        str out;
        ctrl_run_mutex.lock();
        // Entered with ctrl_run_mutex held, yet the wait must let go of it while it sleeps: the
        // tests post changes and remove sessions under the same mutex during a 120 s wait.
        bool answered = ajax_console_state(out, account, "1", str_of(id), "x", wait_ms);
        if (answered)
            clear_notification_content(str_of(id));
        // Released only after the clearing above, so that no post made under the mutex can fall
        // between building the answer and clearing its content, where it would be lost.
        ctrl_run_mutex.unlock();
        return {answered ? text_of(out) : std::string(), seconds_since(start)};
    }

    // True when the update holds one or more copies of the account's own
    // element and nothing else. Plain string checks: std::regex built in
    // several threads at once races inside libstdc++'s ctype cache, which
    // ThreadSanitizer reports against the test rather than the code tested.
    static bool only_own_extensions(const std::string& inner, const std::string& own)
    {
        // A wrapper with nothing inside is refused as well, because the size must exceed both tags
        // together. For account 100 one element is 45 characters, so an update with two copies is
        // 12 + 90 + 13 = 115 long, and the loop compares at 0 and 45. A cut-off last copy compares
        // shorter than the element and fails.
        const std::string open = "<Extensions>", close = "</Extensions>";
        if (inner.size() <= open.size() + close.size() || inner.rfind(open, 0) != 0 ||
            inner.compare(inner.size() - close.size(), close.size(), close) != 0)
            return false;
        std::string body = inner.substr(open.size(), inner.size() - open.size() - close.size());
        for (size_t at = 0; at < body.size(); at += own.size())
            if (body.compare(at, own.size(), own) != 0)
                return false;
        return true;
    }

    // The exact text of a partial answer. With no inner part it is what a wait returns when it has
    // nothing to report.
    static std::string partial(const std::string& id, const std::string& inner = "")
    {
        return "<?xml version=\"1.0\"?>\r\n<resultSet><responseType>partial</responseType><responseToken>" + id +
               "</responseToken>" + inner + "</resultSet>\r\n";
    }
};

// Stress run of 30 s: twenty consoles on accounts 100 to 119 request in a loop while two posters,
// a session remover and a token client compete for ctrl_run_mutex. Threads record faults in a
// locked list, and the main thread asserts on it after joining them.
TEST_F(console_waits_concurrent, consoles_wait_while_two_threads_post_and_sessions_end)
{
    const int consoles = 20;
    const double run_seconds = 30;
    std::vector<std::string> ids(consoles);
    ctrl_run_mutex.lock();
    for (int i = 0; i < consoles; i++)
        ids[i] = watching_session(1, 100 + i);
    ctrl_run_mutex.unlock();

    auto start = steady::now();
    std::atomic<int> requests{0}, answered{0}, ended{0}, updates{0};
    std::mutex faults_lock;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) {
        std::lock_guard<std::mutex> hold(faults_lock);
        faults.push_back(text);
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < consoles; i++)
        threads.emplace_back([&, i] {
            while (seconds_since(start) < run_seconds) {
                // ids[i] is shared with the thread that removes sessions, so it is read and
                // replaced only under the mutex. A console whose session is gone logs in again
                // here, and the local copy stays valid after the unlock.
                ctrl_run_mutex.lock();
                std::string id = ids[i];
                if (find_http_session(str_of(id)) == nullptr)
                    id = ids[i] = watching_session(1, 100 + i);
                ctrl_run_mutex.unlock();
                requests++;
                // The time-outs are spread from 300 to 700 ms by i % 5, so the consoles do not all
                // time out in step.
                std::string answer = console_request(id, 100 + i, 300 + 100 * (i % 5)).first;
                // An empty answer is no fault: the session was removed either before the request
                // got the lock or during its wait.
                if (answer.empty()) {
                    ended++;
                    continue;
                }
                answered++;
                std::string own = "<extension><account>" + std::to_string(100 + i) + "</account></extension>";
                // The closing tag with its line end is 12 + 2 = 14 characters. Cutting them off
                // leaves the fixed start of the answer, and whatever stands between that start and
                // the last 14 characters is the update.
                std::string head = partial(id).substr(0, partial(id).size() - 14);
                if (answer.rfind(head, 0) != 0 || answer.size() < 14 ||
                    answer.substr(answer.size() - 14) != "</resultSet>\r\n")
                    fault("framing: " + answer);
                std::string inner = answer.substr(head.size(), answer.size() - head.size() - 14);
                if (inner.empty())
                    continue;
                updates++;
                if (!only_own_extensions(inner, own))
                    fault("foreign update for " + std::to_string(100 + i) + ": " + inner);
            }
        });
    for (int poster = 0; poster < 2; poster++)
        threads.emplace_back([&, poster] {
            for (int n = 0; seconds_since(start) < run_seconds; n++) {
                // Cycles through accounts 100 to 124; as 7 and 25 share no factor, 25 rounds of a
                // poster touch each once. Accounts 120 to 124 belong to no console, so a post that
                // nobody watches is covered too.
                int account = 100 + (n * 7 + poster) % (consoles + 5);
                std::string text = "<extension><account>" + std::to_string(account) + "</account></extension>";
                ctrl_run_mutex.lock();
                post_state_change(account, 1, str_of(text), "extensions");
                // Same account id in domain 2. If it reached a console of domain 1,
                // only_own_extensions would refuse the text and record a fault.
                post_state_change(account, 2, "<wrong-domain/>", "extensions");
                post_call_state_change();
                ctrl_run_mutex.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    // Session expiry, as the HTTP worker runs it under ctrl_run_mutex.
    threads.emplace_back([&] {
        for (int n = 0; seconds_since(start) < run_seconds; n++) {
            ctrl_run_mutex.lock();
            // Steps of 3 over 20 consoles reach each one once in 20 rounds, about every 3 s.
            remove_http_session(str_of(ids[(n * 3) % consoles]));
            ctrl_run_mutex.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    // A call-list client following the token.
    threads.emplace_back([&] {
        str token = call_state_token();
        while (seconds_since(start) < run_seconds) {
            ctrl_run_mutex.lock();
            str next = wait_for_call_state_change(500, token);
            ctrl_run_mutex.unlock();
            // Compared as numbers, since "10" sorts before "9" as text. An equal token is allowed,
            // as it is what a wait without a change gives.
            if (next.to_int() < token.to_int())
                fault("the token went back: " + text_of(next));
            token = next;
        }
    });
    for (std::thread& t : threads)
        t.join();

    // The streamed text is evaluated only when the expectation fails, so faults.front() is not
    // called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    EXPECT_EQ(answered + ended, requests.load());
    // These lower bounds make sure the run really delivered updates and ended sessions; without
    // them an idle run would pass.
    EXPECT_GT(updates.load(), 100);
    EXPECT_GT(ended.load(), 10);
    EXPECT_EQ(state_waiter_count(), 0);
}

TEST_F(console_waits_concurrent, the_token_follows_one_post_after_the_answer_pause)
{
    // "0" in a fresh process; earlier tests of the same run may have counted.
    str token = call_state_token();
    str next(token.to_int() + 1, 0);
    str answer;
    steady::time_point answered_at;
    std::thread client([&] {
        ctrl_run_mutex.lock();
        answer = wait_for_call_state_change(120000, token);
        ctrl_run_mutex.unlock();
        answered_at = steady::now();
    });
    // Posting before the client is registered would leave it already behind on entry, and the test
    // would no longer show that a post wakes a sleeping wait.
    ASSERT_TRUE(eventually([] { return call_state_waiter_count() == 1; }));
    auto posted_at = steady::now();
    ctrl_run_mutex.lock();
    post_call_state_change();
    ctrl_run_mutex.unlock();
    client.join();
    double seconds = std::chrono::duration<double>(answered_at - posted_at).count();
    EXPECT_EQ(text_of(answer), text_of(next));
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 1.5 + 0.25) << "the pause is at most 1.5 s (the rest is scheduling slack)";

    // A client that is behind is answered after the pause without waiting.
    auto start = steady::now();
    ctrl_run_mutex.lock();
    // The old token is now one behind, so the 120 s limit must not come into play: only the pause
    // of up to 1.5 s may pass.
    str behind = wait_for_call_state_change(120000, token);
    ctrl_run_mutex.unlock();
    EXPECT_EQ(text_of(behind), text_of(next));
    EXPECT_LT(seconds_since(start), 1.75);
}

TEST_F(console_waits_concurrent, a_wait_that_times_out_answers_only_type_and_token)
{
    extension(1, 1, "201");
    ctrl_run_mutex.lock();
    std::string id = watching_session(1, 1);
    ctrl_run_mutex.unlock();
    auto [answer, seconds] = console_request(id, 1, 200);
    EXPECT_EQ(answer, partial(id));
    // The request lasts its 200 ms wait and at least half a second beyond it, so 0.7 s in total.
    EXPECT_GE(seconds, 0.2 + 0.5);
}

TEST_F(console_waits_concurrent, an_orbit_update_alone_wakes_the_console)
{
    extension(1, 1, "201");
    ctrl_run_mutex.lock();
    std::string id = watching_session(1, 1);
    std::string other = watching_session(1, 2);
    ctrl_run_mutex.unlock();
    std::pair<std::string, double> result, unwatched;
    std::thread console([&] { result = console_request(id, 1, 120000); });
    std::thread not_woken([&] { unwatched = console_request(other, 2, 4000); });
    // Both must be asleep before the posts, or the second console could miss the foreign post it
    // is meant to ignore.
    ASSERT_TRUE(eventually([] { return state_waiter_count() == 2; }));
    ctrl_run_mutex.lock();
    post_state_change(1, 1, build_console_orbit_update(1, 0, 0, true), "orbit");
    // Another domain's change of the same account id wakes nobody.
    post_state_change(2, 2, "<extension/>", "extensions");
    ctrl_run_mutex.unlock();
    console.join();
    not_woken.join();
    // The answer carries no extension element, just like one after a time-out, so the short
    // duration below is what proves the wake-up.
    EXPECT_EQ(result.first, partial(id));
    EXPECT_LT(result.second, 10.0) << "woken by the post, not by its time-out";
    EXPECT_EQ(unwatched.first, partial(other));
    EXPECT_GE(unwatched.second, 4.0) << "only its time-out ended the wait";
}

TEST_F(console_waits_concurrent, a_session_removed_while_waiting_ends_the_wait_with_nothing)
{
    ctrl_run_mutex.lock();
    std::string id = watching_session(1, 1);
    // A second session on the same account, to show that a removal ends waits by session and not
    // by account.
    std::string other = watching_session(1, 1);
    ctrl_run_mutex.unlock();
    std::pair<std::string, double> result, kept;
    std::thread console([&] { result = console_request(id, 1, 120000); });
    std::thread other_console([&] { kept = console_request(other, 1, 3000); });
    ASSERT_TRUE(eventually([] { return state_waiter_count() == 2; }));
    ctrl_run_mutex.lock();
    remove_http_session(str_of(id));
    ctrl_run_mutex.unlock();
    console.join();
    other_console.join();
    EXPECT_EQ(result.first, "");
    EXPECT_LT(result.second, 10.0) << "the removal ended the wait, not its time-out";
    EXPECT_EQ(kept.first, partial(other));
    EXPECT_GE(kept.second, 3.0) << "another session's waiter sleeps on";
}

TEST_F(console_waits_concurrent, with_the_console_disabled_a_post_wakes_nobody)
{
    // Set before any thread starts. The fixture's tear-down puts it back to "false" for the next
    // test.
    set_setting_raw(setting_web_console_disabled, "true");
    ctrl_run_mutex.lock();
    std::string id = watching_session(1, 1);
    ctrl_run_mutex.unlock();
    std::pair<std::string, double> result;
    std::thread console([&] { result = console_request(id, 1, 2000); });
    ASSERT_TRUE(eventually([] { return state_waiter_count() == 1; }));
    ctrl_run_mutex.lock();
    post_state_change(1, 1, "<extension/>", "extensions");
    ctrl_run_mutex.unlock();
    console.join();
    EXPECT_EQ(result.first, partial(id));
    // The request still gets a normal partial answer, but only after its full 2 s.
    EXPECT_GE(result.second, 2.0);
}

TEST_F(console_waits_concurrent, messages_delivered_during_the_pause_reach_the_waiter_together)
{
    str text;
    std::thread client([&] {
        ctrl_run_mutex.lock();
        text = wait_for_im(120000, 7);
        ctrl_run_mutex.unlock();
    });
    ASSERT_TRUE(eventually([] { return im_waiter_count() == 1; }));
    ctrl_run_mutex.lock();
    // Delivery reports whether somebody waits for that account: only 7 does, so the message for 8
    // is refused.
    EXPECT_FALSE(deliver_im(8, "not yours"));
    EXPECT_TRUE(deliver_im(7, "one;"));
    // Still accepted, because the first message has not unregistered the waiter. Both are
    // delivered under one hold of the mutex, so the client cannot return between them, and the
    // texts are joined in order; the semicolon belongs to the first message.
    EXPECT_TRUE(deliver_im(7, "two"));
    ctrl_run_mutex.unlock();
    client.join();
    EXPECT_EQ(text_of(text), "one;two");
}

}  // namespace console_waits_concurrent_test
