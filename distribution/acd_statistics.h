// distribution/acd_statistics.h -- a queue's statistics of one local day,
// computed on request from its call records (`cdri`) and its agents' login
// periods (`login`) into named texts for the web pages and the daily queue
// report. A record belongs to the day on which it closed (its `s`). Nothing
// is stored.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include <cstdint>
#include <map>

#include "runtime/str.h"

// Fills the variables of the queue's day: date, the end reason counters,
// totals and averages of waiting ("ivr"), ringing, talk and hold time,
// total_calls, total_completed, agents and, with call_rows, calls. The day
// is today, or with recent_day the day of half an hour ago (the report of
// the day just ended).
void build_acd_statistics(int queue_account_id, std::map<str, str>& variables, bool recent_day, bool call_rows);
// The agent's login periods in the queue on the local day starting at
// day_start_ms as "hh:mm-hh:mm" pieces ("hh:mm-" while open) joined by one
// space, then the worked time and the span in parentheses; the empty text
// when the day has no period.
void format_agent_login_periods(str& out_text, int agent_account_id, int queue_account_id, uint64_t day_start_ms);
