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

void soap_get_dialog_policy(const str& content)
{
    standin_called("soap_get_dialog_policy");
    log_record<dialog_policy_event>(content);
    pass_on("GetDialogPolicy", content);
}

void soap_get_dialog_state(const str& content)
{
    standin_called("soap_get_dialog_state");
    log_record<dialog_state_event>(content);
    pass_on("GetDialogState", content);
}

void soap_dialog_response(const str& content)
{
    standin_called("soap_dialog_response");
    log_record<dialog_response_event>(content);
    pass_on("DialogResponse", content);
}

void soap_dialog_hangup(const str& content)
{
    standin_called("soap_dialog_hangup");
    log_record<dialog_hangup_event>(content);
    pass_on("DialogHangup", content);
}

void soap_dialog_eof(const str& content)
{
    standin_called("soap_dialog_eof");
    log_record<dialog_eof_event>(content);
    pass_on("DialogEOF", content);
}

void soap_dialog_dtmf(const str& content)
{
    standin_called("soap_dialog_dtmf");
    log_record<dialog_dtmf_event>(content);
    pass_on("DialogDTMF", content);
}

void soap_dialog_end(const str& content)
{
    standin_called("soap_dialog_end");
    pass_on("DialogEND", content);
}

void soap_dialog_timout_report(const str& content)
{
    standin_called("soap_dialog_timout_report");
    log_record<dialog_timeout_event>(content);
    pass_on("DialogTimoutReport", content);
}

void soap_dialog_hold(const str& content)
{
    standin_called("soap_dialog_hold");
    log_record<dialog_hold_event>(content);
    pass_on("DialogHold", content);
}

void soap_dialog_rec(const str& content)
{
    standin_called("soap_dialog_rec");
    pass_on("DialogRec", content);
}

void soap_cmc(const str& content)
{
    standin_called("soap_cmc");
    pass_on("CMC", content);
}

void soap_dialog_refer(const str& content)
{
    standin_called("soap_dialog_refer");
    log_record<dialog_refer_event>(content);
    pass_on("DialogRefer", content);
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

void soap_update_cid(const str& content)
{
    standin_called("soap_update_cid");
    pass_on("UpdateCID", content);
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
