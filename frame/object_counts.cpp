// frame/object_counts.cpp -- format_object_counts: one line per structure or
// table, in a fixed order.
#include "frame/object_counts.h"

#include "corebus/corebus.h"
#include "corebus/trunk.h"
#include "db/schema.h"
#include "media/call_port.h"
#include "media/conference_mixer.h"
#include "media/moh_stream.h"
#include "net/access_list.h"
#include "net/host_network.h"
#include "net/http_client.h"
#include "provisioning/provisioning_definitions.h"
#include "registrar/registration_store.h"
#include "runtime/callback.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "security/tls.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/publish.h"
#include "sip/sip_connection.h"
#include "web/http_sessions.h"
#include "webcontent/acd_list_answers.h"

namespace {

// The size of a container read under its own mutex.
template <class container>
int dump_locked_size(mutex& m, const container& c)
{
    // The container comes in by reference, so nothing of it is read before the lock is held. The
    // hold covers the one size() call; the number is copied out and the mutex released before the
    // caller formats any text.
    m.lock();
    int n = (int)c.size();
    m.unlock();
    return n;
}

// The timer queues share timeout_mutex instead of having one each, so the caller names only the
// queue. Each call is a hold of its own, so the numbers of two queues may come from different
// moments.
int dump_timer_count(timeout_queue& q)
{
    return dump_locked_size(timeout_mutex, q.entries);
}

// The counter must stay a reference: passed by value, it would be read by the caller before this
// function takes the lock.
int dump_locked_count(mutex& m, const int& count)
{
    m.lock();
    int n = count;
    m.unlock();
    return n;
}

// The server core's structures, counted in one hold of srv_run_mutex so the
// core's threads cannot change them while they are read.
struct core_counts {
    // Plain numbers with no reference into the core's structures, so the struct stays usable after
    // srv_run_mutex is released.
    int call_ports = 0, sip_connections = 0, reg_ins = 0, ipadr2regs = 0, confmixs = 0;
    int sip_connection_objects = 0, pending_packets = 0, srvtrunks = 0, dialog_cseqs = 0;
    int publishers = 0, moh_rtps = 0;
};

// Runs while ctrl_run_mutex is held and takes srv_run_mutex inside it, so the lock order here is
// ctrl_run_mutex first, then srv_run_mutex. The function must return with srv_run_mutex released,
// because the caller goes on to take other mutexes.
core_counts count_core()
{
    core_counts c;
    srv_run_mutex.lock();
    // The reads from here to the unlock belong to the same moment, so related numbers such as
    // reg_ins and ipadr2regs can be compared with each other. A count moved outside the hold would
    // lose that.
    c.call_ports = (int)call_port_map.size();
    c.sip_connections = sip_connection_count();
    c.reg_ins = (int)reg_ins.size();
    c.ipadr2regs = (int)ipadr2regs.size();
    c.confmixs = confmix_count();
    c.sip_connection_objects = sip_connection_object_count();
    c.pending_packets = (int)pending_packets.size();
    c.srvtrunks = (int)srvtrunks.size();
    c.dialog_cseqs = (int)dialog_cseqs.size();
    c.publishers = (int)publishers.size();
    c.moh_rtps = moh_stream_count();
    srv_run_mutex.unlock();
    return c;
}

// Appends at the end of out, so the order of the calls is the order of the lines. Label
// "srvtrunks" with 3 gives "srvtrunks: 3" and CR LF.
void dump_count_line(str& out, const char* label, int n)
{
    out.append(str::format("%s: %d\r\n", label, n));
}

}

