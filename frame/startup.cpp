// frame/startup.cpp -- pbx_main: the command line, the fork and the start-up
// steps in their fixed order; the configuration load and the in-process restart.
// Start-up runs on main alone: the mutexes are inert until start_threads.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "accounts/alias_index.h"
#include "accounts/config_download.h"
#include "accounts/database_sanity.h"
#include "accounts/domain_create.h"
#include "accounts/registration_restore.h"
#include "accounts/timezones.h"
#include "calls/call_resources.h"
#include "calls/command_builders.h"
#include "calls/trunk_setup.h"
#include "corebus/corebus.h"
#include "db/config_xml.h"
#include "frame/command_line.h"
#include "frame/daemon.h"
#include "frame/default_document.h"
#include "frame/hook_wiring.h"
#include "frame/host_admin.h"
#include "frame/main_loop.h"
#include "frame/threads.h"
#include "codecs/codec_table.h"
#include "db/call_tables.h"
#include "db/schema_load.h"
#include "db/table.h"
#include "net/http_client.h"
#include "security/aes.h"
#include "security/certificate.h"
#include "security/certificate_table.h"
#include "security/installation_certificate.h"
#include "sip/sip_ports.h"
#include "frame/housekeeping.h"
#include "provisioning/pnp_loader.h"
#include "provisioning/ringtone_loader.h"
#include "provisioning/vendor_dial_plans.h"
#include "starcodes/scheduled_calls.h"
#include "builtin/web_pages.h"
#include "builtin/dictionary.h"
#include "webcontent/page_serving.h"
#include "accounts/http_session.h"
#include "email/email_senders.h"
#include "email/system_event_email.h"
#include "ivr/ivr_services.h"
#include "trunkcalls/trunkcalls.h"
#include "trunkcalls/extcall.h"
#include "frame/process.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "frame/server_core.h"
#include "media/multicast_ports.h"
#include "media/rtp_socket_pool.h"
#include "net/host_network.h"
#include "net/syslog_client.h"
#include "net/udp.h"
#include "rooms/deposit_repair.h"
#include "runtime/log.h"

template <typename... args_t>
static void log_general(int level, const args_t&... args)
{
    log_at(0, level, args...);
}

// No CO line may stay held by a leg of before the (re)start.
static void release_volatile_call_tables()
{
    std::list<int> legs = list_leg_ids();
    clear_call_tables();
    for (int id : legs)
        release_co_line(id);
}

void load_configuration()
{
    load_settings();
    load_table_schema();
    apply_log_settings();   // level, file, limit, categories and the remote syslog server
    if (!daemon_mode)
        set_log_to_stderr(true);
    log_removed_unfinished_writes();
    default_document_log_undo();
    release_volatile_call_tables();
    check_database_sanity();
    restore_registrations();
    rebuild_all_domain_indexes();
}

// The log level of --log (-1: none), in force through every restart.
static int run_log_level = -1;

void restart_pbx()
{
    release_volatile_call_tables();
    sns_reset();
    load_configuration();
    repair_cut_deposits();
    if (run_log_level >= 0)
        set_log_level(run_log_level);
    // A restore at the first start comes before the main loop: it opens the
    // ports and sends the trunks itself when it starts, after the threads, so
    // an open web port still means a daemon that is up.
    if (services_started) {
        // Reset emptied the core of its trunks.
        setup_all_trunks();
        open_web_listeners();
        // The SIP thread polls the SIP sockets under srv_run_mutex.
        srv_run_mutex.lock();
        open_sip_udp_ports();
        srv_run_mutex.unlock();
    }
    send_system_event_email(setting_email_restart_system, "Restart", "System restart", str());
    log_general(0, "Restart");
}

void ensure_default_domain(bool default_named)
{
    if (domain_count() == 0) {
        create_default_domain(str());
        return;
    }
    // A document or archive named on the command line is applied only to an
    // empty database: say so, or the operator believes it was applied.
    if (default_named && !default_config_name.empty())
        log_general(0, "Default configuration %s not applied: the domains table is not empty; "
                    "it applies only to a working directory without domains",
                    default_config_name);
}

void create_default_domain(const str& url)
{
    if (!url.empty()) {
        download_configuration(url);
        return;
    }
    if (!default_config_name.empty()) {
        // The start's repair ran before the document made its domains: they
        // get its codes and provisioning login now, not at the next start.
        if (default_document_apply())
            check_database_sanity();
        return;
    }
    log_general(0, "Creating default domain");
    // Start-up acts as the system administrator creating a new domain.
    http_session session;
    session.level = level_system_admin;
    create_domain(session, "localhost", str());
}

str get_default_app_text(int id)
{
    switch (id) {
    case setting_app_login_text: return "orva";
    case setting_app_footer: return "Powered by orva PBX";
    case setting_app_link: return "https://www.orva-pbx.example/";
    case setting_app_help: return "https://help.orva-pbx.example/";
    case setting_app_user_agent: return "orva-PBX";
    case setting_app_product: return "orva PBX";
    default: return str();
    }
}

static void apply_command_line(const command_line& cl)
{
    if (cl.has_config)
        settings_file_name = cl.config;
    if (cl.has_default)
        default_config_name = cl.default_config;
    if (cl.has_http_dir)
        http_override_dir = cl.http_dir;
    daemon_mode = cl.daemon;
    check_ports = cl.check_ports;
    flash_operation = cl.flash;
}

