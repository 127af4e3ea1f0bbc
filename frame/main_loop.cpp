// frame/main_loop.cpp -- run_main_loop: the poll loop of the main thread over
// the SNMP, SNTP and TFTP sockets, the web listeners and the parked web
// connections, with the pacing of web connection threads.
#include <cerrno>

#include "frame/main_loop.h"
#include "accounts/sntp_server.h"
#include "apis/snmp_agent.h"
#include "calls/trunk_setup.h"
#include "db/schema_load.h"
#include "email/load_sampler.h"
#include "email/system_event_email.h"
#include "provisioning/tftp_server.h"
#include "frame/http_parking.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "frame/threads.h"
#include "net/access_list.h"
#include "net/poll_set.h"
#include "runtime/log.h"

std::list<UDP> snmp_ports;
bool services_started = false;
std::list<UDP> tftp_read_ports;

static int http_accept_interval = 0;

// The wait at the thread limit when http_rate gives no interval: short, so the
// datagram services stay served, but the listeners stay out of the set.
static const int limit_wait_without_rate = 10;

static void add_datagram_sockets(poll_set& set)
{
    for (const UDP& u : snmp_ports)
        set.add(u.fd());
    set.add(sntp_socket4.fd());
    set.add(sntp_socket6.fd());
    for (const UDP& u : tftp_read_ports)
        set.add(u.fd());
}

// Milliseconds to wait before a parked connection may get a thread again.
static int thread_start_wait(const rtimestamp& last_start)
{
    if (http_thread_count >= max_http_threads)
        return http_accept_interval > 0 ? http_accept_interval : limit_wait_without_rate;
    if (last_start.is_zero())
        return 0;
    return http_accept_interval - (int)rtimestamp::now().ms_since(last_start);
}

// The shorter of two waits, where a negative one is no limit.
static int shorter_wait(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

// 0: nothing ready; -1: failed (already logged where needed); else ready.
static int wait_for_input(poll_set& set, int wait_ms)
{
    ctrl_run_mutex.unlock();
    int n = set.wait_ms(wait_ms <= 0 ? -1 : wait_ms);
    int error = errno;
    ctrl_run_mutex.lock();
    if (n < 0 && error != EINTR && error != EBADF && log_enabled(0, 4))
        log_message(0, 4, str::format("select returns error %d", error), str::null);
    return n;
}

static void serve_datagrams(const poll_set& set)
{
    str data;
    ip_adr sender;
    for (UDP& u : snmp_ports)
        if (set.readable(u.fd())) {
            u.receive(data, sender);
            if (data.length() > 4 && access_list_allows(sender.adr))
                answer_snmp_request(u, data, sender);
        }
    UDP* sntp[2] = {&sntp_socket4, &sntp_socket6};
    for (UDP* u : sntp)
        if (set.readable(u->fd())) {
            u->receive(data, sender);
            if (!data.empty())
                answer_sntp_request(data, sender);
        }
    for (UDP& u : tftp_read_ports)
        if (set.readable(u.fd())) {
            u.receive(data, sender);
            if (access_list_allows(sender.adr))
                tftp_dispatch_request(u, data, sender);
        }
}

// Accepting costs no thread: every pending connection of a readable
// listener is accepted (up to a bound a pass) and parked until it sends.
static const int accepts_per_pass = 64;

static bool listener_pending(const http_listener& l)
{
    poll_set one;
    one.add(TCP::fd(l.listener));
    return one.wait_ms(0) > 0 && one.readable(TCP::fd(l.listener));
}

static void accept_connections(const poll_set& set)
{
    for (const http_listener& l : http_listeners) {
        if (!set.readable(TCP::fd(l.listener)))
            continue;
        for (int i = 0; i < accepts_per_pass && (i == 0 || listener_pending(l)); i++)
            if (!http_parking_accept(l) && i > 0)
                break;
    }
}

// Threads for the parked connections that have bytes to read, never beyond
// the thread limit: a new connection's first one per accept interval (setting
// http_rate; all of them without one), a kept-alive connection's next request
// at once, as it was served before.
static void start_connection_threads(const poll_set& set, bool new_due, rtimestamp& last_start)
{
    int room = max_http_threads - http_thread_count;
    if (room <= 0)
        return;
    int new_limit = !new_due ? 0 : http_accept_interval > 0 ? 1 : room;
    if (http_parking_start_readable(set, new_limit, room) > 0)
        last_start = rtimestamp::now();
}

static void start_services()
{
    open_sntp_sockets();
    set_setting(setting_reboot, str(), true);
    send_system_event_email(setting_email_restart_system, "PBX Start", "PBX system is started", str());
    add_cdr_columns();
    add_rates_columns();
    start_threads();
    services_started = true;
    // The HTTP worker runs from here on: the trunks table is written under
    // the application's lock.
    ctrl_run_mutex.lock();
    setup_all_trunks();
    keep_alive_job.set(&http_thread_queue, rtimestamp::from_seconds(10), callback(keep_alive_timer));
    init_usage_graphs(get_rtp_thread_load);
    open_web_listeners();
    open_snmp_ports();
    open_tftp_ports();
    int rate = get_setting(setting_http_rate).to_int();
    http_accept_interval = rate > 0 ? 1000 / rate : 0;
    max_http_threads = get_setting(setting_http_threads).to_int();
}

void run_main_loop()
{
    start_services();
    http_parking_fit_to_descriptors();
    http_parking_enabled = true;
    rtimestamp last_start;
    uint64_t idle_passes = 0;
    for (;;) {
        poll_set set;
        add_datagram_sockets(set);
        for (const http_listener& l : http_listeners)
            set.add(TCP::fd(l.listener));
        int next_expiry = http_parking_expire();
        int start_wait = thread_start_wait(last_start);
        bool new_due = start_wait <= 0;
        bool room = http_thread_count < max_http_threads;
        http_parking_add_to(set, new_due, room);
        int wait_ms = shorter_wait(next_expiry, new_due || http_parked_count() == 0 ? -1 : start_wait);
        unsigned listeners_generation = http_listeners_generation;
        int n = wait_for_input(set, wait_ms);
        if (n < 0)
            continue;
        if (n == 0) {
            uint64_t c = idle_passes++;
            if (c % 60 == 0 && c != 0 && log_enabled(0, 4))
                log_message(0, 4, str::format("HTTP/NTP/SNMP client waited for %d sec!", (int)((c + 1) / 2)),
                            str::null);
            continue;
        }
        idle_passes = 0;
        http_parking_after_wait(set);
        serve_datagrams(set);
        if (new_due || room)
            start_connection_threads(set, new_due, last_start);
        // Listeners reopened meanwhile (a restore on another thread, or one
        // this pass ran) may have the old ones' descriptor numbers: the
        // readiness found was the old sockets', and an accept on a new one
        // with nothing pending would block this loop.
        if (listeners_generation == http_listeners_generation)
            accept_connections(set);
    }
}
