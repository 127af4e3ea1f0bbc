// calls/event_records.h -- the decoded fields of one core event, handed by
// reference to one dispatcher of the call model or the registration
// processing.
// Owns:    nothing: a record lives on its handler's stack for one call.
// Lock:    none of its own.
// Runs on: the caller's thread.
//
// A record starts with every text empty, every number 0 and every boolean
// false. read_event_record fills it by element name from the event's children
// (cut as xml_next_element cuts them, namespace prefixes ignored, names
// compared case-sensitively): texts decoded as xml_tag::text decodes them, so
// the core's escaping arrives decoded; numbers by
// str::to_int and str::to_uint; a boolean is true only for the exact text
// "true". A later child of the same name overwrites an earlier one, and
// children of other names are skipped.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "registrar/registration_event_types.h"
#include "runtime/str.h"

// GetDialogPolicy: a new incoming dialog asks whether the caller must authenticate.
struct dialog_policy_event {
    str call_id;     // the core's port number
    str from;        // P-Preferred-Identity when the request had one, else From
    str to;
    str transport;   // transport, source address and port joined by colons
    str trunk;       // trunk row id, "lo" for the loopback trunk, empty for none
};

// GetDialogState: a new incoming dialog asks to be routed.
struct dialog_state_event {
    str call_id;
    str sip_id;      // the dialog's SIP Call-ID
    str uri;         // the request URI
    str from;        // name-addr
    str to;          // name-addr
    str trunk;
    str replaces;
    str codec;       // a codec number in decimal
    str identity;    // P-Preferred-Identity
    str id;          // Call-ID of the registration the request came from
    str transport;
    bool privacy = false;   // the Privacy header held "id"
};

// DialogResponse: a response on a dialog that the core opened; also built by
// the dispatchers that connect a leg directly (code 200).
struct dialog_response_event {
    str call_id;
    int32_t code = 0;
    str explanation;
    uint32_t cseq = 0;
    str method;
    str state;
    str redirect;
    bool has_sdp = false;
};

// DialogHangup: the far end ended the dialog.
struct dialog_hangup_event {
    str call_id;
    str reason;
    str report;   // the voice-quality report of the dialog
};

// DialogEOF: the port finished playing its file.
struct dialog_eof_event {
    str call_id;
    str file;
};

// DialogDTMF: a key was received.
struct dialog_dtmf_event {
    str call_id;
    str dtmf;
};

// DialogTimoutReport: a timer armed with SetDialogTimeout fired.
struct dialog_timeout_event {
    str call_id;
    str arg1;
    str arg2;
};

// DialogHold: the phone put the dialog on hold or took it back.
struct dialog_hold_event {
    str call_id;
    str state;
};

// DialogRefer: a REFER arrived in the dialog.
struct dialog_refer_event {
    str call_id;
    str refer_to;
    str referred_by;
    str user_agent;
    bool accepted = false;      // the sender was checked already (a SOAP request): no User-Agent test
};

// Fills the record from the raw content of the event element (entities still
// escaped). Fields the content does not name keep their values.
void read_event_record(const str& content, dialog_policy_event& out);
void read_event_record(const str& content, dialog_state_event& out);
void read_event_record(const str& content, dialog_response_event& out);
void read_event_record(const str& content, dialog_hangup_event& out);
void read_event_record(const str& content, dialog_eof_event& out);
void read_event_record(const str& content, dialog_dtmf_event& out);
void read_event_record(const str& content, dialog_timeout_event& out);
void read_event_record(const str& content, dialog_hold_event& out);
void read_event_record(const str& content, dialog_refer_event& out);
void read_event_record(const str& content, register_request_event& out);
void read_event_record(const str& content, register_policy_event& out);

// One text field of an event read without a record: its element name and
// where its decoded text goes.
struct event_text {
    const str& name;
    str& value;
};
// Reads the named texts from the raw content by the rules above (the last
// child of a name winning); texts the content does not name keep their values.
void read_event_texts(const str& content, std::initializer_list<event_text> fields);

// The record for a log line: the event name, then "|element=value" for each
// field in declared order, values as they stand (numbers in decimal, booleans
// "true" or "false"); the credentials of a RegisterRequest show as asterisks.
str event_record_text(const dialog_policy_event& record);
str event_record_text(const dialog_state_event& record);
str event_record_text(const dialog_response_event& record);
str event_record_text(const dialog_hangup_event& record);
str event_record_text(const dialog_eof_event& record);
str event_record_text(const dialog_dtmf_event& record);
str event_record_text(const dialog_timeout_event& record);
str event_record_text(const dialog_hold_event& record);
str event_record_text(const dialog_refer_event& record);
str event_record_text(const register_request_event& record);
str event_record_text(const register_policy_event& record);

// The record written back as the content of its event, as the core writes
// it: one element per field in declared order, texts escaped, numbers in
// decimal, booleans "true" or "false"; read_event_record of it gives the
// record again.
str event_record_content(const dialog_policy_event& record);
str event_record_content(const dialog_state_event& record);
str event_record_content(const dialog_response_event& record);
str event_record_content(const dialog_hangup_event& record);
str event_record_content(const dialog_eof_event& record);
str event_record_content(const dialog_dtmf_event& record);
str event_record_content(const dialog_timeout_event& record);
str event_record_content(const dialog_hold_event& record);
str event_record_content(const dialog_refer_event& record);
