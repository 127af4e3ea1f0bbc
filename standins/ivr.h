// standins/ivr.h -- stand-in for the auto attendant, IVR nodes and service
// flags (ivr/) until it lands: the rhythm of the service flags' updates is the
// real one, the seconds to the next wall-clock multiple of 15; the scripts
// have their real shape (built from a call object, columns written back) and
// bodies that log their call and give the default answer; the ringing code
// of a leg is the real rule, the spoken prompt lists a plain first form.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// Seconds until the next update is due.
int update_service_flags();

// The script of auto-attendant and plain extension calls.
class attendant : public call_script {
public:
    explicit attendant(int call_object_id) : call_script(call_object_id) {}
    // Rings the extension (account or 0), or the auto attendant with the flag.
    void on_route(int extension_account, bool attendant_flag);
    void on_route_intercom(const str& target);
    void on_route_cell(const str& target);
    void on_ringing(const dialog_response_event& response);
    // True when the script takes the answer: the dispatcher then cancels the
    // other legs and bridges the call.
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response, const str& redirect);
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    void on_leg_dtmf(const str& call_id, const str& key);
    void on_timeout(const str& first, const str& second);
    // True while the script's state word is "connected" (stand-in: true).
    bool on_hold(bool primary);
    void on_eof();
    // A leg other than the primary one (its bus Call-ID) ended a playback.
    void on_leg_eof(const str& call_id);
};

// The script of IVR-node accounts.
class ivrnode : public call_script {
public:
    explicit ivrnode(int call_object_id) : call_script(call_object_id) {}
    void on_route(const str& text);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    void on_eof();
};

// The script of service-flag accounts.
class srvflag : public call_script {
public:
    explicit srvflag(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_dtmf(const str& key);
    void on_eof();
};

// The service flag's state, "true" or "false": the stored `state` text (the
// clock schedule of flags in mode "clock" is not followed yet); "false" with
// a log line for an account that is no service flag.
str get_service_flag_state(int account_id);
// Starts the camp-on and automatic callbacks waiting for the account to be
// free (stand-in: records the account in auto_callback_accounts and logs).
void run_auto_callbacks(int account_id);
extern std::vector<int> auto_callback_accounts;
// Turns the call object into a plain attendant call on the leg (the
// stand-in: type "attendant" and the leg as primary leg).
void convert_to_attendant(int call_object, int leg);
