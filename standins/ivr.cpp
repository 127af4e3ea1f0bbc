// standins/ivr.cpp -- the service flags and the attendant, IVR-node and
// service-flag scripts until they land.
#include "standins/ivr.h"

#include "accounts/account_fields.h"
#include "accounts/number_patterns.h"
#include "accounts/space_words.h"
#include "calls/call_script_dispatch.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/standin_log.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

void attendant::on_route(int, bool)
{
    standin_called("attendant::on_route");
}

void attendant::on_route_intercom(const str&)
{
    standin_called("attendant::on_route_intercom");
}

void attendant::on_route_cell(const str&)
{
    standin_called("attendant::on_route_cell");
}

void attendant::on_ringing(const dialog_response_event&)
{
    standin_called("attendant::on_ringing");
}

bool attendant::on_connected(const dialog_response_event&)
{
    standin_called("attendant::on_connected");
    return true;
}

void attendant::on_failed(int, const dialog_response_event&, const str&)
{
    standin_called("attendant::on_failed");
}

void attendant::on_hangup(bool)
{
    standin_called("attendant::on_hangup");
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

bool handle_mailbox_symbol_eof(int leg)
{
    standin_called("handle_mailbox_symbol_eof");
    if (legs.get(leg, "symbol").field(1, ' ') != "mailbox")
        return false;
    int call_object = legs.get(leg, "ref").to_int();
    script_timer(call_object, "mailbox", str(), leg);
    return true;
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
