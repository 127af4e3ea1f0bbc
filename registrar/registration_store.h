// registrar/registration_store.h -- the server core's registration bindings
// and SUBSCRIBE dialogs that phones opened towards us: one reg_in per Call-ID
// of the REGISTER or SUBSCRIBE that made it, indexed by its source.
// Owns:    reg_ins, ipadr2regs, source_user_regs, and each record's timer and
//          held requests.
// Lock:    srv_run_mutex, held by every caller; format_reg_ins takes it itself.
// Runs on: the SIP thread and the SIP connection threads (requests), the SIP
//          worker (sip_thread_queue: the expiry timers and the bus commands).
//
// Invariant: every record has exactly one ipadr2regs entry, under the source
// key (transport name ":" address) of its transport and source, and no
// (key, Call-ID) pair is there twice. Every record whose From is set has
// exactly one source_user_regs entry, under the hash of that key and its From
// user.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "db/node_pool.h"
#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/digest_check.h"
#include "sip/name_addr.h"
#include "sip/sip_packet.h"
#include "media/registration_route_hooks.h"

// Most requests a record holds, for the policy and for the application's answer.
const int reg_in_pending_limit = 10;

// The Call-ID of the NOTIFY requests sent to a phone for one event: drawn
// once when the entry is made, the same on every later look-up.
struct notify_callid {
    str call_id;
    notify_callid();
};

// The eleven values last reported with RegisterRequest, in the order of
// reg_in::reported; a refresh that repeats all of them is answered at once.
const int reg_in_reported_count = 11;
// The place of the Contact's +sip.instance among them.
const int reported_instance_index = 6;

// Those values kept as one text, each as its decimal length, ':' and its
// bytes: one handle in the record instead of eleven (32 bytes each).
struct reported_values {
    str joined;

    // True when the values are those set last (never before the first set).
    bool same(const str (&values)[reg_in_reported_count]) const;
    void set(const str (&values)[reg_in_reported_count]);
    // The value at index i, a slice of joined; empty when none was set.
    str value(int i) const;
};

// A name-addr the record keeps as its text alone (32 bytes; a parsed
// name_addr takes 376): each look-up parses a copy.
struct stored_name_addr {
    str text;

    stored_name_addr& operator=(const name_addr& value)
    {
        text = value.get_text();
        return *this;
    }
    operator name_addr() const { return name_addr(text); }
    bool empty() const { return text.empty(); }
    str get_text() const { return text; }
    str tag() const { return name_addr(text).tag(); }
    sip_uri uri() const { return name_addr(text).uri(); }
    void set(const str& value) { text = value; }
    void set_tag(const str& tag);
};

// A binding's route kept as one text (its hops' texts, each ended by a line
// feed, which no header value holds) and parsed where a request is routed: a
// vector of parsed name-addrs took a block of its own for every binding.
struct kept_route {
    str text;
    bool empty() const { return text.empty(); }
    int size() const;
    std::vector<name_addr> hops() const;
    void assign(const std::vector<name_addr>& hops);
    void push_back(const name_addr& hop);
    void clear() { text = str::null; }
};

struct reg_in {
    kept_route route;               // Path (or Record-Route) entries, then the Contact
    ip_adr source;                  // where the last accepted request came from
    sip_transport transport;        // of that request
    str socket;                     // socket or connection name the last request came on
    bool nat = false;               // the flow is kept: outbound, or NAT seen
    bool outbound = false;          // Supported: outbound
    bool path = false;              // Supported: path
    bool answered = false;          // a 200 went out at least once
    stored_name_addr from;          // of the first request (address of record)
    stored_name_addr to;            // of the first request, with our tag
    str call_id;                    // the key in reg_ins
    str event;                      // empty for a registration; the package, lower case
    str event_params;
    str user_agent;                 // last non-empty User-Agent
    bool policy_known = false;      // SetRegisterPolicy arrived
    bool policy_asked = false;      // GetRegisterPolicy went out
    bool found = false;             // the application knows the account
    digest_credentials credentials; // trusted list, realm, user name, password (secret), nonces
    bool challenge_refresh = false; // of the policy; kept, not used
    int unchecked = 0;              // requests that still pass without a Digest check
    bool send_date = false;         // the next 200 carries a Date
    std::list<sip_packet> security_pending; // waiting for the policy
    std::list<sip_packet> register_pending; // waiting for RegisterResponse
    int expires = 20;               // granted, seconds
    timeout expiry;                 // remove_registration with the Call-ID
    int answer_waits = 0;           // seconds the removal waited on a busy application
    std::map<str, notify_callid> notify_callids; // event -> Call-ID of our NOTIFYs
    reported_values reported;

