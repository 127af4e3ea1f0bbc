// corebus/trunk.h -- the server core's SIP trunks: what the application told
// it about each provider account, the identifiers of its registration dialog,
// and the addresses its requests come from.
// Owns:    srvtrunks (name -> trunk), trunk::index_hash (line -> name),
//          trunk::index_callid (Call-ID -> name).
// Lock:    srv_run_mutex, held by every caller (srv_trunk_count takes it).
// Runs on: the SIP worker (the trunk commands), the SIP threads (responses,
//          discovery results, the call ports).
//
// The application names a trunk by its row id in decimal (the bus field Name);
// that name is the key everywhere, in timers and log lines. The trunk's own
// identifiers (line, call_id, from_tag) are made once, at its first start, and
// stay for its life, so every REGISTER of one trunk belongs to one dialog.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "corebus/registration_metrics.h"
#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/digest_answer.h"
#include "sip/digest_check.h"
#include "sip/sip_packet.h"

class stun_message;

struct trunk {
    str name;               // key in srvtrunks
    str trunk_name;         // human-readable, for log lines
    str line;               // 8 lower-case hex characters; empty until ensure_ids
    str display_name;
    str account;            // user part of the address of record; empty: never registers
    str registrar;          // host[:port]
    str username;           // Digest and Contact user (account when not given)
    str pass;               // Digest password: secret, never logged
    str stun;               // host[:port]; empty: no STUN
    str expires = "3600";
    str address;            // blank-separated source addresses of the provider
    str icid_value;
    str first_domain;
    str direction;          // "o": outgoing only, never identified as a source
    str proxy_require;
    str outbound_proxy;
    str uuid;
    std::set<str> domains;
    std::set<str> dids;     // global form
    str country_code;
    str area_code;
    bool rfc_rtp = false;
    bool analog_trunk = false;
    bool dtmf = false;
    bool add_instance = true;   // the REGISTER Contact carries +sip.instance
    digest_nonces challenge_nonces;   // of the Digest check of its requests
    bool firewall_mode = false;
    int service_access_fail_count = 0;   // outgoing calls in a row that never rang
    registration_metrics metrics;
    bool disabled = false;
    digest_answer_state auth;   // the last REGISTER challenge answered
    str call_id;            // of every REGISTER and discovery; "" until ensure_ids
    str from_tag;
    ip_adr mapped_address;  // what the STUN server saw; empty while unknown
    timeout refresh_timer;
    sip_packet register_request;
    str stun_request;       // encoded binding request; pending while stun_timer runs
    timeout stun_timer;
    ip_adr stun_server_address;
    int stun_resends = 0;
    int keepalive_interval = 0;   // seconds; 0: none
    timeout keepalive_timer;
    int keepalive_mode = 0;       // 0 none, 2 STUN, 3 CRLF, else four zero bytes
    std::set<str> resolved_addresses;   // "udp:192.0.2.1:5060" of the registrar or proxy
    std::set<str> address_entries;      // "192.0.2.1" or "192.0.2.1:5060" from address
    sip_transport flow_transport;       // of the last successful registration's response
    ip_adr flow_address;
    str flow_connection;
    std::set<str> pending_resolved_addresses;   // while a discovery runs
    std::set<str> pending_address_entries;

    static std::map<str, str> index_hash;
    static std::map<str, str> index_callid;

    // Makes line, call_id and from_tag when call_id is empty, enters them in
    // the two indexes and starts the CSeq counter of the REGISTER dialog.
    // Once made they never change.
    void ensure_ids();
    // The registration's start: nothing while disabled (logged), else the ids
    // and a fresh discovery (after STUN when the trunk has a STUN server),
    // which sends the REGISTER when it finishes.
    void start_registration();
    // Refreshes the addresses the trunk's requests may come from.
    void discover_addresses();
    // SetupTrunk's and ReregisterTrunk's start: discovery alone without an
    // account, else the registration.
    void start();

    // The address of record: display_name <sip:account@registrar>.
    name_addr make_aor() const;
    // Builds the REGISTER (kept in register_request) and sends it as a new
    // transaction; nothing while disabled (logged). The end of a discovery.
    void send_register();
    // A final response (or the stack's 408) to the trunk's REGISTER: the
    // flow, the TrunkStatus event and the next refresh or retry.
    void process_register_response(const sip_packet& response);
    // A registrar that announces the Nortel firewall extension gets CRLF
    // keep-alives every 10 seconds and a Proxy-Require for it.
    void check_firewall_support(const sip_packet& response);
    // refresh_timer's callback: a new discovery, which registers again.
    static void refresh_procedure(const str& name);

    // Asks the STUN server (stun: an address, a host name, or a name with an
    // SRV record "_stun._udp.") for the address and port the provider will
    // see, then goes on with the address discovery. A name not cached yet is
    // requested first and the answer runs this again.
    void start_stun();
    // A fresh binding request to the server on the flow's socket (a SIP UDP
    // socket when there is no flow yet), resent every second, six sends in all.
    void send_stun_request(const ip_adr& server);
    // stun_timer's callback: the next send, or after the sixth the discovery
    // without a mapped address.
    static void resend_stun(const str& name);
    // The answer to the pending request: MAPPED-ADDRESS becomes mapped_address
    // (IPv4 only), then the discovery.
    void on_stun_response(const stun_message& response);
    // After a 2xx with an interval: the kind and interval of the keep-alives
    // from the outbound proxy's "keepalive" and "interval" parameters, a
    // stream flow or what the trunk had; arms keepalive_timer when unarmed.
    void configure_keepalive();
    // keepalive_timer's callback: one keep-alive on the flow, and the next.
    static void send_keep_alive(const str& name);

    // The trunk named by index[key] in srvtrunks, or srvtrunks.end().
    static std::map<str, trunk>::iterator find_from_index(const std::map<str, str>& index, const str& key);
};

extern std::map<str, trunk> srvtrunks;

void trunk_index_set(const str& name, std::map<str, str>& index, const str& key);
void trunk_index_remove(std::map<str, str>& index, const str& key);

// The trunk of that name, or null.
trunk* trunk_find(const str& name);
// Takes srv_run_mutex itself: for the status dump on other threads.
int srv_trunk_count();

// Discovery results for the named trunk (dropped when it is gone): a
// transport key ("udp:192.0.2.1:5060") goes to the pending resolved
// addresses, an address with an optional port to the pending address entries.
void trunk_add_to_trusted(const str& name, const str& entry);
// The discovery is over: the pending sets replace the trusted ones, the flow
// is forgotten, and a trunk with an account sends its REGISTER.
void trunk_finish_trusted_address(const str& name);
// The provider's addresses (trusted, resolved, the literal registrar and
// outbound proxy, the registration's flow) are never black-listed
// automatically: a forger could otherwise lock the provider out.
void trunk_update_exempt_addresses(const trunk& t);
// The trunk's own targets, the only hosts its credentials answer: the hosts
// of its registrar and outbound proxy, its domains, the addresses they
// resolved to and the registration's flow (names in lower case, addresses
// without brackets).
std::vector<str> trunk_own_hosts(const trunk& t);

// Outgoing calls of the trunk that never reached ringing. Each does nothing
// (and get gives 0) for "lo" and for names srvtrunks does not hold.
void trunk_increase_service_access_fail_count(const str& name);
int get_service_access_fail_count(const str& name);
void reset_service_access_fail_count(const str& name);

// The callback of the DNS requests of a STUN discovery: the named trunk, when
// it is still there, starts its discovery again from the cache.
void send_stun_callback(const str& name);

