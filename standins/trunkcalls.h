// standins/trunkcalls.h -- stand-in for trunk calls and CO lines (trunkcalls/)
// until it lands.
// Owns:    trunkcalls_standin_record and trunkcalls_standin_calls, the record of the CO-line and destination
//          calls made to the stand-ins (tests read it).
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "runtime/time.h"

class table;

void supervise_co_lines();
// Deletes the oldest rows of the call-record table, in ascending row id, while
// their time column is empty or older than the duration the setting gives; at
// most 25 a call.
void purge_old_cdrs(int setting_id, const walltime& now, table& records, const str& time_column);

// While trunkcalls_standin_record is set (tests set it), one line per call of
// the three below, "name arg, arg, ...", in call order.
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

// The call detail record of an ending leg of the call (a `cdrt` or `cdre`
// row, or the configured file, SOAP or email record); the leg's row must
// still exist.
void write_leg_cdr(int call_object, int leg_id);

// Places a new outgoing leg of the call object to number through the dial
// plan of the account, from dial-plan position start_position on: 0 a leg
// was placed, 1 no route, 2 no rate, 3 no credit, 4 no free line or
// registration, 5 handed to another script. Stand-in: logs, 1.
int start_outbound_call(int call_object, int leg_id, int account_id, const str& number, const str& coline,
                        int start_position);
