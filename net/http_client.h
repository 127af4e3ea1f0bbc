// net/http_client.h -- the outgoing HTTP client: jobs queued by the
// application, carried out one at a time by the web client thread (HTTP,
// HTTPS, or a plain TCP payload), and delivered back as a call of each job's
// completion function on the HTTP worker thread.
// Owns:    web_requests, web_responses, web_response_counter,
//          web_client_semaphore, web_client_timer.
// Lock:    ctrl_run_mutex guards the queue, the results, the counter and the
//          timer: the callers hold it when they queue, the client thread holds
//          it except while it waits for work and while a job is in flight, and
//          process_web runs under it. The semaphore has its own lock.
// Runs on: application threads (queueing), the web client thread
//          (run_web_client), the HTTP worker (process_web and the callbacks).
#pragma once

#include <atomic>
#include <list>
#include <map>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/timeout.h"

// Completion of a job: ident, host, path, status (0: no response), body,
// content type. The return value is not used.
typedef void (*http_client_callback)(const str& ident, const str& host, const str& path, int status,
                                     const str& body, const str& content_type);

// The longest response a job takes in; a longer one ends the job with status
// 0. The client fetches SOAP answers of outside applications and configuration
// documents, which stay far below this even for a large system; without a
// bound a server that streams for ever would fill memory.
constexpr int http_client_max_response = 32 * 1024 * 1024;

enum http_client_mode { http_mode_http = 0, http_mode_https = 1, http_mode_plain = 2 };

struct http_client_job {
    str ident;
    str host;           // host or address, optionally ":port" ([v6]:port)
    str path;
    str method;
    str body;           // plain jobs: the whole payload
    str headers;        // extra header lines, each ended by CR LF
    http_client_callback callback;
    int mode;
};

struct http_client_result {
    str ident;
    str host;
    str path;
    int status;
    str body;
    str content_type;
    http_client_callback callback;
};

extern std::list<http_client_job> web_requests;
extern std::map<int, http_client_result> web_responses;
extern int web_response_counter;
extern semaphore web_client_semaphore;
extern timeout web_client_timer;

void http_client_request(const str& ident, const str& scheme, const str& host, const str& path, const str& method,
                         const str& body, const str& headers, http_client_callback callback);
void plain_client_request(const str& ident, const str& address, const str& payload, http_client_callback callback);
void http_get_request(const str& ident, const str& scheme, const str& host, const str& path,
                      http_client_callback callback);
void http_client_get(const str& ident, const str& url, http_client_callback callback);
// Splits "http://host[:port]/path" or "https://..."; the host gets ":80" or
// ":443" when it has no port, the path "/" when empty. Another prefix leaves
// host and path empty and the scheme untouched.
void parse_http_url(const str& url, str& scheme, str& host, str& path);

// The client thread's body; never returns.
void run_web_client();
// The same, ending at the first turn that finds *stop true (post the
// semaphore to wake it). Takes and releases ctrl_run_mutex.
void run_web_client_until(const std::atomic<bool>* stop);
// Timer callback on http_thread_queue: delivers every finished job in the
// order they finished.
void process_web(int);

int web_requests_size();
int http_client_queue_size();

// The request text of a job (the payload alone for plain jobs).
str build_http_client_request(const http_client_job& job);
// Cuts one complete response from the front of buffer into head and body;
// false while it is incomplete. With closed set the peer has ended the
// connection and whatever arrived is taken as the response.
bool parse_http_client_response(str& buffer, bool closed, str& head, str& body);
// Status of a response head: the number after the first blank; 0 when none.
int http_response_status(const str& head);
