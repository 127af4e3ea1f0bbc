// standins/daily_reports.h -- recording stand-in for the daily report emails
// that the housekeeping thread asks for: the domain's call-record email and
// an account's call-record email. Replaced by the call record reports of the
// email folder when they land. Each call is recorded
// in daily_report_requests and logged as "Daily report requested: <name>
// domain=<id> account=<id> address=<address> kind=<kind>" (category 0,
// level 8); no email goes out.
// Owns:    daily_report_requests.
// Lock:    ctrl_run_mutex held by the caller.
// Runs on: the housekeeping thread.
#pragma once

#include <vector>

#include "runtime/str.h"

struct daily_report_request {
    str name;           // the function called
    int domain = 0;
    int account = 0;    // the account filter or the account; 0 for none
    str address;
    int kind = 0;       // send_account_cdr_email: 0 scheduled, 1 midnight
};
extern std::vector<daily_report_request> daily_report_requests;

void send_domain_cdr_email(int account_filter, int domain_id, const str& address);
void send_account_cdr_email(int domain_id, int account_id, const str& address, int kind);
