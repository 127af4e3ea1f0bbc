// standins/media.h -- stand-in for the parts of the call ports' media path
// that have not landed: the media-mode decision and the relays of INFO
// requests.
// Owns:    the hook tables below.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the RTP thread and the SIP worker.
#pragma once

#include <cstdint>

#include "media/call_port.h"


// What a leg's responses ask of work that lands later: the media relay's
// decision whether the answered leg passes its media through. While the hook
// is null nothing happens.
struct call_port_response_hooks {
    void (*update_passthrough)(call_port& port);
};
extern call_port_response_hooks call_port_response_calls;

void call_port_update_passthrough(call_port& port);

// What a leg passes on of the INFO requests of its dialog; the port media
// commands will own these. While a hook is null the relays only log, and a
// key event goes to DialogDTMF through call_port_events.
struct call_port_relay_hooks {
    void (*relay_dtmf_info)(call_port& port, int key);
    void (*relay_info)(call_port& port, const str& body);
    void (*relay_info_text)(call_port& port, const str& text);
};
extern call_port_relay_hooks call_port_relay_calls;

// The key code to the application: 0..9, 10 "*", 11 "#", 16 "R", 31 "S",
// 70 "F" (and the characters of the digits, "*" and "#" themselves); any
// other code reports nothing.
void call_port_report_dtmf_event(call_port& port, int code);
// A key, an advice-of-charge body and a text to the ports this port sends
// its media to.
void call_port_relay_dtmf_info(call_port& port, int key);
void call_port_relay_info(call_port& port, const str& body);
void call_port_relay_info_text(call_port& port, const str& text);
