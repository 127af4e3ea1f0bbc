// media/leg_dialog_info.cpp -- an INFO of an established dialog: keys sent as
// dtmf-relay, advice of charge and text passed on to the other ports, the
// client matter code and the recording request told to the application.
#include "media/call_port_hooks.h"
#include "media/leg_answers.h"
#include "media/leg_dialog_requests.h"
#include "media/port_media.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace {

const str h_x_client_code("X-ClientCode");
const str h_record("Record");
const str type_aoc("application/vnd.etsi.aoc+xml");
const str word_signal("Signal");
// A Signal value that names no key.
const int unknown_key = 16;

// The media type: the part before ";", lower-cased and trimmed.
str info_media_type(const str& content_type)
{
    return content_type.field(0, ';').trim(str::lws).to_lower();
}

// 0..9 as written, "*" 10, "#" 11, "A".."D" 12..15 (capitals only), else 16.
int signal_key(const str& value)
{
    if (value.is_number())
        return value.to_int();
    if (value == "*")
        return 10;
    if (value == "#")
        return 11;
    if (value.length() == 1 && value.at(0) >= 'A' && value.at(0) <= 'D')
        return 12 + value.at(0) - 'A';
    return unknown_key;
}

// Every Signal line of the body is one key; the other lines (Duration) say
// nothing we act on.
void take_dtmf_relay(call_port& port, str body)
{
    while (!body.empty()) {
        str line = body.get_line();
        if (line.field(0, '=').trim(str::lws) != word_signal)
            continue;
        int key = signal_key(line.fields_from(1, '=').trim(str::lws));
        if (log_enabled(1, 8))
            log_message(1, 8, str::format("Received INFO DTMF %d", key), str::null);
        if (port.report_dtmf)
            call_port_report_dtmf_event(port, key);
        call_port_relay_dtmf_info(port, key);
    }
}

} // namespace

void call_port_process_info(call_port& port, const sip_packet& request)
{
    expect_srv_run_mutex();
    str type = info_media_type(request.content_type);
    str body = request.bodies.empty() ? str() : request.bodies.front();
    if (!body.empty()) {
        if (type == c_application_dtmf_relay)
            take_dtmf_relay(port, body);
        else if (type == type_aoc)
            call_port_relay_info(port, body);
        else if (type == c_text_plain)
            call_port_relay_info_text(port, body);
    }
    str client_code = request.get_header(h_x_client_code, str::null);
    if (!client_code.empty() && call_port_events.cmc)
        call_port_events.cmc(port.index, client_code);
    str record = request.get_header(h_record, str::null);
    if (record.empty()) {
        call_port_answer_ok(port, request);
        return;
    }
    if (call_port_events.dialog_rec)
        call_port_events.dialog_rec(port.index, record);
    call_port_answer_request(port, 200, c_ok, request.cseq, request.cseq_method, h_record, record);
}
