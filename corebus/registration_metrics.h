// corebus/registration_metrics.h -- the statistics of one trunk's
// registrations, reported to the application in the TrunkStatus event as the
// report lines x-RegData, x-RegMetrics (the last request) and x-RegIntMetrics
// (the requests since the last report).
// Owns:    nothing global: one registration_metrics per trunk (trunk::metrics).
// Lock:    srv_run_mutex, held by every caller (the trunk lives under it).
// Runs on: the SIP worker and the SIP receive thread.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

struct registration_metrics {
    int report_interval = 300;  // seconds between aggregate reports
    rtimestamp request_time;    // when the open REGISTER went out; 0: none open
    rtimestamp last_report;     // 0 before the first report
    str registrar_host;         // host of the last Request-URI (RPN)
    int last_delay = 0;         // ms from sending to the final response (RRD)
    int last_code = 0;          // that response's code (RRS)
    int delay_sum = 0;          // of the successes since the last report
    int success_count = 0;
    int success_reports = 0;    // printed as RSC
    int failures = 0;           // final responses of 300 or more (RFC)
    int timeouts = 0;           // of those, 408 (RFT)
    int unauthorized = 0;       // of those, 401 and 407 (RFU)
    int downtime = 0;           // printed as RDU; never counted

    // A REGISTER to host went out now.
    void request_sent(const str& host);
    // A response with this code to the open REGISTER, granted refresh seconds
    // (0 for a failure): counts it and returns the report that is due, the
    // full one for a long grant, else the aggregate one every report_interval
    // seconds; empty when none is due or no request was open.
    str on_response(int code, int refresh);
    // The report lines, each ending in CR LF.
    str format_report(bool full) const;
};
