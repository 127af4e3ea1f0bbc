// media/media_clock.h -- the one media clock of the process: a 10-ms timer
// on rtp_thread_queue that lets every media-aware port send whenever its
// packet size has elapsed (call_port::next_rtp_batch, media/call_port.h).
// Owns:    media_clock_time, media_clock_timer.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread (the timer); the SIP worker and the SIP thread
//          start it when a port starts media.
//
// The clock runs only while some port is active and stops by itself; a tick
// that comes late catches up by at most 40 ms, later than that the schedule
// starts again from now instead of sending the missed steps in a burst.
#pragma once

#include "runtime/time.h"
#include "runtime/timeout.h"

// When the next tick is due; 0 while the clock is stopped.
extern rtimestamp media_clock_time;
extern timeout media_clock_timer;

// One tick of the clock as if it ran at now: every active port steps, then
// the timer is armed for the next tick (or left idle when no port is
// active). next_rtp_batch is this with the current time.
void media_clock_tick(const rtimestamp& now);
// True while the clock's timer is armed.
bool media_clock_running();
