// net/dns_resolver.cpp -- queries, resends, completion and the cache.
#include "net/dns_resolver.h"

#include "net/dns_sockets.h"
#include "net/host_network.h"
#include "runtime/log.h"
#include "runtime/random.h"

// Turns DNS questions into pending queries and keeps the results in a cache that callers read with
// lookup. request sends a first packet to current_server and arms a timer; resend_request then
// sends to the whole server list until an answer arrives or the attempts run out. on_packet
// accepts a datagram only for a matching pending query. Both endings go through complete, which
// removes the query and then runs the waiting callbacks. Results must be in the cache before
// complete runs, because the callbacks are handed no answer and have to look it up.
const int dns_resend_delays[7] = {500, 1000, 2000, 4000, 4000, 4000, 4000};

mutex dns_mutex;
dns_resolver& dns_services = *new dns_resolver;

namespace {

constexpr int max_query_id = 65535;
constexpr int max_attempts = 6;
// CNAME hops followed by lookup and follow_cname before a chain counts as a cycle.
constexpr int max_cname_hops = 16;

// A random id from 1 to 65535 that no pending query has; dns_mutex held. 0
// only when every id is pending.
int new_query_id_nolock(const std::map<int, dns_query>& pending)
{
    for (int tries = 0; tries < 64; tries++) {
        // The remainder is 0 to 65534, so adding 1 keeps 0 free as the failure value. After 64
        // collisions the ordered scan below finds a free id if one exists.
        int id = random_int() % max_query_id + 1;
        if (pending.find(id) == pending.end())
            return id;
    }
    for (int id = 1; id <= max_query_id; id++)
        if (pending.find(id) == pending.end())
            return id;
    return 0;
}

str server_text(const str& adr)
{
    return ip_to_string(adr, false);
}

// The cached text of the key; dns_mutex held.
bool cached_nolock(const str& key, str& out_answer)
{
    auto it = dns_services.cache.find(key);
    if (it == dns_services.cache.end())
        return false;
    out_answer = it->second.answer;
    return true;
}

// Sends the query to the server through the query's socket of the server's
// family, taking one on first use; dns_mutex held.
void send_query_nolock(dns_query& q, const str& server)
{
    bool v6 = server.length() == 16;
    // The reference writes the taken index back into the query, so resends reuse the socket and a
    // late answer to an earlier attempt still matches. An index of -1 stays negative, and the next
    // send tries to take a socket again.
    int& socket = v6 ? q.socket6 : q.socket4;
    if (socket < 0)
        socket = dns_socket_take(v6);
    send_dns_packet(socket, server, q.packet);
    q.sent_to.insert(server);
}

} // namespace

str dns_key(dns_record_type type, const str& name)
{
    return dns_type_name(type) + str::space + name.to_lower();
}

str dns_complete_name(const str& name)
{
    str search = get_dns_search_domain();
    // With the search domain "corp.example", "pbx" becomes "pbx.corp.example", while "pbx.lab" has
    // a second field and stays as it is.
    if (search.empty() || !name.field(1, '.').empty())
        return name;
    return name + str(".") + search;
}

void dns_resolver::request(const str& name, dns_record_type type, const callback& done)
{
    if (name.empty()) {
        if (log_enabled(1, 6))
            log_message(1, 6, str("DNS: Cannot resolve empty DNS address"), str::null);
        return;
    }
    str full = dns_complete_name(name);
    str key = dns_key(type, full);
    dns_mutex.lock();
    // A second request for the same key only adds its callback: one packet exchange serves all
    // waiters, and complete runs them in the order they came.
    auto joined = pending_keys.find(key);
    if (joined != pending_keys.end() && pending.find(joined->second) != pending.end()) {
        pending[joined->second].waiting.push_back(done);
        dns_mutex.unlock();
        return;
    }
    int id = new_query_id_nolock(pending);
    if (id == 0) {
        dns_mutex.unlock();
        return;
    }
    dns_query& q = pending.try_emplace(id).first->second;
    q.id = id;
    q.name = full;
    q.type = type;
    q.packet = build_dns_query(full, id, type);
    q.waiting.push_back(done);
    // Armed before a server is known: with an empty server list the query still stays pending, and
    // the first resend reads the list again.
    q.resend_timer.set(&sip_thread_queue, rtimestamp::from_ms(dns_resend_delays[0]),
                       callback(&dns_resolver::resend_request, id));
    pending_keys[key] = id;
    if (current_server.empty()) {
        std::list<str> list = get_dns_servers();
        if (list.empty()) {
            if (log_enabled(1, 4))
                log_message(1, 4, str("DNS: No server found"), str::null);
        } else {
            current_server = list.front();
            if (log_enabled(1, 8))
                log_message(1, 8, str::format("DNS: Use DNS server %s", server_text(current_server)), str::null);
        }
    }
    if (!current_server.empty()) {
        send_query_nolock(q, current_server);
        if (log_enabled(1, 9))
            log_message(1, 9, str::format("DNS: Request %s from server %s", full, server_text(current_server)),
                        str::null);
    }
    dns_mutex.unlock();
}

