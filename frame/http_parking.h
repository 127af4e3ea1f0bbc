// frame/http_parking.h -- web connections that wait without a thread. Every
// accepted web connection waits here until it has bytes to read, and an HTTP
// connection whose thread found it quiet (between requests, or a request
// trickling in) comes back here. The main loop polls them, starts a
// connection thread for each readable one and closes those past their idle
// time or their request's time limit. So an idle or slow connection holds no
// thread: the connection threads (setting http_threads) stay free for the
// connections that are sending, and a new client is served however many idle
// connections are open.
// Owns:    the parked http_request objects, by descriptor (each is deleted
//          here, or handed to the connection thread that takes it).
// Lock:    ctrl_run_mutex for every function here.
// Runs on: the main thread; http_park also on the web connection threads.
#pragma once

#include "net/poll_set.h"
#include "net/web_listeners.h"

class http_request;

// A connection without traffic ends after this many milliseconds.
extern int http_idle_limit_ms;
// Parked connections of one address beyond this close its quietest one.
extern int http_parked_per_address;
// Parked connections beyond this close the quietest one of all.
extern int http_parked_limit;
// Set by the main loop: connection threads park their connections only then.
extern bool http_parking_enabled;

// Accepts one pending connection of the listener and parks it; false when
// none was accepted (nothing pending, or the peer refused at accept).
bool http_parking_accept(const http_listener& listener);
// Takes the connection over from its thread.
void http_park(http_request* request);
// Adds the parking's wake-up descriptor to the set (a thread that parks a
// connection rings it, so the main loop watches the connection at once), for
// input: with_new the parked connections that never had a thread, with_returning
// those that had one (a kept-alive connection between its requests).
void http_parking_add_to(poll_set& set, bool with_new, bool with_returning);
// After the wait: empties the wake-up descriptor when it rang.
void http_parking_after_wait(const poll_set& set);
// Starts connection threads for parked connections that the set found
// readable (each leaves the parking): up to new_limit that never had a thread
// (the pacing of new connections) and, within room threads in all, those
// returning. The number of new ones started.
int http_parking_start_readable(const poll_set& set, int new_limit, int room);
// Closes the parked connections whose idle time or request time limit has
// passed; the milliseconds until the next of them is due, -1 when none is parked.
int http_parking_expire();
int http_parked_count();
// Lowers http_parked_limit to a quarter of the open-file limit in force.
void http_parking_fit_to_descriptors();
// Closes every parked connection (tests; end of the process).
void http_parking_clear();
