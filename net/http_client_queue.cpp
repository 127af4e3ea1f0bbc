// net/http_client_queue.cpp -- queueing HTTP client jobs and delivering their
// results on the HTTP worker.
#include "runtime/timeout.h"
#include "net/http_client.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"

std::list<http_client_job> web_requests;
// Keyed by web_response_counter, so the map's order is the order in which jobs finished and
// begin() is the oldest result.
std::map<int, http_client_result> web_responses;
int web_response_counter = 1;
semaphore web_client_semaphore;
timeout web_client_timer;

template <typename... args_t>
static void log_client(int level, const args_t&... args)
{
    log_at(11, level, args...);
}

// The job goes in before the post, so a client thread woken by it finds the queue filled. The
// caller's ctrl_run_mutex covers the push.
static void queue_job(const http_client_job& job)
{
    web_requests.push_back(job);
    web_client_semaphore.post();
}

// A request without a host is dropped here with a log line only: its callback is never called, so
// a caller must not count on a completion for it.
void http_client_request(const str& ident, const str& scheme, const str& host, const str& path, const str& method,
                         const str& body, const str& headers, http_client_callback callback)
{
    expect_ctrl_run_mutex();
    if (host.empty()) {
        log_client(2, "HTTP address is empty");
        return;
    }
    // Any scheme other than c_https, an empty one included, runs as plain HTTP.
    int mode = scheme == c_https ? http_mode_https : http_mode_http;
    queue_job(http_client_job{ident, host, path, method, body, headers, callback, mode});
}

void plain_client_request(const str& ident, const str& address, const str& payload, http_client_callback callback)
{
    expect_ctrl_run_mutex();
    if (address.empty()) {
        log_client(2, "Plain address is empty");
        return;
    }
    // The payload travels in the body field; path, method and headers stay empty because
    // build_http_client_request returns the body alone for this mode.
    queue_job(http_client_job{ident, address, str(), str(), payload, str(), callback, http_mode_plain});
}

void http_get_request(const str& ident, const str& scheme, const str& host, const str& path,
                      http_client_callback callback)
{
    expect_ctrl_run_mutex();
    http_client_request(ident, scheme, host, path, "GET", str(), "Accept: */*\r\n", callback);
}

void parse_http_url(const str& url, str& scheme, str& host, str& path)
{
    host = str();
    path = str();
    str rest;
    if (url.left(c_http_css.length()) == c_http_css) {
        scheme = c_http;
        rest = url.substr(c_http_css.length());
    } else if (url.left(c_https_css.length()) == c_https_css) {
        scheme = c_https;
        rest = url.substr(c_https_css.length());
    } else {
        return;
    }
    int slash = -1;
    for (int i = 1; i < rest.length() && slash < 0; i++)
        if (rest.at(i) == '/')
            slash = i;
    if (slash > 0) {
        host = rest.left(slash);
        path = rest.substr(slash);
    } else {
        host = rest;
    }
    if (!host.empty() && host.field(1, ':').empty())
        host += scheme == c_https ? ":443" : ":80";
    if (path.empty())
        path = "/";
}

void http_client_get(const str& ident, const str& url, http_client_callback callback)
{
    expect_ctrl_run_mutex();
    str scheme, host, path;
    parse_http_url(url, scheme, host, path);
    if (host.empty()) {
        // parse_http_url leaves the host empty for a prefix it does not know; the job ends here
        // without a callback.
        log_client(4, "HTTP client: Cannot resolve URL %s", url);
        return;
    }
    http_get_request(ident, scheme, host, path, callback);
}

// The argument is ignored: one call drains the whole map, so the timer call of a later result may
// find nothing left to do.
void process_web(int)
{
    while (!web_responses.empty()) {
        // Copied and erased before the callback runs, so the entry cannot be delivered twice, and
        // begin() is read anew each turn in case the map has changed.
        http_client_result result = web_responses.begin()->second;
        web_responses.erase(web_responses.begin());
        if (result.callback)
            result.callback(result.ident, result.host, result.path, result.status, result.body,
                            result.content_type);
    }
}

// Jobs still waiting to start; the one in flight has already been taken off the list.
int web_requests_size()
{
    return (int)web_requests.size();
}

// Counts finished results that process_web has yet to deliver, not jobs waiting to run.
int http_client_queue_size()
{
    return (int)web_responses.size();
}
