// registrar/registration_store.cpp -- the records, their source index, their
// removal and the look-ups of the registration behind a request (see the header).
#include "registrar/registration_store.h"

#include <utility>

#include "registrar/register_event_seam.h"
#include "registrar/text_pack.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/dialog_cseqs.h"
#include "sip/request_router_hooks.h"
#include "sip/sip_connection.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"

// The pools go after the maps that use them: static objects of one file are
// destroyed in reverse order. A record's node of about 860 bytes packs nine
// to a chunk of the 8 096-byte class.
static node_pool reg_in_nodes(6);
static node_pool source_index_nodes;
static node_pool source_user_nodes;
reg_in_map reg_ins{std::less<str>(), reg_in_map::allocator_type(&reg_in_nodes)};
source_index ipadr2regs{std::less<str>(), source_index::allocator_type(&source_index_nodes)};
source_user_index source_user_regs{std::less<uint64_t>(), source_user_index::allocator_type(&source_user_nodes)};

void stored_name_addr::set_tag(const str& tag)
{
    name_addr value(text);
    value.set_tag(tag);
    text = value.get_text();
}

bool reported_values::same(const str (&values)[reg_in_reported_count]) const
{
    if (joined.empty())
        return false;
    const char* text = joined.data();
    int at = 0;
    int end = joined.length();
    for (const str& v : values) {
        int length = 0;
        while (at < end && text[at] != ':')
            length = length * 10 + (text[at++] - '0');
        at++;
        if (length != v.length() || at + length > end || !v.equals(text + at, length))
            return false;
        at += length;
    }
    return at == end;
}

void reported_values::set(const str (&values)[reg_in_reported_count])
{
    str text;
    for (const str& v : values) {
        text += str(v.length(), 0);
        text += ':';
        text += v;
    }
    joined = text;
}

str reported_values::value(int i) const
{
    int at = 0;
    int end = joined.length();
    for (int k = 0; at < end; k++) {
        int length = 0;
        while (at < end && joined.at(at) != ':')
            length = length * 10 + (joined.at(at++) - '0');
        at++;
        if (k == i)
            return joined.substr(at, length);
        at += length;
    }
    return str();
}

notify_callid::notify_callid() : call_id(random_string(8) + str("@pbx")) {}

void reg_in::clear_notify_callids()
{
    for (auto& entry : notify_callids)
        remove_dialog_cseq(entry.second.call_id, to.tag());
    notify_callids.clear();
}

str registration_source_key(const sip_transport& transport, const ip_adr& source)
{
    return format_transport_address(transport.value, source);
}

str request_source_key(const sip_packet& request)
{
    return registration_source_key(request.transport, request.peer);
}

static void index_erase(const str& key, const str& call_id)
{
    auto range = ipadr2regs.equal_range(key);
    for (auto it = range.first; it != range.second;)
        it = it->second == call_id ? ipadr2regs.erase(it) : std::next(it);
}

static void index_insert(const str& key, const str& call_id)
{
    auto range = ipadr2regs.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == call_id)
            return;
    ipadr2regs.emplace(key, call_id);
}

// FNV-1a of the source key, a line feed (in neither text) and the user.
static uint64_t source_user_hash(const str& key, const str& user)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const char* p, int n) {
        for (int i = 0; i < n; i++) {
            h ^= (unsigned char)p[i];
            h *= 1099511628211ull;
        }
    };
    add(key.data(), key.length());
    add("\n", 1);
    add(user.data(), user.length());
    return h;
}

static uint64_t record_source_user(const reg_in& record)
{
    return source_user_hash(registration_source_key(record.transport, record.source), record.from.uri().user());
}

static void user_index_erase(const reg_in& record)
{
    if (record.from.empty())
        return;
    auto range = source_user_regs.equal_range(record_source_user(record));
    for (auto it = range.first; it != range.second;)
        it = it->second == record.call_id ? source_user_regs.erase(it) : std::next(it);
}

static void user_index_insert(const reg_in& record)
{
    if (record.from.empty())
        return;
    uint64_t hash = record_source_user(record);
    auto range = source_user_regs.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == record.call_id)
            return;
    source_user_regs.emplace(hash, record.call_id);
}

// The record leaves the connection it was bound to (a stream source only).
static void connection_forget(const reg_in& record)
{
    if (!record.transport.is_stream())
        return;
    auto c = sip_connections.find(ip_port_to_string(record.source));
    if (c != sip_connections.end())
        c->second.registrations.erase(record.call_id);
}

reg_in& registration_find_or_create(const sip_packet& request)
{
    auto found = reg_ins.find(request.call_id);
    if (found != reg_ins.end())
        return found->second;
    // A copy of its own: a slice would keep the whole request alive as long
    // as the record, its index entry and its timers.
    str call_id(request.call_id.data(), request.call_id.length());
    reg_in& record = reg_ins[call_id];
    record.call_id = call_id;
    record.transport = request.transport;
    record.source = request.peer;
    // A new record has no index entry yet (one entry per record), so nothing
    // under its key needs looking at: a proxy or a NAT that brings every
    // phone from one address puts thousands of entries under one key.
    ipadr2regs.emplace(request_source_key(request), call_id);
    return record;
}