// The returned reference is the caller's own string, not a new one, so it is valid for as long as
// that string is.
str& format_object_counts(str& out)
{
    // The table loop at the end takes no lock here, so its reads rest on the caller holding
    // ctrl_run_mutex throughout.
    expect_ctrl_run_mutex();
    // Every later step appends, so without this a string used for a second dump would still carry
    // the first.
    out = str();
    // Counted once up front although the numbers are printed between others further down. Counting
    // at each line would take srv_run_mutex again and again and mix different moments.
    core_counts core = count_core();
    dump_count_line(out, "call_port_index", core.call_ports);
    dump_count_line(out, "sip_connections", core.sip_connections);
    // Read after count_core released srv_run_mutex, so this number is slightly younger than the
    // core numbers printed around it.
    dump_count_line(out, "ip_adr_cache", ip_adr_cache_size());
    dump_count_line(out, "reg_ins", core.reg_ins);
    dump_count_line(out, "ipadr2regs", core.ipadr2regs);
    dump_count_line(out, "confmixs", core.confmixs);
    dump_count_line(out, "sip_connection_objects", core.sip_connection_objects);
    dump_count_line(out, "pending_packets", core.pending_packets);
    dump_count_line(out, "srvtrunks", core.srvtrunks);
    // The size is worked out as an argument, so log_mutex is already released when the line is
    // built.
    dump_count_line(out, "log_entries", dump_locked_size(log_mutex, log_entries));
    dump_count_line(out, "dialog_cseqs", core.dialog_cseqs);
    dump_count_line(out, "srv_queue", dump_locked_size(srv_queue_mutex, srv_queue));
    dump_count_line(out, "publishers", core.publishers);
    dump_count_line(out, "moh_rtps", core.moh_rtps);
    dump_count_line(out, "tls_sessions", tls::session_count());
    dump_count_line(out, "ringtone_entries", ringtone_entry_count());
    dump_count_line(out, "pnp_ua", pnp_ua_count());
    dump_count_line(out, "pnp_entries", pnp_entry_count());
    dump_count_line(out, "ctrl_queue", dump_locked_size(ctrl_queue_mutex, ctrl_queue));
    dump_count_line(out, "sessions", http_session_count());
    dump_count_line(out, "web_requests", web_requests_size());
    dump_count_line(out, "web_responses", http_client_queue_size());
    dump_count_line(out, "current_ajax_acd_agents", ajax_acd_agents_count());
    dump_count_line(out, "current_ajax_acd_calls", ajax_acd_calls_count());
    dump_count_line(out, "authentication_failures", authentication_failure_count());
    dump_count_line(out, "authentication_list", authentication_list_count());
    dump_count_line(out, "sip_thread_queue", dump_timer_count(sip_thread_queue));
    dump_count_line(out, "rtp_thread_queue", dump_timer_count(rtp_thread_queue));
    dump_count_line(out, "http_thread_queue", dump_timer_count(http_thread_queue));
    dump_count_line(out, "callback_objects", dump_locked_count(callback_mutex, callback_objects));
    // Guarded by the same timeout_mutex as the three timer queues above but read in a separate
    // hold, so this number need not agree exactly with their sizes.
    dump_count_line(out, "timeout_objects", dump_locked_count(timeout_mutex, timeout_objects));

    struct table_line {
        // The printed name, which may differ from the variable's: cobjs is shown as "calls" and
        // cdrt as "trunk_cdr".
        const char* label;
        table* t;
    };
    // Built on the first call and kept. It holds addresses, not sizes, so each dump still reads
    // the tables as they are then. A new row here is enough to add a table to the dump.
    static const table_line tables[] = {
        {"domains", &domains},       {"domain_alias", &domain_alias},   {"users", &users},
        {"user_alias", &user_alias}, {"extensions", &extensions},       {"attendants", &attendants},
        {"auto_callbacks", &autocallback}, {"callingcards", &callingcards}, {"hunts", &hunts},
        {"hoots", &hoots},           {"srvflags", &srvflags},           {"ivrnodes", &ivrnodes},
        {"acds", &acds},             {"conferences", &conferences},     {"schedules", &schedules},
        {"wipers", &wipers},         {"registrations", &registrations}, {"regidx", &regidx},
        {"dial_plan", &dial_plan},   {"dial_plan_entry", &dial_plan_entry}, {"calls", &cobjs},
        {"legs", &legs},             {"trunk_cdr", &cdrt},              {"ext_cdr", &cdre},
        {"ivr_cdr", &cdri},          {"messages", &messages},           {"adrbook", &adrbook},
        {"trunks", &trunks},         {"colines", &colines},             {"lamps", &lamps},
        {"mohs", &mohs},             {"button_lists", &button_lists},   {"buttons", &buttons},
        {"pnp_parms", &pnp_parms},
    };
    // What follows the colon is text that the table makes itself, not a number counted here as in
    // the lines above.
    for (const table_line& line : tables)
        out.append(str::format("%s: %s\r\n", line.label, line.t->format_statistics()));
    return out;
}