// Every call port holds media sockets of its own, beside the SIP and web
// connections, so the usual soft limit of 1024 descriptors is far too low:
// the process takes all that the hard limit allows. The limit in force.
static int raise_open_file_limit()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = {limit.rlim_max, limit.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit.rlim_cur = limit.rlim_max;
    }
    return limit.rlim_cur > (rlim_t)INT_MAX ? INT_MAX : (int)limit.rlim_cur;
}

// Steps 1 to 9: terminal, system log, seed, fork, clock, families, signals,
// IPv6 probe, log up.
static void start_process(const command_line& cl)
{
    if (!daemon_mode)
        fputs("Starting up\n", stderr);
    open_system_log();
    log_to_syslog("Starting up");
    unsigned seed;
    if (read_random_seed(seed))
        srand(seed);
    if (daemon_mode)
        detach_daemon(cl.has_pid_file, cl.pid_file);
    rtimestamp::init_clock();
    system_ipv4 = cl.ipv4;
    system_ipv6 = cl.ipv6;
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    // A shell starts background commands with interrupts ignored, and that is
    // inherited; the foreground daemon must still stop on Ctrl-C and SIGTERM.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (system_ipv6) {
        UDP probe;
        system_ipv6 = probe.open(0, str('\0', 16), false);
        probe.close();
    }
    log_up = true;
}

// The command line overrides the loaded settings for this run; pbx.xml
// keeps the values it had.
static void apply_overrides(const command_line& cl)
{
    run_log_level = cl.log_level;
    if (cl.log_level >= 0)
        set_log_level(cl.log_level);
    if (cl.http_port != 0)
        set_setting_for_run(setting_ip_http_port, str::format("%d", cl.http_port));
    if (cl.https_port != 0)
        set_setting_for_run(setting_ip_https_port, str::format("%d", cl.https_port));
}

static void log_working_directory()
{
    char buffer[1024];
    str dir = getcwd(buffer, sizeof buffer) ? str(buffer) : str();
    log_general(1, "Working Directory is %S", dir);
}

// The core's preference list by rtpmap names, so the operator sees what a
// setting like "8 0 g729" became.
static void log_codec_preference()
{
    if (!log_enabled(0, 5))
        return;
    str names;
    for (int codec : local_codec_maping.preference) {
        if (!names.empty())
            names.append(' ');
        names.append(get_codec_name(codec));
    }
    log_message(0, 5, str::format("Codec preference: %s", names), str::null);
}

// Set once start-up has built the codec table, which reads the setting then.
static bool codec_table_built = false;

// A changed codec preference setting; the core reads the list under its lock.
// Before the codec table is built (the start-up's configuration load) the
// change waits for build_codec_table.
void apply_codec_preference()
{
    if (!codec_table_built)
        return;
    srv_run_mutex.lock();
    update_codec_preference(get_setting(setting_codec_preference));
    log_codec_preference();
    srv_run_mutex.unlock();
}

void pbx_main(int argc, char** argv)
{
    command_line cl;
    str message;
    int code = parse_command_line(argc, argv, cl, message);
    if (code != command_line_go_on) {
        fwrite(message.data(), 1, (size_t)message.length(), cl.help ? stdout : stderr);
        log_up = false;
        fflush(nullptr);
        _exit(code);
    }
    apply_command_line(cl);
    // First of all: even the system log and the settings file need descriptors.
    int open_files = raise_open_file_limit();
    // Every hook table before anything that could call through one.
    wire_hook_tables();
    corebus_start(tiller_soap);
    start_process(cl);
    // The daemon's SIP worker runs the socket pool's refill: released ports'
    // sockets can rest and return instead of being closed and opened anew.
    rtp_socket_pool_reuse_sets(true);
    aes_init_tables();
    load_certs_directory();
    syslog_client_register();
    // Once, at the process's start: the apply itself restarts the
    // configuration (load_configuration) while its mark is still there.
    default_document_undo_unfinished();
    load_configuration();
    apply_overrides(cl);
    log_general(1, "Starting up version %s", pbx_version);
    log_general(1, "Open file limit %d", open_files);
    if (get_setting(setting_pw_pass).empty() && log_enabled(0, 0))
        log_message(0, 0, "ALERT: The administrator password is empty: the administrator login is open to local connections only",
                    str::null);
    web_pages::init();
    read_host_network_config(system_ipv4, system_ipv6);
    ensure_default_domain(cl.has_default);
    build_codec_table(get_setting(setting_codec_preference));
    log_codec_preference();
    codec_table_built = true;
    load_pnp_entries(web_pages::get_text(get_setting(setting_pnp_description)));
    load_ringtones(web_pages::get_text(get_setting(setting_ring_description)));
    load_timezones();
    load_vendor_dial_plans();
    schedule_wakeup_calls();
    make_installation_certificate();
    install_default_certificate();
    replace_builtin_default_certificate();
    load_certificate_table();
    log_scheduler_precision();
    log_working_directory();
    load_dictionary();
    // Its notices use the mail pages and the dictionary.
    repair_cut_deposits();
    start_time = rtimestamp::now();
    open_multicast_ports();
    run_main_loop();
}
