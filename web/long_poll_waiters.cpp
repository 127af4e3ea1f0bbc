// web/long_poll_waiters.cpp -- the three waiting lists (see the header).
#include "web/long_poll_waiters.h"

#include <chrono>
#include <list>
#include <map>
#include <set>
#include <thread>

#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/mutex.h"
#include "runtime/random.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "web/http_sessions.h"

namespace {

// Lets web requests wait for call state changes, instant messages or console updates without
// holding ctrl_run_mutex. A waiting request lists an entry that points to a semaphore on its own
// stack, sleeps, pauses for a partly random time, then collects the result and removes the entry.
// Posting functions run under ctrl_run_mutex and take a list's mutex inside it, so a waiter must
// not ask for ctrl_run_mutex while holding a list mutex. Console updates are stored in the session
// itself, while messages are stored in the waiter's entry.
struct call_state_waiter {
    // Points to a local of the waiting function, so the entry must leave the list before that
    // function's semaphore goes out of scope.
    semaphore* wake;
};

struct im_waiter {
    semaphore* wake;
    std::set<int> accounts;     // whose messages this waiter takes
    str text;                   // the messages delivered so far
};

// The session is found again by its id on every use: it may be removed while
// its request waits without ctrl_run_mutex.
struct state_waiter {
    semaphore* wake;
    int domain_id;
    str session_id;
};

mutex call_state_waiters_mutex;
std::list<call_state_waiter> call_state_waiters;
// Starts at "0" while the counter starts at 1, so the first post makes it "1" and the next "2": a
// client's token equals it just as long as nothing was posted since.
str call_state_token_text = "0";
int call_state_change_count = 1;

mutex im_waiters_mutex;
std::list<im_waiter> im_waiters;

mutex state_waiters_mutex;
std::list<state_waiter> state_waiters;
// Every session that has waited for console updates, with the domain it
// watches: updates are queued in these sessions also between two waits, so
// a change posted while the client re-asks is not lost. Entries of removed
// sessions go at the next post.
std::map<str, int> console_sessions;

// Queued updates reach only a console that fetched its full state lately.
const int64_t waiter_queue_seconds = 180;

int waiter_answer_pause_ms(int base_ms)
{
    // The random part stays below 500 and spreads out the answers of clients woken by the same
    // post: base 1000 with a remainder of 237 gives 1237 ms.
    return base_ms + random_int() % 500;
}

void waiter_sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sleeps on the semaphore until posted or timeout_ms passed.
void waiter_wait_posted(semaphore& wake, int timeout_ms)
{
    // Widened before multiplying, because 30000 ms is already 30,000,000,000 ns, more than 32 bits
    // hold. Callers are not told whether a post or the timeout ended the wait; they read the state
    // afterwards.
    int64_t deadline = semaphore_clock_ns() + (int64_t)timeout_ms * 1000000;
    wake.wait_until_ns(deadline);
}

template <typename entry_t>
int waiter_count_entries(mutex& m, const std::list<entry_t>& entries)
{
    m.lock();
    int n = (int)entries.size();
    m.unlock();
    return n;
}

}  // namespace

str call_state_token()
{
    call_state_waiters_mutex.lock();
    str token = call_state_token_text;
    call_state_waiters_mutex.unlock();
    return token;
}

void post_call_state_change()
{
    expect_ctrl_run_mutex();
    call_state_waiters_mutex.lock();
    for (call_state_waiter& w : call_state_waiters)
        w.wake->post();
    call_state_token_text = str(call_state_change_count, 0);
    call_state_change_count++;
    call_state_waiters_mutex.unlock();
}

str wait_for_call_state_change(int timeout_ms, const str& client_token)
{
    expect_ctrl_run_mutex();
    ctrl_run_mutex.unlock();
    call_state_waiters_mutex.lock();
    int pause_ms = waiter_answer_pause_ms(1000);
    str answer;
    // Compared and listed under one hold of the mutex, so a change cannot slip in between. A
    // client with an older token skips the wait and gets the current one after the pause.
    if (client_token == call_state_token_text) {
        semaphore wake;
        call_state_waiters.push_front(call_state_waiter{&wake});
        auto entry = call_state_waiters.begin();
        call_state_waiters_mutex.unlock();
        waiter_wait_posted(wake, timeout_ms);
        waiter_sleep_ms(pause_ms);
        call_state_waiters_mutex.lock();
        // Read after the pause, so several changes in quick succession reach the client as one
        // answer with the newest token.
        answer = call_state_token_text;
        call_state_waiters.erase(entry);
    } else {
        call_state_waiters_mutex.unlock();
        waiter_sleep_ms(pause_ms);
        call_state_waiters_mutex.lock();
        answer = call_state_token_text;
    }
    call_state_waiters_mutex.unlock();
    ctrl_run_mutex.lock();
    expect_ctrl_run_mutex();
    return answer;
}

str wait_for_im(int timeout_ms, int account_id)
{
    expect_ctrl_run_mutex();
    ctrl_run_mutex.unlock();
    im_waiters_mutex.lock();
    int pause_ms = waiter_answer_pause_ms(1000);
    semaphore wake;
    im_waiters.push_front(im_waiter{&wake, {account_id}, str()});
    auto entry = im_waiters.begin();
    im_waiters_mutex.unlock();
    waiter_wait_posted(wake, timeout_ms);
    waiter_sleep_ms(pause_ms);
    im_waiters_mutex.lock();
    // The entry stayed listed during the pause, so messages that came after the first wake are
    // included. The text is empty when the wait timed out.
    str text = entry->text;
    im_waiters.erase(entry);
    im_waiters_mutex.unlock();
    ctrl_run_mutex.lock();
    expect_ctrl_run_mutex();
    return text;
}

