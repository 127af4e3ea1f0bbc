// standins/daily_reports.h -- recording stand-in for the daily report email
// that the housekeeping thread asks for: the hosted system's domain status
// email. Replaced by the report of the email folder ("Performance and domain
// status reports") when it lands. Each call is recorded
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
    int kind = 0;       // the call-record reports the tests record: 0 scheduled, 1 midnight
};
extern std::vector<daily_report_request> daily_report_requests;

void send_domain_status_email(int domain_id, const str& address);
