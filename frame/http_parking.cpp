// frame/http_parking.cpp -- the connections without a thread (see the header).
#include "frame/http_parking.h"

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <vector>

#include "frame/threads.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "web/http_request.h"

// Parked connections sit in a map by descriptor, with a count per address beside it; http_park
// enters a connection in both and forget takes it out of both, so the two stay in step. In each
// main loop pass the overdue ones are closed first, the rest join the poll set, and after the wait
// the readable ones leave for a thread, which may bring them back through http_park. Whoever takes
// an entry out owns the request and must delete it or pass it on.
int http_idle_limit_ms = 30000;
int http_parked_per_address = 64;
int http_parked_limit = 4096;
bool http_parking_enabled = false;

namespace {

std::map<int, http_request*> parked;       // by descriptor
std::map<str, int> parked_per_address;     // the address's parked connections
int wake_fd = -1;

// An eventfd, made at the first use (under the lock).
int wake_descriptor()
{
    // Non-blocking, so emptying it can never stall the main loop; rings add up in its counter and
    // one read clears them all.
    if (wake_fd < 0)
        wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wake_fd;
}

void forget(std::map<int, http_request*>::iterator it)
{
    // Reads the address from the request, so it must run before the request is deleted or handed
    // over. A count that drops to zero is erased, or the map would keep every address ever seen.
    auto count = parked_per_address.find(it->second->peer_address());
    if (count != parked_per_address.end() && --count->second <= 0)
        parked_per_address.erase(count);
    parked.erase(it);
}

void close_parked(std::map<int, http_request*>::iterator it)
{
    http_request* request = it->second;
    forget(it);
    delete request;     // closes the socket
}

// The parked connection that was quiet longest, of one address or (empty) of
// all. A connection that sent part of a request and stopped counts as quiet
// too: otherwise a few stalled bytes would buy an address any number of
// connections waiting for their first thread.
std::map<int, http_request*>::iterator quietest(const str& adr)
{
    // Stays at the end when nothing matches, which callers must test. On equal times the lower
    // descriptor wins.
    auto found = parked.end();
    for (auto it = parked.begin(); it != parked.end(); ++it) {
        if (!adr.empty() && it->second->peer_address() != adr)
            continue;
        if (found == parked.end() || it->second->last_activity < found->second->last_activity)
            found = it;
    }
    return found;
}

// When the connection is due: its idle time, or its request's time limit.
rtimestamp due_at(const http_request& request)
{
    // With both limits at 30 s, a request begun at 0 s whose last byte came at 20 s is due at 30
    // s, not at 50 s: trickling bytes do not extend it.
    rtimestamp idle = request.last_activity;
    idle += rtimestamp::from_ms(http_idle_limit_ms);
    if (request.request_start.is_zero())
        return idle;
    rtimestamp late = request.request_start;
    late += rtimestamp::from_ms(http_request_time_limit_ms);
    return late < idle ? late : idle;
}

} // namespace

bool http_parking_accept(const http_listener& listener)
{
    expect_ctrl_run_mutex();
    http_request* request = new http_request(listener.listener);
    if (request->connection.descriptor() < 0) {
        delete request;
        return false;
    }
    request->https = listener.https;
    request->mode = listener.mode;
    // Set up before parking, because the thread that later takes the connection goes straight to
    // serving it.
    if (request->https) {
        request->tls_session.set_request_client_certificate(true);
        request->tls_session.set_log_prefix(str::format("HTTP %s", ip_port_to_string(request->connection.get_peer())));
    }
    http_park(request);
    return true;
}

void http_park(http_request* request)
{
    expect_ctrl_run_mutex();
    str adr = request->peer_address();
    // Tested before the newcomer is entered, so it cannot be its own victim: at a limit of 64 the
    // 65th closes one and the count stays 64.
    if (parked_per_address[adr] >= http_parked_per_address) {
        auto oldest = quietest(adr);
        if (oldest != parked.end())
            close_parked(oldest);
    }
    if ((int)parked.size() >= http_parked_limit) {
        auto oldest = quietest(str());
        if (oldest != parked.end())
            close_parked(oldest);
    }
    parked[request->connection.descriptor()] = request;
    parked_per_address[adr]++;
    uint64_t one = 1;
    if (write(wake_descriptor(), &one, sizeof one) < 0 && log_enabled(5, 4))
        log_message(5, 4, "Web connection parking: wake-up failed", str::null);
}

void http_parking_add_to(poll_set& set, bool with_new, bool with_returning)
{
    set.add(wake_descriptor());
    if (!with_new && !with_returning)
        return;
    // A readable connection that may not start yet is left out, since it would end every poll at
    // once and make the loop spin.
    for (const auto& p : parked)
        if (p.second->had_thread ? with_returning : with_new)
            set.add(p.first);
}

void http_parking_after_wait(const poll_set& set)
{
    uint64_t rings;
    if (wake_fd >= 0 && set.readable(wake_fd) && read(wake_fd, &rings, sizeof rings) < 0)
        rings = 0;
}

int http_parking_start_readable(const poll_set& set, int new_limit, int room)
{
    expect_ctrl_run_mutex();
    // Collected first, because forget erases from the map being walked. Invalid descriptors are
    // included: their thread finds the socket gone and closes the request.
    std::vector<int> ready;
    for (const auto& p : parked)
        if (set.readable(p.first) || set.invalid(p.first))
            ready.push_back(p.first);
    int started = 0;
    int started_new = 0;
    // Starting a thread lets the lock go for a moment and the map may change
    // meanwhile: each descriptor is looked up again.
    for (int fd : ready) {
        if (started >= room)
            break;
        auto it = parked.find(fd);
        if (it == parked.end())
            continue;
        http_request* request = it->second;
        // Skips instead of stopping, so returning connections further on still start. With
        // new_limit 1, room 3 and new, new, returning ready, the first and third start and the
        // result is 1.
        if (!request->had_thread && started_new >= new_limit)
            continue;
        started_new += request->had_thread ? 0 : 1;
        request->had_thread = true;
        // Must precede the start: if no thread can be created, the request is deleted there.
        forget(it);
        start_http_request_thread(request);
        started++;
    }
    return started_new;
}

int http_parking_expire()
{
    expect_ctrl_run_mutex();
    if (parked.empty())
        return -1;
    rtimestamp now = rtimestamp::now();
    int64_t next = -1;
    for (auto it = parked.begin(); it != parked.end();) {
        http_request& request = *it->second;
        // Negative age means time left: due in 1500 ms gives -1500, so left is 1500.
        int64_t left = -now.ms_since(due_at(request));
        if (left > 0) {
            if (next < 0 || left < next)
                next = left;
            ++it;
            continue;
        }
        if (!request.request_start.is_zero() && log_enabled(5, 4))
            log_message(5, 4, str::format("HTTP request from %s not complete in time, closing connection",
                                          request.peer_text()), str::null);
        // The iterator moves on before its entry is erased.
        close_parked(it++);
    }
    return next < 0 ? -1 : (int)(next < 1 ? 1 : next);
}

void http_parking_fit_to_descriptors()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    // Capped before the cast, so a huge limit cannot overflow int. A limit of 1024 gives 256; 40
    // gives 10, raised to 16.
    int quarter = (int)(limit.rlim_cur / 4 > 4096 ? 4096 : limit.rlim_cur / 4);
    if (quarter < http_parked_limit)
        http_parked_limit = quarter < 16 ? 16 : quarter;
}

int http_parked_count()
{
    return (int)parked.size();
}

void http_parking_clear()
{
    while (!parked.empty())
        close_parked(parked.begin());
}
