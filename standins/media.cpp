// standins/media.cpp -- the media-mode decision and the INFO relays, until
// their owners land (see the header).
#include "standins/media.h"

#include "media/call_port_hooks.h"
#include "media/leg_requests.h"
#include "runtime/log.h"
#include "standins/standin_log.h"

call_port_response_hooks call_port_response_calls = {};

void call_port_update_passthrough(call_port& port)
{
    if (call_port_response_calls.update_passthrough)
        call_port_response_calls.update_passthrough(port);
    else
        standin_called("call_port::update_passthrough");
}

call_port_relay_hooks call_port_relay_calls = {};

// The media commands will own the mapping; it stays this small meanwhile so
// that keys sent by INFO already reach the application.
void call_port_report_dtmf_event(call_port& port, int code)
{
    char key = 0;
    if (code >= 0 && code <= 9)
        key = (char)('0' + code);
    else if (code == 10)
        key = '*';
    else if (code == 11)
        key = '#';
    else if ((code >= '0' && code <= '9') || code == '#' || code == '*')
        key = (char)code;
    else if (code == 16)
        key = 'R';
    else if (code == 31)
        key = 'S';
    else if (code == 'F')
        key = 'F';
    if (key != 0)
        if (call_port_events.dialog_dtmf)
            call_port_events.dialog_dtmf(port.index, key);
}

void call_port_relay_dtmf_info(call_port& port, int key)
{
    if (call_port_relay_calls.relay_dtmf_info)
        call_port_relay_calls.relay_dtmf_info(port, key);
    else
        standin_called("call_port::relay_dtmf_info");
}

void call_port_relay_info(call_port& port, const str& body)
{
    if (call_port_relay_calls.relay_info)
        call_port_relay_calls.relay_info(port, body);
    else
        standin_called("call_port::relay_info");
}

void call_port_relay_info_text(call_port& port, const str& text)
{
    if (call_port_relay_calls.relay_info_text)
        call_port_relay_calls.relay_info_text(port, text);
    else
        standin_called("call_port::relay_info_text");
}