int kept_route::size() const
{
    int n = 0;
    for (str rest = text; !rest.empty(); n++) {
        int end = rest.find(str("\n"));
        rest = end >= 0 ? rest.substr(end + 1) : str::null;
    }
    return n;
}

std::vector<name_addr> kept_route::hops() const
{
    std::vector<name_addr> out;
    str rest = text;
    while (!rest.empty()) {
        int end = rest.find(str("\n"));
        if (end < 0)
            end = rest.length();
        out.push_back(name_addr(rest.left(end)));
        rest = end < rest.length() ? rest.substr(end + 1) : str::null;
    }
    return out;
}

void kept_route::assign(const std::vector<name_addr>& hops)
{
    str joined;
    for (const name_addr& hop : hops) {
        joined += hop.get_text();
        joined.append('\n');
    }
    text = joined;
}

void kept_route::push_back(const name_addr& hop)
{
    str joined = text;
    joined += hop.get_text();
    joined.append('\n');
    text = joined;
}

void registration_pack_texts(reg_in& record)
{
    // One allocation for the list (it is made on every request and answer).
    const std::vector<str*> texts = {&record.route.text,
                                     &record.from.text,
                                     &record.to.text,
                                     &record.event,
                                     &record.event_params,
                                     &record.user_agent,
                                     &record.socket,
                                     &record.credentials.realm,
                                     &record.credentials.username,
                                     &record.credentials.password,
                                     &record.credentials.trusted,
                                     &record.reported.joined};
    pack_texts(texts);
}

bool registration_bound_to(const reg_in& record, const sip_packet& request)
{
    return record.transport == request.transport && record.source == request.peer;
}

// A registration answered from somewhere else: worth the administrator's eye,
// since a stolen password looks like this.
static void note_address_change(const reg_in& record, const sip_packet& request)
{
    str text = str::format("Source address for %s has changed from %s:%s to %s:%s", request.from.get_text(),
                           record.transport.name(), ip_port_to_string(record.source), request.transport.name(),
                           ip_port_to_string(request.peer));
    // The request goes into a log line and a mail: its credentials masked.
    str attachment = mask_sip_secrets(request.text);
    if (log_enabled(6, 3))
        log_message(6, 3, text, attachment);
    if (request.method == m_register && router_event_calls.admin_email)
        router_event_calls.admin_email(get_setting_name(setting_email_address_change),
                                       str::format("Address change for %s", request.from.uri().get_text()), text,
                                       attachment);
}

void registration_move_source(reg_in& record, const sip_packet& request)
{
    if (registration_bound_to(record, request))
        return;
    note_address_change(record, request);
    connection_forget(record);
    index_erase(registration_source_key(record.transport, record.source), record.call_id);
    user_index_erase(record);
    record.transport = request.transport;
    record.source = request.peer;
    index_insert(request_source_key(request), record.call_id);
    user_index_insert(record);
}

void registration_set_from(reg_in& record, const name_addr& from)
{
    user_index_erase(record);
    record.from = from;
    user_index_insert(record);
}

void remove_registration(const str& call_id)
{
    // A copy: the argument may be the key of the record about to go.
    str key = call_id;
    auto it = reg_ins.find(key);
    if (it == reg_ins.end()) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("Cannot find registration %s", key), str::null);
        return;
    }
    reg_in& record = it->second;
    remove_dialog_cseq(key, record.to.tag());
    record.clear_notify_callids();
    register_event_test_seam.register_expires(record.call_id);
    index_erase(registration_source_key(record.transport, record.source), key);
    user_index_erase(record);
    connection_forget(record);
    reg_ins.erase(it);
}

// The Contact URI of a binding: the last hop of its route.
static sip_uri binding_contact(const reg_in& record)
{
    std::vector<name_addr> hops = record.route.hops();
    return hops.empty() ? sip_uri() : hops.back().uri();
}

// What a granted binding is compared by, parsed once for the whole walk.
struct granted_binding {
    str from_user;
    sip_uri to;
    sip_uri contact;
    str instance;
};

// The Contact's +sip.instance among the values reported last.
static str reported_instance(const reg_in& record)
{
    return record.reported.value(reported_instance_index);
}

// The other record is an earlier copy of the binding: a registration of the
// same source, user and contact that nothing is pending on. A record with a
// held request is left alone: the application may still move its row to it.
static bool replaced_by(const reg_in& other, const reg_in& record, const granted_binding& granted)
{
    if (!other.event.empty() || !other.answered || !other.register_pending.empty() ||
        !other.security_pending.empty() || other.route.empty())
        return false;
    if (!(other.transport == record.transport) || !(other.source == record.source))
        return false;
    if (other.from.uri().user() != granted.from_user || !(other.to.uri() == granted.to))
        return false;
    // Two +sip.instance values name two devices (RFC 5626), whatever their
    // contacts say: a proxy may bring two phones with one private address.
    str other_instance = reported_instance(other);
    if (!other_instance.empty() && !granted.instance.empty() && other_instance != granted.instance)
        return false;
    return binding_contact(other) == granted.contact;
}

