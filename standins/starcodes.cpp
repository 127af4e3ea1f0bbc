// standins/starcodes.cpp -- scheduled calls until the caller scripts land.
#include "standins/starcodes.h"

#include <map>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/random.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/web_text.h"
#include "standins/web.h"

void run_scheduled_calls()
{
}

void schedule_wakeup_calls()
{
    standin_called("schedule_wakeup_calls");
}

str next_wakeup_time(const str& time_of_day, const str&)
{
    standin_called("next_wakeup_time");
    return time_of_day;
}

std::vector<std::vector<str>> scheduled_call_records;

void add_scheduled_call(const str& time, int account_id, const str& first, const str& second, const str& third)
{
    standin_called("add_scheduled_call");
    scheduled_call_records.push_back({time, str(account_id, 0), first, second, third});
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Scheduled call: %s %d %s %s %s", time, account_id, first, second, third),
                    str::null);
}

std::vector<std::vector<str>> caller_call_records;

int create_caller_call(int account_id, const str& from, const str& to)
{
    standin_called("create_caller_call");
    caller_call_records.push_back({str("create_caller_call"), str(account_id, 0), from, to});
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Caller call: %d %s %s", account_id, from, to), str::null);
    return 0;
}

void caller::start_camp(const str& number, bool flag, int seconds)
{
    standin_called("caller::start_camp");
    str flag_text = flag ? "true" : "false";
    caller_call_records.push_back({str("start_camp"), number, flag_text, str(seconds, 0)});
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("Camp call: %s %s %d", number, flag_text, seconds), str::null);
}

// The click-to-dial starters' common stand-in body.
static bool standin_start_click_to_dial(int call_object, const char* name, const char* kind, const str& number,
                                        const str& destination, const str& tapi, int seconds)
{
    standin_called(name);
    caller_call_records.push_back({str::format("start_%s", kind), number, destination, tapi, str(seconds, 0)});
    if (cobjs.has_row(call_object))
        return true;
    if (log_enabled(3, 4))
        log_message(3, 4, str::format("%s: create call failed", kind), str::null);
    return false;
}

bool caller::start_c2d(const str& number, const str& destination, const str& tapi, int seconds)
{
    return standin_start_click_to_dial(call_object, "caller::start_c2d", "c2d", number, destination, tapi, seconds);
}

bool caller::start_c2d2(const str& number, const str& destination, const str& tapi, int seconds)
{
    return standin_start_click_to_dial(call_object, "caller::start_c2d2", "c2d2", number, destination, tapi, seconds);
}

void remove_scheduled_call(int, const str&)
{
    standin_called("remove_scheduled_call");
}

void caller::on_connected(const dialog_response_event&)
{
    standin_called("caller::on_connected");
}

void caller::on_failed(int, const dialog_response_event&, const str&)
{
    standin_called("caller::on_failed");
}

void caller::on_dtmf(const str&)
{
    standin_called("caller::on_dtmf");
}

void caller::on_timeout(const str&, const str&)
{
    standin_called("caller::on_timeout");
}

bool caller::on_hold(bool)
{
    standin_called("caller::on_hold");
    return false;
}

void caller::on_eof()
{
    standin_called("caller::on_eof");
}
