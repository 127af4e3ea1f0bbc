// apis/csta_monitors.h -- CSTA monitors: which application session watches
// which device, under a cross-reference id; MonitorStart and MonitorStop.
// Ids are drawn from the CSPRNG, never 0 and never one in use. When several
// monitors watch one device (its text compared without regard to ASCII
// case), only the one with the smallest id receives its events, of those
// whose session still lives when there are such. A monitor stays until
// MonitorStop; once its session has ended its events are dropped by
// csta_send_event with a log line.
// Owns:    csta_monitors.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads and the HTTP worker (bus events).
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

struct csta_monitor {
    str device;         // the deviceObject text exactly as sent
    str session;        // the application session it reports to; empty: none
    int domain = 0;     // the domain of the device's account at the start
};

// By cross-reference id, smallest first.
extern std::map<int, csta_monitor> csta_monitors;

// The smallest id whose device text equals the device without regard to
// ASCII case, preferring monitors without a session or with a live one; 0
// when there is none.
int csta_find_monitor(const str& device);
// The session of the monitor; empty when there is no such monitor.
str csta_monitor_session(int cross_reference_id);

// MonitorStart: binds the device of the content to the connection's live
// session (none for a trusted peer without one). A device that is no enabled
// account, or one outside domain when that is not 0, answers
// "invalidMonitorObject".
str csta_monitor_start(http_request& request, const str& header, const str& content, int domain);
// MonitorStop: "invalidMonitorCrossRefID" for an id that names no monitor,
// or (domain not 0) one whose device lies in another domain.
str csta_monitor_stop(const str& header, const str& content, int domain);

// Removes every monitor (tests).
void csta_clear_monitors();
