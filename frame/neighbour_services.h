// frame/neighbour_services.h -- what the start-up, the threads and the main
// loop call in the subsystems built elsewhere (codecs, call ports, database,
// accounts, application, trunk calls, IVR, star codes, web, web admin, APIs,
// email, provisioning, security, the server-core loops, the web client and the
// housekeeping thread).
// Owns:    nothing here; each *_standin.cpp says what it owns until its unit lands.
// Lock:    as each call's owner says; start-up calls them before the threads run.
// Runs on: main at start-up; the named threads for the thread entries.
//
// Until a subsystem is built, its calls are stand-ins in frame/*_standin.cpp:
// each logs that it was called and does nothing harmful; the thread entries
// wait for ever without doing anything.
#pragma once

#include <list>
#include <map>

#include "net/ip_adr.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "net/dns_sockets.h"
#include "db/call_tables.h"
#include "db/schema_load.h"
#include "security/aes.h"
#include "security/certificate.h"
#include "security/certificate_table.h"
#include "security/tls.h"
#include "runtime/str.h"
#include "runtime/time.h"

// Log line of a stand-in call (category 0, level 8).
void standin_called(const char* name);
// The body of a thread whose loop is not built yet: logs, then waits on a
// semaphore that nothing posts. Never returns.
[[noreturn]] void standin_thread_wait(const char* name);

// Codecs and audio files.
void build_codec_table();
void run_audio_io();

// Call ports.
void open_multicast_ports();

// Configuration database (the schema load and the call tables are db/'s own).
void check_database_sanity();
void restore_registrations();

// Accounts, numbering and time.
void rebuild_all_domain_indexes();
void create_domain(const str& name);
void load_timezones();
void open_sntp_sockets();
void answer_sntp_request(UDP& socket, const str& request, const ip_adr& sender);
extern UDP sntp_socket4;
extern UDP sntp_socket6;

// Application call model.
void release_co_line(int leg_id);
void dispatch_sns_event(const str& text);
void sns_reset();

// Trunk calls, star codes, IVR, web administration.
void supervise_co_lines();
void run_scheduled_calls();
void schedule_wakeup_calls();
int update_service_flags();
void setup_all_trunks();

// Web server.
namespace web_pages {
void init();
str get_text(const str& name);
}
void load_dictionary();

// One web connection and its current request (the fields the connection
// thread uses).
class http_request {
public:
    TCP connection;
    str input;
    bool https;
    int mode;                   // 0 unknown, 1 HTTP, 2 CSTA XML, 3 LDAP
    int size_limit;
    bool close_after_sending;
    int file_fd;                // -1: no file being streamed
    tls tls_session;            // HTTPS: every byte in and out passes through it

    // Accepts the listener's pending connection (fd -1 when refused).
    explicit http_request(const tcp_listener& listener);
    // Handles what arrived; may queue output and set close_after_sending.
    void on_input(const str& bytes);
    // True when the request names a system administrator's session and may
    // grow beyond the size limit (the limit is then raised); false when the
    // oversize request is to be refused.
    bool has_valid_session();
    str read_file_chunk();
    void close_file();
};

// External application interfaces.
void answer_snmp_request(UDP& socket, const str& request, const ip_adr& sender);

// Email, reports and graphs.
void run_email_client();
void send_system_event_email(int event_setting, const str& subject, const str& text, const str& extra);
void init_usage_graphs();
void record_call_usage(const str& key, const walltime& time, int calls, int legs);
void record_registration_usage(const walltime& time, int total, int count);

// Provisioning.
void load_pnp_entries(const str& text);
void load_ringtones(const str& text);
void load_vendor_dial_plans();
void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender);
struct tftp_transfer {
    UDP socket;
};
extern std::map<int, tftp_transfer> tftp_transfers;
void tftp_transfer_on_packet(int key, const str& packet, const ip_adr& sender);

// Security: security/aes.h, certificate.h and certificate_table.h.

// SIP ports (UDP, TCP, TLS) when their settings changed (sip/sip_ports.cpp).
void open_sip_udp_ports();

// Thread bodies of the loops built elsewhere.
void run_anvil_rtp();
void run_anvil_sip();
void run_web_client();
void run_housekeeping();
// The DNS resolver's sockets, opened by the SIP thread.

// Web client: starts a download whose completion applies the configuration
// document it receives.
void http_client_get(const str& url);
