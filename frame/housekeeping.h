// frame/housekeeping.h -- the housekeeping thread: ten seconds after start it
// loads the large tables, then it wakes at every quarter hour, carries out a
// pending automatic reboot when no call leg exists and runs the daily jobs of
// every domain and account whose local moment has come: call-record emails,
// the hosted status email, the midnight resets of do-not-disturb, call
// forwarding and caller-id blocking, and the midnight logout of ACD agents.
// Owns:    the time of the last pass (on the thread's stack).
// Lock:    ctrl_run_mutex during the reboot check and during a pass, released
//          for each 1-s pause of a pass (kept through the reboot's sleeps);
//          none while it waits for the next quarter hour.
// Runs on: the housekeeping thread; tests call the parts with a pinned wall
//          clock.
//
// A job's moment is a local time of day in a zone (a domain's or an
// account's). A pass runs every job whose moment fell in (last pass, this
// pass]: a pass that overran a quarter hour skips nothing, and a `cdr_time` of
// 7:50 is served at the 08:00 wake-up. The first pass counts from the
// thread's start, so nothing is caught up across a restart.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

// The sleep of the pauses and waits: sleep(3) in the program; tests put a
// recorder here so that a pass takes no real time.
extern void (*housekeeping_sleep)(int seconds);
// The status email of an extension whose setting a midnight reset changed:
// send_extension_status_email in the program.
extern void (*housekeeping_status_email)(int account_id);
// The call-record reports: send_domain_cdr_email and send_account_cdr_email
// in the program; tests put recorders here.
extern void (*housekeeping_domain_cdr_email)(int domain_id, const str& recipients);
extern void (*housekeeping_account_cdr_email)(int domain_id, int account_id, const str& recipients, int daily_flag);

// "H:MM" or "HH:MM" as minutes of the day: the number before the first ':'
// and the one after it, a missing part 0.
int time_of_day_minutes(const str& text);
// The local moment (minutes of the day) in zone, on the local day of after or
// of upto, lies in (after, upto]. Unknown zones count as GMT.
bool moment_in_span(int minute_of_day, const str& zone, walltime after, walltime upto);
// The local time of t in zone lies in [HH:MM, HH:MM + 15 minutes); the window
// runs across the hour.
bool is_time_in_window(const str& time_of_day, walltime t, const str& zone);
// Seconds from now to the next quarter hour by the minute of now (GMT).
int seconds_to_next_quarter(walltime now);

// The automatic reboot: with setting `reboot` "next" and no row in `legs` the
// setting is cleared, "Automatic reboot" logged, and after 10 s the host is
// asked to reboot, then 60 s more pass, ctrl_run_mutex held throughout. True
// when it went that way.
bool run_automatic_reboot();
// One pass of the daily jobs for the moments in (last_pass, now].
void run_daily_jobs(walltime last_pass, walltime now);
// A wake-up: the reboot check and the daily jobs at the current wall-clock
// time; last_pass becomes that time.
void run_housekeeping_pass(walltime& last_pass);
// The thread's body; never returns.
[[noreturn]] void run_housekeeping();
