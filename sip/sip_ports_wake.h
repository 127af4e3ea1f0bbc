// sip/sip_ports_wake.h -- the hand-over between a reopening of the SIP
// sockets and the SIP loop's wait on them.
// A thread waiting in poll keeps each socket it waits on open until the wait
// returns, and after a wake-up poll looks its descriptors up again by number:
// a new socket that took an old one's number is then polled without a
// wake-up of its own, so the loop sleeps on sockets that are gone while the
// new ones fill up, and an old port stays bound. So a reopening wakes the
// loop through a descriptor that is never closed, and lets the old sockets
// go only once the loop's wait has returned.
// Owns:    the wake descriptor and whether the SIP loop is waiting.
// Lock:    srv_run_mutex for the wake descriptor; the waiting mark is atomic,
//          set under srv_run_mutex and cleared without it.
// Runs on: the SIP thread (its wait) and the thread that reopens the ports.
#pragma once

// The descriptor the SIP loop waits on along with its sockets; readable from
// a reopening until sip_ports_wake_clear. -1 when none could be made.
int sip_ports_wake_fd();
void sip_ports_wake_clear();

// Around the SIP loop's wait: begins before srv_run_mutex is let go for it,
// ends when the wait returned, before srv_run_mutex is taken again.
void sip_loop_wait_begins();
void sip_loop_wait_ends();

// Called with srv_run_mutex held before the old sockets are closed: wakes the
// SIP loop and returns once its wait has ended (at once when it is not
// waiting). It then waits for srv_run_mutex and polls the new sockets.
void sip_loop_leave_wait();
