// calls/sns_dispatch.cpp -- dispatch_sns_event: from one event text to the
// handler of each event it carries.
#include "calls/sns_bus.h"

#include "calls/call_events.h"
#include "calls/registration_events.h"
#include "calls/system_events.h"
#include "corebus/bus_envelope.h"
#include "runtime/log.h"
#include "runtime/xml.h"

namespace {

const str word_envelope = "Envelope";
const str word_body = "Body";

struct sns_event_entry {
    str name;
    void (*handler)(const str& content);
};

// Compared in this order, byte for byte; the first match runs.
const sns_event_entry sns_events[] = {
    {"RRU", soap_rru},
    {"RegisterRequest", soap_register_request},
    {"GetRegisterPolicy", soap_get_register_policy},
    {"RegisterExpires", soap_register_expires},
    {"BlackListAdr", soap_black_list_adr},
    {"GetDialogPolicy", soap_get_dialog_policy},
    {"GetDialogState", soap_get_dialog_state},
    {"DialogResponse", soap_dialog_response},
    {"DialogHangup", soap_dialog_hangup},
    {"DialogEOF", soap_dialog_eof},
    {"DialogDTMF", soap_dialog_dtmf},
    {"DialogEND", soap_dialog_end},
    {"DialogTimoutReport", soap_dialog_timout_report},
    {"DialogHold", soap_dialog_hold},
    {"DialogRec", soap_dialog_rec},
    {"CMC", soap_cmc},
    {"DialogRefer", soap_dialog_refer},
    {"TrunkStatus", soap_trunk_status},
    {"AdminEmail", soap_admin_email},
    {"UpdateCID", soap_update_cid},
    {"FileWritten", soap_file_written},
    {"TAPI", soap_tapi},
    {"Message", soap_message},
    {"DNSResponse", soap_dns_response},
    {"RequestPassword", soap_request_password},
    {"ReportRejectedCertificate", soap_report_rejected_certificate},
};

void run_event(const xml_tag& event)
{
    str name = xml_local_name(event.name());
    for (const sns_event_entry& e : sns_events) {
        if (e.name == name) {
            e.handler(event.content());
            return;
        }
    }
}

void run_body(const xml_tag& body)
{
    str rest = body.content();
    while (!rest.empty()) {
        xml_tag event(xml_next_element(rest), 0);
        run_event(event);
    }
}

}  // namespace

void dispatch_sns_event(const str& text)
{
    xml_tag root(text, 1);
    if (xml_local_name(root.name()) != word_envelope) {
        if (log_enabled(9, 5))
            log_message(9, 5, str::format("SOAP: Unrecognized type %s, expect envelope", root.name()), str::null);
        return;
    }
    // Every other child of the envelope (a Header above all) is skipped.
    str rest = root.content();
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        if (xml_local_name(child.name()) == word_body)
            run_body(child);
    }
}
