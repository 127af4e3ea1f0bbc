// standins/ivr.cpp -- the service flags and the attendant, IVR-node and
// service-flag scripts until they land.
#include "standins/ivr.h"

#include "calls/call_script_dispatch.h"
#include "db/schema.h"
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

namespace {

const str ivr_word_true = "true";

bool ivr_is_true(const str& value)
{
    return value.equals_nocase(ivr_word_true);
}

str ivr_key_name(char c)
{
    switch (c) {
    case '*':
        return "star";
    case '#':
        return "pound";
    case '+':
        return "plus";
    case '-':
        return "minus";
    case '.':
        return "dot";
    default:
        return c >= '0' && c <= '9' ? str(c - '0', 0) : str();
    }
}

}  // namespace

int leg_ringing_code(int leg_id)
{
    str trunk = legs.get(leg_id, "trunk");
    if (!trunk.empty())
        return ivr_is_true(trunks.get(trunk.to_int(), "ring180")) ? 180 : 183;
    if (legs.get(leg_id, "ext").to_int() != 0)
        return ivr_is_true(get_setting(setting_ring180)) ? 180 : 183;
    return 183;
}

str say_digits(const str& text)
{
    str list;
    for (int i = 0; i < text.length(); i++) {
        str name = ivr_key_name((char)text.at(i));
        if (name.empty())
            continue;
        if (!list.empty())
            list += " ";
        list += str::format("$a/bi_%s.wav", name);
    }
    return list;
}

str say_phone_number(const str& number)
{
    return say_digits(number);
}

str say_press_keys(const str& key)
{
    str name = key == str("#") ? str("pound") : key == str("*") ? str("star") : key;
    return str::format("$a/bi_press_%s.wav", name);
}
