// standins/trunkcalls.h -- stand-in for trunk calls and CO lines (trunkcalls/)
// until it lands; the external-call script in its real shape (built from a
// call object, columns written back) with bodies that log their call.
// Owns:    trunkcalls_standin_record and trunkcalls_standin_calls, the record of the CO-line and destination
//          calls made to the stand-ins (tests read it).
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"
#include "runtime/time.h"


void supervise_co_lines();

// While trunkcalls_standin_record is set (tests set it), one line per call of
// the three below and of the call-record outputs, "name arg, arg, ...", in
// call order.
extern bool trunkcalls_standin_record;
extern std::vector<str> trunkcalls_standin_calls;

// The CO line belongs to the trunk and no leg holds it.
bool is_coline_free(int trunk_id, int coline_id);
// A CO line of the trunk for a call of the account in the direction, picked
// without changing a table: the account's own line when free, else the free
// line of that name, else the first free line. True with 0 when the trunk has
// no CO lines; false (and a log line) when it has lines and none is free.
bool allocate_coline(int trunk_id, const str& direction, int& out_coline_id, int account_id,
                     const str& line_name);
// A destination URI text: a text with a user part, "@" and a host as it is
// ("sip:" put first when it has no scheme); a bare number at the domain's name.
str make_destination_uri(const str& number, int domain_id);

// The outputs of the call records that are not built yet. Each records
// "name arg, arg, ..." in trunkcalls_standin_calls while recording is on
// and logs its stand-in line.
// The extension's copy of its new `cdre` row by email.
void send_cdr_email(int cdre_row);
// The record of the leg by email to the ";"-separated addresses.
void send_trunk_cdr_email(const str& recipients, int call_object, int leg);
// A line of the leg's record appended to the named file (logs only).
void append_cdr_file(const str& file_name, int call_object, int leg);
// Marks one leg in the voice-quality graph (MOS times ten).
void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int domain_id, bool trunk_leg);
// Ten times the mean opinion score of a voice-quality report; 127 for none
// (the stand-in reads no report).
int vq_report_mos(const str& report);

// The script of external calls: calls placed through the trunks by the dial
// plans.
class extcall : public call_script {
public:
    explicit extcall(int call_object_id) : call_script(call_object_id) {}
    // Starts the external call to the number (empty for a calling-card account).
    void start(const str& number);
    void on_ringing(const dialog_response_event& response, bool has_sdp);
    // The flag the dispatcher passes on as the last argument of
    // cancel_other_legs (stand-in: 1).
    int on_connected(const dialog_response_event& response);
    void on_failed(int code, const str& explanation, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    // A dialog timer the script armed on the leg (row id) ran out.
    void on_timeout(const str& first, const str& second, int leg);
    void on_eof();
    // True while the script's state word is "connected" (stand-in: true).
    bool is_connected(bool primary);
};

// Places a new outgoing leg of the call object to number through the dial
// plan of the account, from dial-plan position start_position on: 0 a leg
// was placed, 1 no route, 2 no rate, 3 no credit, 4 no free line or
// registration, 5 handed to another script. Stand-in: logs, 1.
int start_outbound_call(int call_object, int leg_id, int account_id, const str& number, const str& coline,
                        int start_position);

// Frees the CO line (row of `colines`) when its seizure (`ts`) is more than
// `seize_timeout` seconds old, publishing the line's account: true when it
// was freed. An undecodable `ts` counts as the clock's start.
bool check_coline_seize_timeout(int coline_id);
