// standins/starcodes.h -- stand-in for the caller scripts of star codes
// (starcodes/) until it lands: wakeup calls and other scheduled calls, and the
// caller script in its real shape (built from a call object,
// columns written back) with bodies that log their call.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

void run_scheduled_calls();
void schedule_wakeup_calls();

// The next occurrence of a time of day ("7:30") in the zone, today or
// tomorrow, as the scheduler stores it (stand-in: the text unchanged).
str next_wakeup_time(const str& time_of_day, const str& timezone_name);
// Adds a scheduled call; a wakeup call has first number "wakeup" and two
// empty texts (stand-in: logs and records its arguments in
// scheduled_call_records, the time, the account id in decimal and the three
// texts, and logs them at category 0, level 8).
void add_scheduled_call(const str& time, int account_id, const str& first, const str& second,
                        const str& third);
extern std::vector<std::vector<str>> scheduled_call_records;
// Removes the account's scheduled calls whose first number is that text
// (stand-in: logs only).
void remove_scheduled_call(int account_id, const str& first);

// The script of calls that the system places itself.
class caller : public call_script {
public:
    explicit caller(int call_object_id) : call_script(call_object_id) {}
    void on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response, const str& redirect);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    // Always false.
    bool on_hold(bool primary);
    void on_eof();
    // Calls the number for the owning extension (camp-on callback), the
    // flag and the caller's call timer in seconds (stand-in until
    // "Caller-script calls and the wake-up and callback scheduler": records
    // "start_camp", the number, "true"/"false" and the seconds in
    // caller_call_records and logs them at category 0, level 8).
    void start_camp(const str& number, bool flag, int seconds);
    // The click-to-dial calls: the user's phone rings first, then (c2d after
    // the user pressed 1, c2d2 at once) the destination; the TAPI text and
    // the caller's call timer in seconds. False when the call could not be
    // started (then the call is hung up and "c2d: create call failed" or
    // "c2d2: create call failed" logged). Stand-in until "Caller-script
    // calls and the wake-up and callback scheduler": records "start_c2d" or
    // "start_c2d2", the number, the destination, the TAPI text and the
    // seconds in caller_call_records; false, with the log line, when the
    // call object does not exist, else true.
    bool start_c2d(const str& number, const str& destination, const str& tapi, int seconds);
    bool start_c2d2(const str& number, const str& destination, const str& tapi, int seconds);
};

// A new call object of type "caller" owned by the account, with its From
// and To texts; its id (stand-in until "Caller-script calls and the wake-up
// and callback scheduler": records "create_caller_call", the account id in
// decimal, from and to in caller_call_records, logs them at category 0,
// level 8, and gives 0, a call object that does not exist).
int create_caller_call(int account_id, const str& from, const str& to);
extern std::vector<std::vector<str>> caller_call_records;