    // Forgets the dialog CSeq counter of every NOTIFY Call-ID and empties the map.
    void clear_notify_callids();
};

// Both maps take their nodes from pools of their own (db/node_pool.h): a
// record's node (about 860 bytes) would take a 928-byte block and its header,
// an index entry a 160-byte block for 96 bytes.
typedef std::map<str, reg_in, std::less<str>, pool_allocator<std::pair<const str, reg_in>>> reg_in_map;
typedef std::multimap<str, str, std::less<str>, pool_allocator<std::pair<const str, str>>> source_index;
extern reg_in_map reg_ins;
// Source key -> Call-ID.
extern source_index ipadr2regs;
// Hash of the source key and the From user -> Call-ID: the records of one
// user from one source, without walking every other record from there (a
// proxy brings thousands of phones from one address and port). A hash, not
// the texts, keeps an entry at 72 bytes; a look-up compares the record itself.
typedef std::multimap<uint64_t, str, std::less<uint64_t>, pool_allocator<std::pair<const uint64_t, str>>>
    source_user_index;
extern source_user_index source_user_regs;

// "udp:192.0.2.7:5060": the key of ipadr2regs for a transport and address.
str registration_source_key(const sip_transport& transport, const ip_adr& source);
str request_source_key(const sip_packet& request);

// The record of a REGISTER or SUBSCRIBE: found by Call-ID, or made and bound
// to the request's source. A known record keeps its source: it moves only
// once a request passed the checks (registration_move_source).
reg_in& registration_find_or_create(const sip_packet& request);
// The record's source becomes the request's: its index entry moves, a move
// to another address is logged and mailed to the administrator.
void registration_move_source(reg_in& record, const sip_packet& request);
// True when the record's source key is the request's.
bool registration_bound_to(const reg_in& record, const sip_packet& request);
// The record's From (address of record), set once by the first request that
// passed the checks; the record enters source_user_regs.
void registration_set_from(reg_in& record, const name_addr& from);

// Removes the record: RegisterExpires goes to the application, the index
// entries and the connection's set lose it. Logs when there is none. Called
// by the expiry timers (with a copy of the key, so the record may go).
void remove_registration(const str& call_id);

// A binding granted under a new Call-ID replaces every other binding of the
// same phone (RFC 3261 10.3): from the record's source, a registration
// (no event) with the same From user, the same To URI and the same Contact
// URI (and no other +sip.instance), answered and with no request held, is a
// stale copy (a restarted phone registers under a new Call-ID) and is removed
// with remove_registration. Nothing happens for a subscription or an expiry
// of 0. Without this the old copy stays until its timer and
// find_request_registration cannot tell the two apart. Bindings of other
// contacts from the same socket stay. Only that user's records from the
// source are looked at (source_user_regs).
void remove_replaced_bindings(const reg_in& record);

// The Call-ID of the registration that sent a request (same source key and
// From user); empty when none or more than one (logged).
str find_request_registration(const sip_packet& request);
// Among the registrations bound to the request's connection, else those
// under its source key, the first whose From user is the request's (the
// lines of a phone share one source); empty when none. Never by Contact: a
// request names any Contact it likes, so only its source and the user it
// speaks for pick the credentials that challenge it.
str find_source_registration(const sip_packet& request);
// The credentials that check requests of the registration; null when none or
// its policy named no account.
digest_credentials* registration_credentials(const str& call_id);
// True when a record under the request's source key was answered and its
// From URI is the identity.
bool registration_answered_identity(const sip_packet& request, const name_addr& identity);

// What a call leg sent to the registration takes of it: its source,
// transport, socket, user agent, and whether its flow is kept (nat). False
// when there is no such registration.
bool registration_route_of(const str& call_id, registration_route& out_route);

// "\r\nr=%d/n=%d/sp=%d/rp=%d/nc=%d" of one record.
void format_reg_in_status(str& out, const reg_in& record);
// Every record's status in key order; takes srv_run_mutex itself.
void format_reg_ins(str& out);

// The record's texts taken from requests and bus commands (From, To, route,
// source socket, reported values, credentials...) are sliced from those
// messages and would keep each whole message alive for the record's life:
// they are copied into one block of their own, equal texts once. The Call-ID
// already has its own block (made with the record). Nothing is done when every
// text is in that block already.
void registration_pack_texts(reg_in& record);

// Forgets every record (their timers go with them) and the index.
void registration_store_clear();
int reg_in_count();
int ipadr2regs_count();
int source_user_regs_count();
// Bytes of the allocator's blocks the pools of the records' nodes (records
// true) or of the two source indexes' entries hold.
size_t registration_store_node_bytes(bool records);
