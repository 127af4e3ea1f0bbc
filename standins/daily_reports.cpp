// standins/daily_reports.cpp -- the daily report emails recorded and logged,
// not sent (see the header).
#include "standins/daily_reports.h"

#include "runtime/log.h"

// Keeps every requested report in a vector and then logs it. The vector only grows here and has no
// lock of its own, so callers must hold ctrl_run_mutex while they add to it or read it.
std::vector<daily_report_request> daily_report_requests;

namespace {

void record_daily_report(const char* name, int domain_id, int account_id, const str& address, int kind)
{
    daily_report_request r;
    r.name = name;
    r.domain = domain_id;
    r.account = account_id;
    r.address = address;
    r.kind = kind;
    // Stored before the log level is tested, so the entry exists even when logging is off.
    daily_report_requests.push_back(r);
    if (log_enabled(0, 8))
        log_message(0, 8,
                    str::format("Daily report requested: %s domain=%d account=%d address=%s kind=%d", name,
                                domain_id, account_id, address, kind),
                    str());
}

}

void send_domain_status_email(int domain_id, const str& address)
{
    record_daily_report("send_domain_status_email", domain_id, 0, address, 0);
}
