// standins/registrar.cpp -- the least of the registration store until it
// lands (see the header).
#include "standins/registrar.h"

#include "db/schema.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/time.h"
#include "runtime/protocol_words.h"
#include "sip/sip_connection.h"
#include "sip/transactions.h"

registration_hooks registration_calls = {};
registration_route_hooks registration_route_calls = {};
std::map<str, reg_in> reg_ins;
std::multimap<str, str> ipadr2regs;
std::map<str, digest_credentials> registrar_accounts;

namespace {

bool over_connection(const sip_transport& t)
{
    return t.is_stream();
}

} // namespace

str find_source_registration(const sip_packet& request)
{
    if (over_connection(request.transport)) {
        auto c = sip_connections.find(ip_port_to_string(request.peer));
        if (c != sip_connections.end())
            for (const str& key : c->second.registrations)
                if (reg_ins.count(key))
                    return key;
    }
    auto range = ipadr2regs.equal_range(format_transport_address(request.transport.value, request.peer));
    for (auto it = range.first; it != range.second; ++it)
        if (reg_ins.count(it->second))
            return it->second;
    return str::null;
}

void remove_registration(const str& key)
{
    auto it = reg_ins.find(key);
    if (it != reg_ins.end()) {
        if (over_connection(it->second.transport)) {
            auto c = sip_connections.find(ip_port_to_string(it->second.address));
            if (c != sip_connections.end())
                c->second.registrations.erase(key);
        }
        reg_ins.erase(it);
    }
    for (auto e = ipadr2regs.begin(); e != ipadr2regs.end();)
        e = e->second == key ? ipadr2regs.erase(e) : std::next(e);
    if (registration_calls.remove_registration)
        registration_calls.remove_registration(key);
}

int reg_in_count()
{
    return (int)reg_ins.size();
}

int ipadr2regs_count()
{
    return (int)ipadr2regs.size();
}

bool handle_register(reg_in& registration, const sip_packet& request)
{
    str key = registration.call_id;
    auto account = registrar_accounts.find(request.to.uri().user());
    if (account == registrar_accounts.end()) {
        send_packet(sip_packet(501, str("Not Supported"), request));
        if (!registration.accepted)
            remove_registration(key);
        return false;
    }
    sip_packet refusal;
    if (check_credentials(request, account->second, refusal)) {
        if (refusal.code != 0)
            send_packet(refusal);
        // Only a binding that passed its check is kept.
        if (!registration.accepted)
            remove_registration(key);
        return false;
    }
    registration.accepted = true;
    registration.from = request.from;
    registration.account = account->first;
    // The binding lives on the connection this REGISTER came over (the router
    // moves the registration's address there once this returns true).
    if (over_connection(request.transport)) {
        auto c = sip_connections.find(ip_port_to_string(request.peer));
        if (c != sip_connections.end())
            c->second.registrations.insert(key);
    }
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Registration of %s accepted", account->first), str::null);
    send_packet(sip_packet(200, c_ok, request));
    return true;
}

str find_request_registration(const sip_packet& request)
{
    str key = find_source_registration(request);
    if (key.empty() && log_enabled(6, 5))
        log_message(6, 5, str("Cannot determine from what registration the request was sent"), str::null);
    return key;
}

digest_credentials* registration_credentials(const str& key)
{
    auto it = reg_ins.find(key);
    if (it == reg_ins.end())
        return nullptr;
    auto account = registrar_accounts.find(it->second.account);
    return account == registrar_accounts.end() ? nullptr : &account->second;
}

bool receive_tapi_request(reg_in&, const sip_packet&)
{
    return false;
}

bool find_registration_route(const str& key, registration_route& out_route)
{
    return registration_route_calls.find && registration_route_calls.find(key, out_route);
}

bool route_request_to_registration(const str& key, sip_packet& request)
{
    auto it = reg_ins.find(key);
    if (it == reg_ins.end())
        return false;
    const reg_in& registration = it->second;
    if (request.request_uri.get_text().empty())
        request.request_uri = request.to.uri();
    request.destinations = str::format("%s %s %d", registration.transport.name(),
                                       ip_to_string(registration.address.adr, true), registration.address.port);
    send_packet(request);
    return true;
}

int count_live_registrations(int account_id)
{
    int64_t now = rtimestamp::now().ns;
    int count = 0;
    for (int row : registrations.select_rows_2("tuser", str(account_id, 0), "event", str(), 0x7fffffff,
                                               0, false))
        if ((int64_t)u64_from_hex(registrations.get(row, "date")) > now)
            count++;
    return count;
}

void delete_registration_row(int row_id)
{
    registrations.delete_row(row_id);
    regidx.delete_rows("reg", str(row_id, 0));
}

void delete_registrations_by(const str& column, const str& value)
{
    // A copy: the value may be a cell of a row about to go.
    str wanted = value;
    for (int row : registrations.select_rows(column, wanted, 0x7fffffff, 0, false))
        delete_registration_row(row);
}

void delete_button_profile(int profile_id)
{
    buttons.delete_rows("profile", str(profile_id, 0));
    button_lists.delete_row(profile_id);
}

void push_account_password(int)
{
    standin_called("push_account_password");
}

void send_mwi(int, int)
{
    standin_called("send_mwi");
}

void send_feature_event(int, bool, bool, bool, bool, int)
{
    standin_called("send_feature_event");
}

void refresh_profile_buttons(int)
{
    standin_called("refresh_profile_buttons");
}

void notify_account_subscribers(int, int, const str&, const str&, const str&)
{
    standin_called("notify_account_subscribers");
}
