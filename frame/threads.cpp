// frame/threads.cpp -- start_threads, the thread entries and the queue workers.
// The web connection threads: http_connection.cpp.
#include "frame/threads.h"

#include <pthread.h>

#include "calls/sns_bus.h"
#include "codecs/audio_io.h"
#include "corebus/corebus.h"
#include "db/call_tables.h"
#include "frame/server_core.h"
#include "net/dns_sockets.h"
#include "net/http_client.h"
#include "security/aes.h"
#include "email/load_sampler.h"
#include "email/smtp_client.h"
#include "email/usage_history.h"
#include "frame/housekeeping.h"
#include "ivr/service_flags.h"
#include "starcodes/scheduled_calls.h"
#include "trunkcalls/co_lines.h"
#include "frame/process.h"
#include "frame/scheduling.h"
#include "settings/settings.h"
#include "runtime/log.h"

int http_thread_count = 0;
int max_http_threads = 0;
static walltime last_usage_sample;

// The workers serve their queue for the life of the process.
static std::atomic<bool> never_stop{false};

void* rtp_thread(void*)
{
    aes_init_tables();
    set_realtime_scheduling();
    set_process_affinity();
    run_anvil_rtp();
    return nullptr;
}

void* sip_thread(void*)
{
    join_rtp_thread_cpus();
    // A test's name server listens on a free high port of the loopback.
    dns_server_port_from_environment();
    dns_sockets_open(system_ipv4, system_ipv6);
    run_anvil_sip();
    return nullptr;
}

// serve_timeout_queue's loop, with the events each job posts announced once
// at the job's end (a drain of many commands: at the drain's end).
void run_sip_thread_queue()
{
    timeout_worker_thread_setup();
    timeout_worker_short_slice();
    semaphore own;
    srv_run_mutex.lock();
    for (;;) {
        ctrl_posts_held held;
        serve_timeout_queue_turn(sip_thread_queue, srv_run_mutex, own);
    }
}

void* sip_queue_thread(void*)
{
    join_rtp_thread_cpus();
    run_sip_thread_queue();
    return nullptr;
}

void* run_http_thread_queue(void*)
{
    join_rtp_thread_cpus();
    serve_timeout_queue(http_thread_queue, ctrl_run_mutex, &never_stop);
    return nullptr;
}

void* email_client_thread(void*)
{
    run_email_client();
    return nullptr;
}

void* web_client_thread(void*)
{
    run_web_client();
    return nullptr;
}

void* housekeeping_thread(void*)
{
    run_housekeeping();
    return nullptr;
}

void* log_thread(void*)
{
    log_writer_thread();
    return nullptr;
}

void* audio_io_thread(void*)
{
    run_audio_io();
    return nullptr;
}

struct thread_entry {
    const char* name;
    const char* short_name;     // the thread's name in /proc and perf (15 characters at most)
    void* (*run)(void*);
};

// The order is fixed: the log shows it, and later threads may rely on the
// server-core threads having been created first.
static const thread_entry service_threads[] = {
    {"rtp_thread", "rtp", rtp_thread},
    {"sip_thread", "sip", sip_thread},
    {"sip_queue_thread", "sip_queue", sip_queue_thread},
    {"run_http_thread_queue", "http_queue", run_http_thread_queue},
    {"email_client_thread", "email", email_client_thread},
    {"web_client_thread", "web_client", web_client_thread},
    {"housekeeping_thread", "housekeeping", housekeeping_thread},
    {"log_thread", "log", log_thread},
    {"run_audio_io", "audio_io", audio_io_thread},
};

void start_threads()
{
    if (log_enabled(0, 5))
        log_message(0, 5, "Starting threads", str::null);
    mutexes_disabled = false;
    for (const thread_entry& t : service_threads) {
        if (log_enabled(0, 5))
            log_message(0, 5, str::format("Starting thread %s", t.name), str::null);
        pthread_t id;
        if (pthread_create(&id, nullptr, t.run, nullptr) == 0)
            pthread_setname_np(id, t.short_name);
    }
}

void tiller_soap()
{
    ctrl_queue_drain(dispatch_sns_event);
}

static void sample_usage()
{
    walltime now = walltime_now();
    if (last_usage_sample.ms != 0 && walltime::seconds_since(now, last_usage_sample) <= 240)
        return;
    record_call_usage(str(), now, cobj_count(), leg_count());
    record_registration_usage(walltime_now(), registration_count(), registration_count_without_event());
    last_usage_sample = now;
}

void keep_alive_timer()
{
    int delay = update_service_flags();
    sample_usage();
    run_scheduled_calls();
    supervise_co_lines();
    keep_alive_job.set(&http_thread_queue, rtimestamp::from_seconds(delay), callback(keep_alive_timer));
}

void sleep_unlocked(int ms)
{
    ctrl_run_mutex.unlock();
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
    ctrl_run_mutex.lock();
}

int thread_stack_megabytes(const str& setting)
{
    int mb = setting.to_int();
    return mb < 1 || mb > 10 ? 4 : mb;
}

int get_http_thread_count()
{
    return http_thread_count;
}

int get_current_load()
{
    return current_load.load(std::memory_order_relaxed);
}
