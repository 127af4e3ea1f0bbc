// net/dns_resolver.h -- the asynchronous DNS resolver and its cache: A, AAAA,
// CNAME, SRV and NAPTR over UDP to the host's name servers.
// Owns:    dns_services (pending queries by id and by key, the current server,
//          the server list, the cache), dns_mutex, dns_resend_delays.
// Lock:    dns_mutex guards every field of dns_services. While holding it the
//          resolver takes mutex_ip, timeout_mutex and log_mutex and sends on
//          the DNS sockets; it never waits for a big lock, and callbacks of a
//          finished query run with it released.
// Runs on: on_packet on the SIP thread (srv_run_mutex held); timers on
//          sip_thread_queue (the SIP worker); request and lookup on the SIP
//          worker; resolve_host_blocking on the email and HTTP client threads.
//
// Callers look in the cache first (lookup); on a miss they start or join a
// query (request) with a callback that looks again. When the query ends, by an
// answer or by giving up after 19.5 s, the cache holds the records or an empty
// (negative) entry.
//
// An answer is believed only when it comes from an address and port the query
// was sent to, reaches the socket the query left from, carries the id of a
// pending query, and asks exactly that query's question; only records of the
// question name and of its CNAME chain are cached, and those of the chain for
// at most dns_max_chain_ttl. Query ids are drawn at random from the ids not
// pending; each query leaves from a socket of its own where the pool allows
// (net/dns_sockets.h).
#pragma once

#include <list>
#include <map>
#include <set>

#include "net/dns_packet.h"
#include "net/ip_adr.h"
#include "runtime/callback.h"
#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/timeout.h"

// Milliseconds before the next attempt, by the attempt count.
extern const int dns_resend_delays[7];
// A time to live below this many seconds is raised to it; also the life of
// negative entries.
constexpr int dns_min_ttl = 60;
// The longest life of a record whose owner is not the question name but a
// name its CNAME chain leads to: the server answering for the question speaks
// for the target only second-hand, so a forged or careless record of the
// target must not stay for longer than a day.
constexpr int dns_max_chain_ttl = 86400;

struct dns_query {
    int id;
    std::list<callback> waiting;    // in the order the requests came
    str name;                       // after search-domain completion
    dns_record_type type;
    str packet;                     // every attempt sends these bytes
    int attempts;                   // resends made so far
    timeout resend_timer;           // on sip_thread_queue
    std::set<str> sent_to;          // raw addresses the packet went to
    int socket4;                    // index in dns_sockets for IPv4 servers; -1 until one is taken
    int socket6;                    // the same for IPv6 servers

    dns_query() : id(0), type(dns_a), attempts(0), socket4(-1), socket6(-1) {}
    dns_query(const dns_query&) = delete;
    dns_query& operator=(const dns_query&) = delete;
};

struct dns_cache_entry {
    str answer;         // text form by type; empty: the name has no such record
    timeout expiry;     // on sip_thread_queue: unregister_entry with the key

    dns_cache_entry() = default;
    dns_cache_entry(const dns_cache_entry&) = delete;
    dns_cache_entry& operator=(const dns_cache_entry&) = delete;
};

class dns_resolver {
public:
    std::map<int, dns_query> pending;       // by id
    std::map<str, int> pending_keys;        // key -> id, exactly the pending ones
    str current_server;                     // raw address of first attempts; empty at start
    std::list<str> servers;                 // refreshed at every query's first resend
    std::map<str, dns_cache_entry> cache;   // by key

    // Starts or joins the query for the name and type; done runs once it ends
    // (never for an empty name, which is only logged).
    void request(const str& name, dns_record_type type, const callback& done);
    // True with the cached text (empty for a negative entry), following cached
    // CNAMEs; false on a miss.
    bool lookup(const str& name, dns_record_type type, str& out_answer);
    // The name reached by following cached CNAMEs; a cycle ends the walk.
    str follow_cname(const str& name);
    // Every datagram read from the DNS socket of that index in dns_sockets.
    void on_packet(const str& packet, const ip_adr& sender, int socket);

    // Timer callbacks (sip_thread_queue); they work on dns_services.
    static void resend_request(int id);
    static void unregister_entry(const str& key);

    // Steps of the above, exposed for the tests. parse_answer caches what the
    // packet answers and says whether it answers the pending query id.
    bool parse_answer(const str& packet, int id);
    void add_entry(const str& name, const str& answer, int ttl, dns_record_type type);
    void complete(int id);

    int pending_count();
    int cache_count();
};

extern mutex dns_mutex;
// Built on first use and never destroyed, so no timer outlives its queue at exit.
extern dns_resolver& dns_services;

// "A" followed by a blank and the name in lower case: queries go out in lower
// case, so keys ignore the case the caller used.
str dns_key(dns_record_type type, const str& name);
// The name followed by "." and the search domain when it is a single label and
// the host has a search domain.
str dns_complete_name(const str& name);

// An address text for a host name, polling the cache every 500 ms for up to
// 60 s per family: bracketed IPv6 text when IPv6 is on and the name has one,
// else a dotted quad, else empty. Address literals come back unchanged.
// Blocks: only for threads that may (email and HTTP clients); holds no lock.
str resolve_host_blocking(const str& host);
// The callback of requests nobody waits for.
void dns_ignore_answer();
