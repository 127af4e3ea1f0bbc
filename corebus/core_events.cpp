// corebus/core_events.cpp -- builders of the other events.
#include "corebus/core_events.h"

#include "corebus/bus_words.h"
#include "runtime/encoding.h"

// Turns plain arguments into one posted event per call: a builder pairs each value with its tag,
// in the order the body will show them, and bus_post_event escapes, wraps and queues the result.
// Only the certificate builder has to prepare a value first.
static const str certificate_begin = "---BEGIN CERTIFICATE---\r\n";
static const str certificate_end = "\r\n---END CERTIFICATE---\r\n";
// A Base64 group is 4 characters for 3 bytes, so 18 groups make a line of 72 characters from 54
// bytes.
static const int base64_groups_per_line = 18;

void event_message(const str& from, const str& to, const str& type, const str& body, const str& subject,
                   const str& id)
{
    bus_post_event(ev_message, {bus_text(f_from, from), bus_text(f_to, to), bus_text(f_type, type),
                                bus_text(f_body, body), bus_text(f_subject, subject), bus_text(f_id, id)});
}

void event_tapi(const str& call_id, const str& body)
{
    // The body travels under f_state, the tag that carries a boolean in bus_black_list_adr.
    bus_post_event(ev_tapi, {bus_text(f_call_id, call_id), bus_text(f_state, body)});
}

void bus_black_list_adr(const str& address, bool listed, const str& reason)
{
    bus_post_event(ev_black_list_adr,
                   {bus_text(f_adr, address), bus_bool(f_state, listed), bus_text_if_any(f_reason, reason)});
}

void event_file_written(const str& file)
{
    bus_post_event(ev_file_written, {bus_text(f_file, file)});
}

void event_admin_email(const str& type, const str& subject, const str& body, const str& attachment)
{
    bus_post_event(ev_admin_email, {bus_text(f_type, type), bus_text(f_subject, subject),
                                    bus_text_if_any(f_body, body), bus_text_if_any(f_attachment, attachment)});
}

void event_dns_response(const str& name, const str& type, const str& result, const str& arg)
{
    // The queried name goes out under f_adr.
    bus_post_event(ev_dns_response, {bus_text(f_adr, name), bus_text(f_type, type), bus_text(f_result, result),
                                     bus_text(f_arg, arg)});
}

void event_report_rejected_certificate(const str& subject, const str& kind, const str& der)
{
    // The end constant starts with its own line break, so the closing marker begins a new line
    // even after a short last Base64 line.
    str pem = certificate_begin;
    pem.append(base64_encode(der, base64_groups_per_line));
    pem.append(certificate_end);
    bus_post_event(ev_report_rejected_certificate,
                   {bus_text(f_subject, subject), bus_text(f_type, kind), bus_text(f_certificate, pem)});
}
