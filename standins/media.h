// standins/media.h -- stand-in for the media path of the call ports until it
// lands: what a T.38 packet does to a call (fax relay). Each receive entry goes to a hook that tests set; while
// a hook is null the packet is read and dropped. The receive entries are
// static members of call_port (media/call_port.h) defined here.
// Owns:    call_port_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the RTP thread.
#pragma once

#include <cstdint>

#include "media/call_port.h"

struct call_port_hooks {
    void (*receive_t38)(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
};
extern call_port_hooks call_port_calls;

// What the offer and answer of a leg asks of work that lands later: fax
// relay takes descriptions while it is active. While a hook is null no fax
// answer is accepted.
struct call_port_offer_answer_hooks {
    void (*update_t38_peer)(call_port& port, const sdp& description);
    // True when the port answers the description with fax; then DialogDTMF "F".
    bool (*answer_t38)(call_port& port, const sdp& description);
};
extern call_port_offer_answer_hooks call_port_offer_answer_calls;

void call_port_update_t38_peer(call_port& port, const sdp& description);
bool call_port_answer_t38(call_port& port, const sdp& description);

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