void dns_resolver::resend_request(int id)
{
    dns_resolver& r = dns_services;
    dns_mutex.lock();
    auto it = r.pending.find(id);
    if (it == r.pending.end()) {
        dns_mutex.unlock();
        if (log_enabled(1, 0))
            log_message(1, 0, str::format("DNS: Resending packet %d not found", id), str::null);
        return;
    }
    dns_query& q = it->second;
    q.attempts++;
    // The timer first fires after 500 ms. Attempts 1 to 6 resend and wait 1, 2, 4, 4, 4 and 4 s,
    // so the seventh firing gives up after 19.5 s. The check also keeps the index into
    // dns_resend_delays at 6 or below.
    if (q.attempts > max_attempts) {
        // Copied because the query may be erased once the mutex is released, and add_entry takes
        // dns_mutex itself. The empty answer is the negative entry the waiters will find.
        str name = q.name;
        dns_record_type type = q.type;
        dns_mutex.unlock();
        r.add_entry(name, str(), dns_min_ttl, type);
        r.complete(id);
        return;
    }
    if (q.attempts == 1)
        r.servers = get_dns_servers();
    for (const str& server : r.servers)
        send_query_nolock(q, server);
    q.resend_timer.set(&sip_thread_queue, rtimestamp::from_ms(dns_resend_delays[q.attempts]),
                       callback(&dns_resolver::resend_request, id));
    dns_mutex.unlock();
}

void dns_resolver::on_packet(const str& packet, const ip_adr& sender, int socket)
{
    int id = dns_message_id(packet);
    dns_mutex.lock();
    auto it = pending.find(id);
    // Compared with sent_to rather than current_server, since resends go to several servers and
    // any of them may answer. A rejected datagram leaves the query pending, so a later answer or
    // the timer still ends it.
    bool from_asked_server = it != pending.end() && sender.port == dns_server_port &&
                             it->second.sent_to.count(sender.adr) > 0 &&
                             (socket == it->second.socket4 || socket == it->second.socket6);
    dns_mutex.unlock();
    if (!from_asked_server || !parse_answer(packet, id))
        return;
    dns_mutex.lock();
    // A server that answers gets the first attempt of later queries. The list is empty until some
    // query has been resent, and until then current_server stays as request chose it.
    for (const str& server : servers)
        if (server == sender.adr)
            current_server = sender.adr;
    dns_mutex.unlock();
    complete(id);
}

void dns_resolver::complete(int id)
{
    dns_mutex.lock();
    auto it = pending.find(id);
    if (it == pending.end()) {
        dns_mutex.unlock();
        return;
    }
    // The callbacks are copied out because erasing the query destroys its list, and they run after
    // the unlock because they may call lookup or request, which lock dns_mutex.
    std::list<callback> waiting = it->second.waiting;
    auto key = pending_keys.find(dns_key(it->second.type, it->second.name));
    // The key is erased only while it still points to this id, so a newer query under the same key
    // would keep its entry.
    if (key != pending_keys.end() && key->second == id)
        pending_keys.erase(key);
    dns_socket_release(it->second.socket4);
    dns_socket_release(it->second.socket6);
    pending.erase(it);
    dns_mutex.unlock();
    for (const callback& c : waiting)
        c.invoke();
}

void dns_resolver::add_entry(const str& name, const str& answer, int ttl, dns_record_type type)
{
    if (ttl < dns_min_ttl)
        ttl = dns_min_ttl;
    str key = dns_key(type, name);
    dns_mutex.lock();
    auto it = cache.find(key);
    bool fresh = it == cache.end();
    if (fresh)
        it = cache.try_emplace(key).first;
    // An existing entry gets the new text and a new expiry, so a refreshed record lives for its
    // full new ttl; only a new key is logged.
    it->second.answer = answer;
    it->second.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(ttl),
                          callback(&dns_resolver::unregister_entry, key));
    dns_mutex.unlock();
    if (fresh && log_enabled(1, 8))
        log_message(1, 8, str::format("DNS: Add %s %s (ttl=%d)", key, answer, ttl), str::null);
}

void dns_resolver::unregister_entry(const str& key)
{
    dns_mutex.lock();
    bool removed = dns_services.cache.erase(key) > 0;
    dns_mutex.unlock();
    if (removed && log_enabled(1, 8))
        log_message(1, 8, str::format("DNS: %s expired", key), str::null);
}

bool dns_resolver::lookup(const str& name, dns_record_type type, str& out_answer)
{
    out_answer.clear();
    str current = dns_complete_name(name);
    std::set<str> seen;
    bool found = false;
    dns_mutex.lock();
    for (int hop = 0; hop < max_cname_hops && seen.insert(current.to_lower()).second; hop++) {
        if (cached_nolock(dns_key(type, current), out_answer)) {
            found = true;
            break;
        }
        str target;
        // A CNAME lookup reads one entry and never walks on. A negative CNAME entry has an empty
        // target and counts as a miss here.
        if (type == dns_cname || !cached_nolock(dns_key(dns_cname, current), target) || target.empty())
            break;
        current = dns_complete_name(target);
    }
    dns_mutex.unlock();
    return found;
}

str dns_resolver::follow_cname(const str& name)
{
    str current = name;
    std::set<str> seen;
    str text;
    // With a to b and b to a cached, the walk goes a, b, a and stops there, returning a. A name
    // without a cached CNAME comes back unchanged.
    for (int hop = 0; hop < max_cname_hops && seen.insert(current.to_lower()).second; hop++) {
        if (!lookup(current, dns_cname, text))
            break;
        str target = text.field(0, ' ');
        if (target.empty() || target == current)
            break;
        current = target;
    }
    return current;
}

int dns_resolver::pending_count()
{
    dns_mutex.lock();
    int n = (int)pending.size();
    dns_mutex.unlock();
    return n;
}

int dns_resolver::cache_count()
{
    dns_mutex.lock();
    int n = (int)cache.size();
    dns_mutex.unlock();
    return n;
}
