// standins/ivr.cpp -- the service flags and the attendant, IVR-node and
// service-flag scripts until they land.
#include "standins/ivr.h"

#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_script_dispatch.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/ivr_hooks.h"
#include "calls/ring_registrations.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/standin_log.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

// The least of the extension call: the ringing segment opens and every live
// binding of the extension rings; an extension without one cannot be
// reached. The auto attendant itself waits for ivr/.
void attendant::on_route(int extension_account, bool attendant_flag)
{
    standin_called("attendant::on_route");
    set_call_segment(call_object, "dr");
    if (extension_account == 0 || attendant_flag)
        return;
    std::set<int> bindings = find_subscriptions(extension_account, str());
    if (bindings.empty()) {
        hangup_call(call_object, 480, "Temporarily Unavailable");
        return;
    }
    int primary = cobjs.get(call_object, "leg").to_int();
    ring_registrations(std::vector<int>(bindings.begin(), bindings.end()), call_object, primary,
                       cobjs.get(call_object, "from"), cobjs.get(call_object, "to"),
                       legs.get(primary, "ext").to_int(), extension_account, legs.get(primary, "sec") == "true",
                       str(), str(), false);
}

void attendant::on_route_intercom(const str&)
{
    standin_called("attendant::on_route_intercom");
}

void attendant::on_route_cell(const str&)
{
    standin_called("attendant::on_route_cell");
}

// The least of the ringing: the caller hears that the extension rings.
void attendant::on_ringing(const dialog_response_event&)
{
    standin_called("attendant::on_ringing");
    int primary = cobjs.get(call_object, "leg").to_int();
    int code = ivr_calls.leg_ringing_code ? ivr_calls.leg_ringing_code(primary) : 183;
    sns_set_dialog_state(primary, legs.get(primary, "id"), str(), false, false, false, str(), false, code,
                         code == 180 ? str("Ringing") : str("Session Progress"), str(), false);
}

// The least of the answer: the talking segment opens and the script takes it.
bool attendant::on_connected(const dialog_response_event&)
{
    standin_called("attendant::on_connected");
    set_call_segment(call_object, "dt");
    return true;
}

void attendant::on_failed(int, const dialog_response_event&, const str&)
{
    standin_called("attendant::on_failed");
}

// The least of a hang-up: either side ending ends the call.
void attendant::on_hangup(bool)
{
    standin_called("attendant::on_hangup");
    hangup_call(call_object, 487, "Request Terminated");
}

void attendant::on_dtmf(const str&)
{
    standin_called("attendant::on_dtmf");
}

void attendant::on_leg_dtmf(const str&, const str&)
{
    standin_called("attendant::on_leg_dtmf");
}

void attendant::on_timeout(const str&, const str&)
{
    standin_called("attendant::on_timeout");
}

bool attendant::on_hold(bool)
{
    standin_called("attendant::on_hold");
    return true;
}

void attendant::on_eof()
{
    standin_called("attendant::on_eof");
}

void attendant::on_leg_eof(const str&)
{
    standin_called("attendant::on_leg_eof");
}

void ivrnode::on_route(const str&)
{
    standin_called("ivrnode::on_route");
}

void ivrnode::on_dtmf(const str&)
{
    standin_called("ivrnode::on_dtmf");
}

void ivrnode::on_timeout(const str&, const str&)
{
    standin_called("ivrnode::on_timeout");
}

void ivrnode::on_eof()
{
    standin_called("ivrnode::on_eof");
}

void srvflag::on_route()
{
    standin_called("srvflag::on_route");
}

void srvflag::on_dtmf(const str&)
{
    standin_called("srvflag::on_dtmf");
}

void srvflag::on_eof()
{
    standin_called("srvflag::on_eof");
}

void convert_to_attendant(int call_object, int leg)
{
    standin_called("convert_to_attendant");
    cobjs.set(call_object, "type", "attendant", false, false);
    cobjs.set(call_object, "leg", str(leg, 0), false, false);
}

std::vector<int> auto_callback_accounts;

str get_service_flag_state(int account_id)
{
    if (users.get(account_id, "type") != "srvflags") {
        if (log_enabled(3, 3))
            log_message(3, 3, str::format("Account %s is not a service flag", get_account_name(account_id)),
                        str::null);
        return "false";
    }
    return srvflags.get(users.get(account_id, "id").to_int(), "state") == "true" ? "true" : "false";
}

void run_auto_callbacks(int account_id)
{
    auto_callback_accounts.push_back(account_id);
    standin_called("run_auto_callbacks");
}
