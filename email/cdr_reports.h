// email/cdr_reports.h -- the daily call-record report emails: a domain's
// trunk calls of the last 24 hours (`cdrt`), an extension's calls of one
// local day (`cdre`), another account's calls of that day (`cdri`) and an
// agent queue's statistics, each an HTML page from its template sent through
// the domain's sender to every address of the recipient list (";"
// separated).
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller; the extension and other-account
//          reports release it for 5 ms before each row they read, and
//          look the next row up afresh by id after each release.
// Runs on: the housekeeping thread; a web connection thread (domain report).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/str.h"

// The most rows a report lists (`cdr_email_size`, 0 or less: no cap); the
// calls past it still count in the report's totals, so that a busy day
// cannot make a mail of unbounded size.
int cdr_report_row_cap();
// "%d:%02d:%02d" above 3599 seconds, else "%02d:%02d".
str format_call_duration(int seconds);
// "%d:%02d" of the local hour and minute; an empty zone is the system's.
str format_clock_time(const str& zone, uint32_t t);
// The party as the account reports show it: the display name and the number
// ("%s (%s)"), only one of them when the other is empty or they are equal.
// The number is the user part for user=phone or the domain's own host,
// else "user@host".
str format_cdr_party(int domain_id, const str& party);
// The `cdrt` rows (newest first) that started from the start of the local
// hour 24 hours before now up to the start of the current local hour (system
// zone), of the domain unless the filter is 0. The walk from the newest row
// ends at the first row that ended before that window.
void select_domain_cdr_rows(uint32_t now, std::vector<int>& out_rows, int domain_filter);

void send_domain_cdr_email(int domain_id, const str& recipients);
// By the account's type: a queue's statistics, an extension's report or the
// report of another account. With daily_flag 1 nothing for an account with
// its own `cdr_time`.
void send_account_cdr_email(int domain_id, int account_id, const str& recipients, int daily_flag);
void send_queue_report_email(int account_id, const str& recipients);
void send_service_cdr_email(int account_id, const str& recipients);