bool deliver_im(int account_id, const str& text)
{
    expect_ctrl_run_mutex();
    bool taken = false;
    im_waiters_mutex.lock();
    for (im_waiter& w : im_waiters) {
        if (w.accounts.count(account_id) == 0)
            continue;
        // Each matching waiter gets its own copy of the text. With none listed nothing is kept,
        // and the false result tells the caller so.
        w.text += text;
        w.wake->post();
        taken = true;
    }
    im_waiters_mutex.unlock();
    return taken;
}

void set_notification_content(const str& session_id, const str& text, const str& kind)
{
    http_session* session = find_http_session(session_id);
    // A console whose last full fetch is 179 seconds old still gets the update; at 180 it is
    // dropped, which keeps the queues of abandoned consoles from growing.
    if (session == nullptr || rtimestamp::now().ns - session->last_full_state.ns >= waiter_queue_seconds * 1000000000)
        return;
    if (kind == "extensions")
        session->pending_extensions += text;
    else if (kind == "calls")
        session->pending_calls += text;
    else if (kind == "orbit")
        session->pending_orbits += text;
    session->notification_pending = true;
}

void clear_notification_content(const str& session_id)
{
    expect_ctrl_run_mutex();
    state_waiters_mutex.lock();
    http_session* session = find_http_session(session_id);
    if (session != nullptr) {
        session->pending_extensions = str();
        session->pending_calls = str();
        session->pending_orbits = str();
        session->notification_pending = false;
    }
    state_waiters_mutex.unlock();
}

void post_state_change(int account_id, int domain_id, const str& xml, const str& kind)
{
    expect_ctrl_run_mutex();
    if (get_setting(setting_web_console_disabled) == "true")
        return;
    state_waiters_mutex.lock();
    std::set<str> queued;
    for (auto it = console_sessions.begin(); it != console_sessions.end();) {
        http_session* session = find_http_session(it->first);
        // erase returns the next entry, so the loop goes on without the increment at its end.
        if (session == nullptr) {
            it = console_sessions.erase(it);
            continue;
        }
        if (it->second == domain_id && session->watched_accounts.count(account_id) != 0) {
            set_notification_content(it->first, xml, kind);
            queued.insert(it->first);
        }
        ++it;
    }
    for (state_waiter& w : state_waiters)
        if (queued.count(w.session_id) != 0)
            w.wake->post();
    state_waiters_mutex.unlock();
}

bool state_change_watched(int account_id, int domain_id)
{
    expect_ctrl_run_mutex();
    state_waiters_mutex.lock();
    bool watched = false;
    // Goes through console_sessions and not the waiters, so a console between two waits counts as
    // watching too.
    for (const auto& [session_id, session_domain] : console_sessions) {
        if (session_domain != domain_id)
            continue;
        http_session* session = find_http_session(session_id);
        if (session != nullptr && session->watched_accounts.count(account_id) != 0) {
            watched = true;
            break;
        }
    }
    state_waiters_mutex.unlock();
    return watched;
}

void wake_session_waiters(const str& session_id)
{
    expect_ctrl_run_mutex();
    state_waiters_mutex.lock();
    for (state_waiter& w : state_waiters)
        if (w.session_id == session_id)
            w.wake->post();
    state_waiters_mutex.unlock();
}

bool wait_for_state_change(int timeout_ms, int domain_id, const str& session_id)
{
    expect_ctrl_run_mutex();
    http_session* session = find_http_session(session_id);
    if (session == nullptr) {
        log_at(3, 5, "Warning: Monitoring without a session");
        return false;
    }
    // Read while the lock is still held: updates queued since the last answer make this call skip
    // the wait and do just the pause of 500 to 999 ms.
    bool pending = session->notification_pending;
    int pause_ms = waiter_answer_pause_ms(500);
    semaphore wake;
    std::list<state_waiter>::iterator entry;
    // The entry is listed before the lock goes, so no post of the meantime
    // is lost; it stays listed through the pause and is removed under
    // ctrl_run_mutex, after which no post can touch the session's queue
    // before the caller has read it.
    state_waiters_mutex.lock();
    // A later wait with another domain replaces the earlier one, so a session watches one domain
    // at a time.
    console_sessions[session_id] = domain_id;
    state_waiters.push_front(state_waiter{&wake, domain_id, session_id});
    entry = state_waiters.begin();
    state_waiters_mutex.unlock();
    log_at(5, 9, "Web: console waits, answer pause %d ms", pause_ms);
    ctrl_run_mutex.unlock();
    if (!pending)
        waiter_wait_posted(wake, timeout_ms);
    waiter_sleep_ms(pause_ms);
    ctrl_run_mutex.lock();
    expect_ctrl_run_mutex();
    state_waiters_mutex.lock();
    state_waiters.erase(entry);
    state_waiters_mutex.unlock();
    // Looked up anew, since the session may have been removed during the wait; the pointer from
    // the start must not be used here.
    return find_http_session(session_id) != nullptr;
}

int call_state_waiter_count()
{
    return waiter_count_entries(call_state_waiters_mutex, call_state_waiters);
}

int im_waiter_count()
{
    return waiter_count_entries(im_waiters_mutex, im_waiters);
}

int state_waiter_count()
{
    return waiter_count_entries(state_waiters_mutex, state_waiters);
}
