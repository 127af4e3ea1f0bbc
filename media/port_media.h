// media/port_media.h -- what a leg hears and where its audio goes, as the bus
// commands decide it: bridged ports, files played, music on hold,
// recordings, conferences, the hand-over of a caller's media state to another
// port, the relay sockets of further media lines, and the DTMF and INFO
// bodies passed on to bridged ports. After every change the port re-decides
// its media mode (call_port::update_passthrough in media/call_port.h).
// Owns:    the fields of each call_port these operations write (rtp_destinations,
//          play_*, player, moh*, recordings, conference, passthrough_mode).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP worker (bus commands); the relay checks and the
//          forwarding also on the RTP thread and the SIP thread.
//
// Links between ports are slot numbers, and each one made here has its
// channel on the other side, so call_port::clear can undo both ends.
#pragma once

#include <set>

#include "media/call_port.h"

// The port's media goes to exactly these slots: channels of leaving slots
// close, channels of new ones open. A slot outside 0..511 logs "Attempt to
// send to port %s failed" and changes nothing.
void call_port_connect_ports(call_port& port, const std::set<int>& slots);
// One destination more or less; slots outside 0..511 and slots already
// there (or not there) are ignored. The media mode is the caller's to update.
void call_port_add_rtp_destination(call_port& port, int slot);
void call_port_remove_rtp_destination(call_port& port, int slot);

// Plays the blank-separated file list (the first now, the rest in turn);
// nothing happens when the text is the one playing. An empty text stops.
void call_port_set_play_file(call_port& port, const str& text, bool cache);
// Music on hold from a file or "rtp:<port>"; an empty name stops it.
// Nothing happens when the name is the current one.
void call_port_set_moh_file(call_port& port, const str& name);
// A non-empty file name (re)starts the recording of that id into the file
// (GSM when compress, else mu-law; at most max_seconds; appended to a
// non-empty file when append); an empty name stops and forgets it. A name
// that may not be written is refused with a log line and changes nothing.
void call_port_set_recording(call_port& port, const str& id, const str& file, bool compress, int max_seconds,
                             bool append);
// The audio thread renames the recording's file; an unknown id does nothing.
void call_port_change_record_filename(call_port& port, const str& id, const str& new_name);
// Leaves the old conference and joins the new one (0: none), then arms the
// media supervision for the conference; nothing when id is the current one.
void call_port_set_conference(call_port& port, int id);
// The target takes the source's play state, music on hold, recordings,
// conference and timers (re-pointed to the target); the target's own
// destinations are dropped. The source is not changed.
void call_port_move_ivr(call_port& target, const call_port& source);

// Relays of further media lines. Without force a relay that has a
// destination keeps it.
void set_relay_destination(passthrough_entry& relay, const ip_adr& address, bool force);
// The latching window of a relay opens again: the next packets may set its
// source freely (after an offer/answer).
void relay_open_latch(passthrough_entry& relay);
// A port, an address not empty and not 0.0.0.0.
bool is_valid_address(const ip_adr& address);

// Forwarding to the ports this port sends its media to.
void call_port_relay_info_text(call_port& port, const str& text);
void call_port_relay_info(call_port& port, const str& body);
// Only to ports whose peers take DTMF by INFO, and only while this port's
// peer sends no telephone-event.
void call_port_relay_dtmf_info(call_port& port, int key);
// The key code to the application: 0..9, 10 "*", 11 "#", 16 "R", 31 "S",
// 70 "F" (and the characters of the digits, "*" and "#" themselves); any
// other code reports nothing.
void call_port_report_dtmf_event(call_port& port, int code);
