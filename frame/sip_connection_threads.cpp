// frame/sip_connection_threads.cpp -- the SIP stream connections: accepting
// them on the SIP thread, one detached reader thread per connection, and its
// read loop with the idle and size limits.
#include <pthread.h>
#include <stdint.h>

#include <set>

#include "corebus/core_events.h"
#include "frame/process.h"
#include "registrar/registration_store.h"
#include "frame/server_core.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/sip_connection.h"
#include "sip/transactions.h"
#include "frame/threads.h"
#include "net/poll_set.h"
#include "net/stream_framing.h"
#include "net/udp_ring.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "security/certificate.h"

std::map<int, str> sip_threads;
int sip_thread_number = 0;
int max_sip_threads = 0;

int sip_first_message_time_limit_ms = 32000;

int get_sip_thread_count()
{
    srv_run_mutex.lock();
    int count = (int)sip_threads.size();
    srv_run_mutex.unlock();
    return count;
}

void remove_connection_registrations(const std::set<str>& keys)
{
    for (const str& key : keys) {
        if (log_enabled(6, 5))
            log_message(6, 5, str::format("Registration %s closed connection, removing it", key), str::null);
        remove_registration(key);
    }
}

// The log lines of a new connection thread number, accepted or opened by us.
static int register_sip_thread(const str& key)
{
    int number = ++sip_thread_number;
    sip_threads[number] = key;
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Received SIP connection %d from %s", number, key), str::null);
    if ((int)sip_threads.size() >= max_sip_threads && log_enabled(1, 3))
        log_message(1, 3,
                    str::format("Current number of SIP threads %d has reached maximum %d, further connections "
                                "will not be accepted",
                                (int)sip_threads.size(), max_sip_threads),
                    str::null);
    return number;
}

void start_opened_sip_connection(const str& name)
{
    start_sip_connection_thread(register_sip_thread(name));
}

void accept_sip_connection(sip_tcp_port& entry)
{
    TCP accepted;
    accepted.accept(entry.socket);
    ip_adr peer = accepted.get_peer();
    // Nothing was accepted at all (the peer went away first).
    if (peer.adr.empty())
        return;
    str key = ip_port_to_string(peer);
    int number = register_sip_thread(key);
    auto [position, inserted] =
        sip_connections.try_emplace(key, accepted, sip_transport(entry.tls ? sip_transport::tls : sip_transport::tcp));
    if (!inserted) {
        // The live connection of this key has its reader already; a second
        // one would serve it twice and later remove it with its
        // registrations. The new socket closes with the last handle here.
        sip_threads.erase(number);
        return;
    }
    position->second.name = key;
    position->second.session.set_request_client_certificate(entry.tls);
    start_sip_connection_thread(number);
}

static void* sip_connection_thread_entry(void* argument)
{
    sip_connection_thread((int)(intptr_t)argument);
    return nullptr;
}

void start_sip_connection_thread(int number)
{
    // The SIP thread's pass may have datagrams queued on its ring: they leave
    // before the lock does, as a socket may be closed while it is gone.
    udp_ring_flush_attached();
    srv_run_mutex.unlock();
    size_t stack = (size_t)thread_stack_megabytes(get_setting(setting_thread_stack_size)) << 20;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t id;
    int error = pthread_create(&id, &attributes, sip_connection_thread_entry, (void*)(intptr_t)number);
    pthread_attr_destroy(&attributes);
    // The maps are changed only with the lock held again.
    srv_run_mutex.lock();
    if (error == 0)
        return;
    if (log_enabled(0, 0))
        log_message(0, 0,
                    str::format("PBX failed to create thread, error %d, current threads %d", error,
                                (int)sip_threads.size()),
                    str::null);
    auto entry = sip_threads.find(number);
    if (entry == sip_threads.end())
        return;
    sip_connections.erase(entry->second);
    sip_threads.erase(entry);
}

// The connection of the key when it is still the object this thread serves:
// the SIP code may remove it, and even put a new one under the same key,
// while the thread waits.
static sip_connection* find_own(const str& key, const sip_connection* own)
{
    auto entry = sip_connections.find(key);
    if (entry == sip_connections.end() || (own && &entry->second != own))
        return nullptr;
    return &entry->second;
}

void sip_connection_thread(int number)
{
    srv_run_mutex.lock();
    auto thread = sip_threads.find(number);
    if (thread == sip_threads.end()) {
        if (log_enabled(1, 2))
            log_message(1, 2, str::format("SIP thread %d not found", number), str::null);
        srv_run_mutex.unlock();
        return;
    }
    str key = thread->second;
    sip_connection* own = find_own(key, nullptr);
    if (own) {
        own->tcp.set_tos(get_setting(setting_tos_sip));
        own->tcp.set_linger();
        own->name = key;
        read_sip_connection(key);
    }
    if (sip_connection* c = find_own(key, own)) {
        std::set<str> registrations;
        registrations.swap(c->registrations);
        remove_connection_registrations(registrations);
    }
    // Only our own object: a connection put under the key meanwhile has its
    // own reader.
    if (own && find_own(key, own))
        sip_connections.erase(key);
    if (log_enabled(1, 8))
        log_message(1, 8, str::format("Release SIP thread %d", number), str::null);
    sip_threads.erase(number);
    srv_run_mutex.unlock();
}

