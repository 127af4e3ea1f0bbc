// corebus/registration_metrics.cpp -- a trunk's registration statistics.
#include "corebus/registration_metrics.h"

// Times one open REGISTER at a time and turns its final response into counters and, when due,
// report text. request_sent must come before on_response, which closes the request and builds the
// text through format_report.
void registration_metrics::request_sent(const str& host)
{
    request_time = rtimestamp::now();
    registrar_host = host;
}

str registration_metrics::on_response(int code, int refresh)
{
    // A provisional response leaves the request open, so the delay runs to the final one; a
    // repeated final response finds request_time zero and is not counted twice.
    if (request_time.is_zero() || code < 200)
        return str::null;
    rtimestamp now = rtimestamp::now();
    last_delay = (int)now.ms_since(request_time);
    request_time = rtimestamp();
    last_code = code;
    if (code < 300) {
        delay_sum += last_delay;
        success_count++;
        success_reports++;
    } else {
        failures++;
        if (code == 408)
            timeouts++;
        else if (code == 401 || code == 407)
            unauthorized++;
    }
    str report;
    // With an interval of 300, a grant of 3600 reports at once. With grants of 60, the first
    // response only starts the clock, and the first one 300 seconds later reports them all.
    if (refresh >= report_interval)
        report = format_report(true);
    else if (last_report.is_zero())
        last_report = now;
    else if (now.seconds_since(last_report) >= report_interval)
        report = format_report(false);
    if (report.empty())
        return report;
    last_report = now;
    delay_sum = success_count = success_reports = failures = timeouts = unauthorized = 0;
    return report;
}

str registration_metrics::format_report(bool full) const
{
    str out = str("x-RegData: RPN=") + registrar_host + str("\r\n");
    if (full)
        return out + str::format("x-RegMetrics: RRD=%d RRS=%d\r\n", last_delay, last_code);
    // Rounds to the nearest millisecond: delays of 40 and 45 give (85 + 1) / 2 = 43.
    int mean = success_count == 0 ? 0 : (delay_sum + success_count / 2) / success_count;
    out += str::format("x-RegIntMetrics: RMD=%d RSC=%d", mean, success_reports);
    if (failures > 0)
        out += str::format(" RFC=%d", failures);
    if (timeouts > 0)
        out += str::format(" RFT=%d", timeouts);
    if (unauthorized > 0)
        out += str::format(" RFU=%d", unauthorized);
    return out + str::format(" RDU=%d\r\n", downtime);
}
