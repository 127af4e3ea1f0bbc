// calls/sns_dispatch.cpp -- dispatch_sns_event: from one event text to the
// handler of each event it carries.
#include "calls/sns_bus.h"

#include "calls/call_events.h"
#include "calls/registration_events.h"
#include "calls/system_events.h"
#include "corebus/bus_envelope.h"
#include "corebus/bus_reader.h"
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

// Runs the events of one Body's content, [from, to) of the text's block.
void run_body(const str& text, int from, int to)
{
    const char* b = text.block_bytes();
    bus_element event;
    for (int at = from; bus_next_element(b, at, to, event); at = event.stop) {
        int length = event.name_to - event.name_from;
        if (length == 0)
            continue;
        for (const sns_event_entry& e : sns_events) {
            if (e.name.equals(b + event.name_from, length)) {
                e.handler(event.content_to > event.content_from
                              ? text.slice_at(event.content_from, event.content_to)
                              : str());
                break;
            }
        }
    }
}

}  // namespace

// The envelope is read in place, each level's elements found as offsets into
// the text's block: no element is copied and no handle is made until an
// event's content is handed on. The root is the first named element
// (declarations and comments before it skipped).
void dispatch_sns_event(const str& text)
{
    const char* b = text.block_bytes();
    bus_element root;
    if (!bus_root_element(text, root) || !bus_element_is(b, root, word_envelope)) {
        // The line shows the root's name as written, prefix included.
        if (log_enabled(9, 5))
            log_message(9, 5, str::format("SOAP: Unrecognized type %s, expect envelope", xml_tag(text, 1).name()),
                        str::null);
        return;
    }
    // Every other child of the envelope (a Header above all) is skipped.
    bus_element part;
    for (int at = root.content_from; bus_next_element(b, at, root.content_to, part); at = part.stop)
        if (bus_element_is(b, part, word_body))
            run_body(text, part.content_from, part.content_to);
}