// Tells the application about a peer certificate the session refused, once:
// the session forgets it as it hands it out.
static void report_rejected_certificate(sip_connection& c)
{
    str kind;
    str der = c.session.take_rejected_certificate(kind);
    if (der.empty())
        return;
    certificate rejected(kind, der);
    event_report_rejected_certificate(rejected.get_name(), kind, der);
}

// True when this is a TLS connection we opened whose handshake never
// finished: the requests waiting in its session never reached the server.
static bool opened_tls_unfinished(const sip_connection& c)
{
    return c.tls_active && !c.session.is_server() && !c.session.handshake_done();
}

// Our session ended a handshake we started (the server's certificate was
// refused, or the server refused us): the connection closes and every
// request sent there goes on with its next destination. The session's own
// line says why. The connection may be gone when this returns.
static void on_handshake_failed(sip_connection& c)
{
    ip_adr peer = c.tcp.get_peer();
    str transport = c.transport_name();
    if (log_enabled(1, 4))
        log_message(1, 4, str::format("TLS handshake with %s failed, closing connection", ip_port_to_string(peer)),
                    str::null);
    on_connection_refused(transport, peer);
}

// Peer closed or error: the registrations that came over it go, and a send
// still pending continues with its next destination.
static void on_peer_closed(sip_connection& c)
{
    std::set<str> registrations;
    registrations.swap(c.registrations);
    ip_adr peer = c.tcp.get_peer();
    bool pending = c.tcp.has_pending_output() || opened_tls_unfinished(c);
    str transport = c.transport_name();
    remove_connection_registrations(registrations);
    if (!pending)
        return;
    if (log_enabled(1, 5))
        log_message(1, 5, str::format("Connection refused on %s", ip_port_to_string(peer)), str::null);
    on_connection_refused(transport, peer);
}

// Ends a connection that went quiet: TLS says goodbye with a close_notify first.
static void close_quiet(sip_connection& c, const char* pattern)
{
    if (log_enabled(1, 6))
        log_message(1, 6, str::format(pattern, ip_port_to_string(c.tcp.get_peer())), str::null);
    if (c.tls_active) {
        c.session.close_notify();
        c.send(c.session.send(str()));
    }
}

// Blank bytes at the head of the input once plaintext is appended to it.
// Milliseconds left for the first message; the idle wait when one has passed.
static int first_message_time_left(bool carried_message, const rtimestamp& accepted, int idle_ms)
{
    if (carried_message)
        return idle_ms;
    return sip_first_message_time_limit_ms - (int)rtimestamp::now().ms_since(accepted);
}

void read_sip_connection(const str& key)
{
    sip_connection* c = find_own(key, nullptr);
    if (!c)
        return;
    const sip_connection* own = c;
    c->last_activity = rtimestamp::now();
    rtimestamp accepted = c->last_activity;
    // Keep-alives alone do not keep a connection until it has carried a
    // message: otherwise peers that send nothing else hold every thread.
    bool carried_message = false;
    if (c->tls_active)
        c->session.set_log_prefix(str::format("SIP %s", ip_port_to_string(c->tcp.get_peer())));
    for (;;) {
        c = find_own(key, own);
        if (!c || (c->tls_active && c->session.closed()))
            return;
        int fd = c->tcp.descriptor();
        if (fd < 0)
            return;
        int limit = c->idle_timeout;
        int wait_ms = first_message_time_left(carried_message, accepted, limit * 1000);
        if (wait_ms <= 0) {
            close_quiet(*c, "SIP connection %s carried no SIP message in time, closing connection");
            return;
        }
        bool shortened = wait_ms < limit * 1000;
        if (!shortened)
            wait_ms = limit * 1000;
        poll_set ready;
        ready.add(fd, c->tcp.has_pending_output());
        srv_run_mutex.unlock();
        int count = ready.wait_ms(wait_ms);
        srv_run_mutex.lock();
        if (count < 0 || ready.invalid(fd))
            return;
        c = find_own(key, own);
        if (!c)
            return;
        if (count == 0) {
            // A registration may have raised the timeout during the wait.
            if (shortened || c->idle_timeout > limit)
                continue;
            close_quiet(*c, "SIP TCP/TLS timeout on %s, closing connection");
            return;
        }
        if (!ready.readable(fd)) {
            if (ready.writable(fd))
                c->tcp.send(str());
            continue;
        }
        str bytes = c->tcp.receive();
        if (bytes.empty()) {
            on_peer_closed(*c);
            return;
        }
        str plaintext = bytes;
        if (c->tls_active) {
            plaintext = c->session.receive(bytes);
            str output = c->session.send(str());
            if (!output.empty())
                c->send(output);
            report_rejected_certificate(*c);
            if (c->session.closed() && opened_tls_unfinished(*c)) {
                on_handshake_failed(*c);
                return;
            }
        }
        int result = sip_connection::on_data(*c, plaintext);
        c = find_own(key, own);
        if (!c)
            return;
        if (c->messages > 0)
            carried_message = true;
        if (result == stream_too_long) {
            if (log_enabled(1, 4))
                log_message(1, 4, "Received too long packet", str::null);
            return;
        }
        if (result == stream_bad_tunnel) {
            if (log_enabled(1, 5))
                log_message(1, 5,
                            str::format("SIP connection %s sent an unusable tunnel packet length, closing connection",
                                        key),
                            str::null);
            return;
        }
        if (rtimestamp::now().ns - c->last_activity.ns > (int64_t)c->idle_timeout * 1000000000) {
            if (log_enabled(1, 4))
                log_message(1, 4, "SIP transport layer timeout", str::null);
            return;
        }
    }
}
