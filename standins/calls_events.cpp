// standins/calls_events.cpp -- the event handlers of the application until
// they land in calls/.
#include "standins/calls_events.h"

#include "calls/event_records.h"
#include "runtime/log.h"
#include "standins/standin_log.h"

void (*standin_event_tap)(const str& event, const str& content) = nullptr;

static void pass_on(const char* event, const str& content)
{
    void (*tap)(const str&, const str&) = standin_event_tap;
    if (tap)
        tap(event, content);
}

// The decoded record in a log line, so that tests see what a handler would get.
template <class record_t>
static void log_record(const str& content)
{
    if (!log_enabled(0, 8))
        return;
    record_t record;
    read_event_record(content, record);
    log_message(0, 8, str::format("Stand-in record: %s", event_record_text(record)), str::null);
}

void soap_black_list_adr(const str& content)
{
    standin_called("soap_black_list_adr");
    pass_on("BlackListAdr", content);
}

void soap_trunk_status(const str& content)
{
    standin_called("soap_trunk_status");
    pass_on("TrunkStatus", content);
}

void soap_admin_email(const str& content)
{
    standin_called("soap_admin_email");
    pass_on("AdminEmail", content);
}

void soap_file_written(const str& content)
{
    standin_called("soap_file_written");
    pass_on("FileWritten", content);
}

void soap_tapi(const str& content)
{
    standin_called("soap_tapi");
    pass_on("TAPI", content);
}

void soap_message(const str& content)
{
    standin_called("soap_message");
    pass_on("Message", content);
}

void soap_dns_response(const str& content)
{
    standin_called("soap_dns_response");
    pass_on("DNSResponse", content);
}

void soap_request_password(const str& content)
{
    standin_called("soap_request_password");
    pass_on("RequestPassword", content);
}

void soap_report_rejected_certificate(const str& content)
{
    standin_called("soap_report_rejected_certificate");
    pass_on("ReportRejectedCertificate", content);
}