void remove_replaced_bindings(const reg_in& record)
{
    if (!record.event.empty() || record.expires <= 0 || record.route.empty() || record.from.empty())
        return;
    granted_binding granted;
    granted.from_user = record.from.uri().user();
    granted.to = record.to.uri();
    granted.contact = binding_contact(record);
    granted.instance = reported_instance(record);
    std::vector<str> replaced;
    auto range = source_user_regs.equal_range(
        source_user_hash(registration_source_key(record.transport, record.source), granted.from_user));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == record.call_id)
            continue;
        auto other = reg_ins.find(it->second);
        if (other != reg_ins.end() && replaced_by(other->second, record, granted))
            replaced.push_back(it->second);
    }
    // Removed after the walk: each removal erases its index entries.
    for (const str& call_id : replaced) {
        if (log_enabled(1, 6))
            log_message(1, 6, str::format("Registration %s replaced by %s", call_id, record.call_id), str::null);
        remove_registration(call_id);
    }
}

str find_request_registration(const sip_packet& request)
{
    str match;
    int matches = 0;
    auto range = ipadr2regs.equal_range(request_source_key(request));
    for (auto it = range.first; it != range.second; ++it) {
        auto record = reg_ins.find(it->second);
        if (record == reg_ins.end() || record->second.from.uri().user() != request.from.uri().user())
            continue;
        matches++;
        match = it->second;
    }
    if (matches > 1) {
        if (log_enabled(1, 5))
            log_message(1, 5, str("Cannot determine from what registration the request was sent"), str::null);
        return str::null;
    }
    return match;
}

// The registration lives and speaks for the From user of the request.
static bool registration_of_user(const str& key, const str& user)
{
    auto record = reg_ins.find(key);
    return record != reg_ins.end() && record->second.from.uri().user() == user;
}

str find_source_registration(const sip_packet& request)
{
    str user = request.from.uri().user();
    if (request.transport.is_stream()) {
        auto c = sip_connections.find(ip_port_to_string(request.peer));
        if (c != sip_connections.end())
            for (const str& key : c->second.registrations)
                if (registration_of_user(key, user))
                    return key;
    }
    auto range = ipadr2regs.equal_range(request_source_key(request));
    for (auto it = range.first; it != range.second; ++it)
        if (registration_of_user(it->second, user))
            return it->second;
    return str::null;
}

digest_credentials* registration_credentials(const str& call_id)
{
    auto it = reg_ins.find(call_id);
    if (it == reg_ins.end() || !it->second.found)
        return nullptr;
    return &it->second.credentials;
}

bool registration_answered_identity(const sip_packet& request, const name_addr& identity)
{
    auto range = ipadr2regs.equal_range(request_source_key(request));
    for (auto it = range.first; it != range.second; ++it) {
        auto record = reg_ins.find(it->second);
        if (record != reg_ins.end() && record->second.answered && record->second.from.uri() == identity.uri())
            return true;
    }
    return false;
}

bool registration_route_of(const str& call_id, registration_route& out_route)
{
    auto it = reg_ins.find(call_id);
    if (it == reg_ins.end())
        return false;
    const reg_in& record = it->second;
    out_route.has_flow = record.nat;
    out_route.socket = record.socket;
    out_route.address = record.source;
    out_route.transport = record.transport;
    out_route.user_agent = record.user_agent;
    return true;
}

void format_reg_in_status(str& out, const reg_in& record)
{
    out += str::format("\r\nr=%d/n=%d/sp=%d/rp=%d/nc=%d", record.route.size(),
                       (int)record.credentials.nonces.size(), (int)record.security_pending.size(),
                       (int)record.register_pending.size(), (int)record.notify_callids.size());
}

void format_reg_ins(str& out)
{
    srv_run_mutex.lock();
    for (const auto& entry : reg_ins)
        format_reg_in_status(out, entry.second);
    srv_run_mutex.unlock();
}

void registration_store_clear()
{
    reg_ins.clear();
    ipadr2regs.clear();
    source_user_regs.clear();
    reg_in_nodes.release();
    source_index_nodes.release();
    source_user_nodes.release();
}

int reg_in_count()
{
    return (int)reg_ins.size();
}

int ipadr2regs_count()
{
    return (int)ipadr2regs.size();
}

int source_user_regs_count()
{
    return (int)source_user_regs.size();
}

size_t registration_store_node_bytes(bool records)
{
    return records ? reg_in_nodes.chunk_bytes() : source_index_nodes.chunk_bytes() + source_user_nodes.chunk_bytes();
}
