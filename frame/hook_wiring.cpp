// frame/hook_wiring.cpp -- every hook table filled in one fixed order (see
// the header).
#include "frame/hook_wiring.h"

#include <cstring>

#include "accounts/account_notify_hooks.h"
#include "accounts/acd_agent_hooks.h"
#include "accounts/coline_hooks.h"
#include "accounts/csta_event_hooks.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/email_page_hooks.h"
#include "accounts/email_sender_hooks.h"
#include "accounts/email_template_hooks.h"
#include "accounts/instant_message_hooks.h"
#include "accounts/mailbox_message_hooks.h"
#include "accounts/mailbox_notice_hooks.h"
#include "accounts/registration_rows.h"
#include "accounts/scheduled_call_hooks.h"
#include "accounts/trunk_setup_hooks.h"
#include "apis/csta_call_events.h"
#include "apis/csta_requests.h"
#include "apis/soap_dispatch.h"
#include "apis/ldap_server.h"
#include "apis/tapi_actions.h"
#include "calls/attendant_script_hooks.h"
#include "calls/call_record_hooks.h"
#include "calls/caller_script_hooks.h"
#include "calls/conference_script_hooks.h"
#include "calls/extcall_script_hooks.h"
#include "calls/ivr_hooks.h"
#include "calls/ivrnode_script_hooks.h"
#include "calls/mailbox_script_hooks.h"
#include "calls/registration_events.h"
#include "calls/service_flag_script_hooks.h"
#include "calls/starcode_script_hooks.h"
#include "calls/trunk_setup.h"
#include "codecs/audio_io_hooks.h"
#include "corebus/corebus_hook_entries.h"
#include "db/certificate_rows.h"
#include "distribution/acd_agents.h"
#include "distribution/acd_call_lists.h"
#include "distribution/park_pickup_entries.h"
#include "distribution/acd.h"
#include "distribution/hunt.h"
#include "distribution/hoot.h"
#include "email/account_notices.h"
#include "email/email_senders.h"
#include "email/email_template.h"
#include "email/mailbox_notices.h"
#include "email/usage_history.h"
#include "email/usage_graphs.h"
#include "frame/config_wiring.h"
#include "frame/performance_report_wiring.h"
#include "frame/router_wiring.h"
#include "frame/snmp_counter_wiring.h"
#include "frame/page_fragment_wiring.h"
#include "frame/status_figure_wiring.h"
#include "frame/server_core.h"
#include "ivr/camp_on.h"
#include "ivr/ivr_services.h"
#include "ivr/ivrnode.h"
#include "media/call_port_hooks.h"
#include "net/black_list_hooks.h"
#include "net/stun_trunk_hooks.h"
#include "registrar/cdr_email_hooks.h"
#include "registrar/auto_callback_hooks.h"
#include "registrar/acd_directory_hooks.h"
#include "registrar/notify_sending_hooks.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/service_flag_hooks.h"
#include "registrar/usage_history_hooks.h"
#include "provisioning/provisioning_hook_entries.h"
#include "rooms/conference.h"
#include "rooms/conference_schedule.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "security/certificate_table.h"
#include "starcodes/starcode_script.h"
#include "settings/process_state.h"
#include "settings/settings_hooks.h"
#include "sip/digest_answer_hooks.h"
#include "sip/provisioning_hooks.h"
#include "sip/sip_connection_hooks.h"
#include "sip/trunk_hooks.h"
#include "starcodes/caller_script.h"
#include "starcodes/scheduled_calls.h"
#include "starcodes/instant_message.h"
#include "trunkcalls/co_lines.h"
#include "trunkcalls/extcall.h"
#include "trunkcalls/trunkcalls.h"
#include "web/long_poll_waiters.h"
#include "web/web_hooks.h"
#include "webadmin/login_names.h"
#include "webadmin/webadmin_hooks.h"
#include "webcontent/ajax_router.h"
#include "webcontent/console_account_blocks.h"
#include "webcontent/console_call_blocks.h"
#include "webcontent/page_serving.h"

namespace {

// Fills the daemon's hook tables at start-up and can check afterwards that no slot was left empty
// unnoticed. Each line of the wirings list ties a table variable to the function that returns its
// entries, and the wired template turns that pair into a plain record with a fill function.
// wire_hook_tables walks the list and copies entries into the slots that are still null, so
// entries set before it runs survive. hook_tables offers the same list as untyped views, and
// unexplained_hook_entries compares those views with the short list of slots left empty on
// purpose, which only makes sense after the fill.
typedef void (*any_entry)();

// One table of the list: how to fill it and where it lies.
struct hook_table_wiring {
    // Also the key that ties a table to its lines in the empty-entry list; the two are matched by
    // text, so both must spell it alike.
    const char* name;
    // Address of the live table, not of a copy, so a later walk sees what the slots hold at that
    // time.
    void* table;
    // Size in bytes; divided by the size of one function pointer it gives the number of slots.
    size_t size;
    // Takes no arguments because the table and its provider are built into the function as
    // template arguments. That gives tables of different types the same fill signature, so they
    // fit in one array.
    void (*fill)();
};

// Each empty entry of the table gets the provider's: a test daemon puts its
// own entries in before it runs the daemon's start-up.
void fill_empty_entries(void* table, const void* entries, size_t size)
{
    // The table's real type is unknown here, so it is walked as raw bytes in steps of one function
    // pointer. With 8-byte pointers a 32-byte table has slots at 0, 8, 16 and 24.
    char* to = static_cast<char*>(table);
    const char* from = static_cast<const char*>(entries);
    for (size_t at = 0; at < size; at += sizeof(any_entry)) {
        // The slot is copied out with memcpy instead of being read through a cast pointer, because
        // the table is a struct of differently typed function pointers and such a read would break
        // the aliasing rules.
        any_entry present;
        memcpy(&present, to + at, sizeof present);
        // Only a null slot is written. A second run therefore leaves filled slots alone, and a
        // null from the provider leaves the slot null, which unexplained_hook_entries can then
        // report.
        if (present == nullptr)
            memcpy(to + at, from + at, sizeof present);
    }
}

// Because the table is a reference parameter of the template, each table and provider pair becomes
// its own function without arguments. The provider must return exactly the table's type, so a
// mismatched line in the list does not compile.
template <typename table_t, table_t& table, table_t (*entries)()>
void fill_from()
{
    // The provider returns a whole table by value, and this local copy only has to live until its
    // slots have been copied over. The provider runs on each fill, even when no slot is empty.
    table_t provided = entries();
    fill_empty_entries(&table, &provided, sizeof(table_t));
}

// Builds one line of the list. The name is passed separately as text because a template cannot
// recover the variable's spelling, so it has to be kept equal to the second template argument by
// hand.
template <typename table_t, table_t& table, table_t (*entries)()>
hook_table_wiring wired(const char* name)
{
    // The fill and the walk both treat a table as a row of equal pointer-sized slots. With 8-byte
    // pointers a 12-byte table would make the second copy, at byte 8, run 4 bytes past the end, so
    // such a size stops the build.
    static_assert(sizeof(table_t) % sizeof(any_entry) == 0, "a hook table holds function pointers only");
    return hook_table_wiring{name, &table, sizeof(table_t), fill_from<table_t, table, entries>};
}

// Provider for a table whose entry comes straight from another folder's function; it has the
// no-argument, by-value form that wired expects.
sip_connection_hooks sip_connection_entries()
{
    // The braces fill the struct by position, so the value must follow the order of the members in
    // the struct's declaration.
    return sip_connection_hooks{start_opened_sip_connection};
}

// The console's posting and updates: web/'s waiters and webcontent/'s
// console blocks.
console_posting_hooks console_posting_entries()
{
    // Seven entries matched to the members by position alone. When a member is added or moved in
    // console_posting_hooks, this list must follow; two entries of the same signature could be
    // swapped without the compiler objecting.
    return console_posting_hooks{post_state_change,         post_call_state_change,
                                 call_state_token,          build_console_extension_update,
                                 build_console_call_update, build_console_orbit_update,
                                 state_change_watched};
}

// The day graphs that the web server serves by their download names.
void draw_status_graph(str& out, const str& name)
{
    // Chooses the graph by exact, whole name. For any other name nothing is drawn and out stays as
    // the caller passed it, so the caller has to deal with an unknown download name.
    if (name == "performance.bmp")
        draw_performance_graph(out);
    else if (name == "calls.bmp")
        draw_calls_graph(out, str());
    else if (name == "registrations.bmp")
        draw_registrations_graph(out);
}

// The logins, forms and uploads of webadmin/, the pages and AJAX answers of
// webcontent/, the graphs of email/, the CSTA answers and the LDAP server of
// apis/.
web_hook_table web_entries()
{
    // Starts from the complete table that csta_entries returns, so whatever it set stays unless a
    // line below replaces it. This must come first: assigned later, it would overwrite the entries
    // of the other folders.
    web_hook_table web = csta_entries();
    // Only the three members copied below are taken from this table. A further entry that
    // webadmin_entries starts to return has no effect until it gets its own line here.
    web_hook_table admin = webadmin_entries();
    web.login = admin.login;
    web.process_form = admin.process_form;
    web.process_multipart_form = admin.process_multipart_form;
    web.serve_file = serve_file;
    web.ajax = ajax_route;
    web.draw_status_graph = draw_status_graph;
    web.authenticate = authenticate_request;
    // Takes the one member from a temporary table; other members that soap_entries may set are not
    // carried over.
    web.soap = soap_entries().soap;
    web.ldap_input = process_ldap_messages;
    return web;
}

// Lowest layer first; one line a table.
const hook_table_wiring wirings[] = {
    wired<settings_hooks, settings_hook_table, settings_entries>("settings_hook_table"),
    wired<process_hooks, process_hook_table, process_entries>("process_hook_table"),
    wired<certificate_table_hooks, certificate_table_access, certificate_table_entries>("certificate_table_access"),
    wired<audio_io_event_hooks, audio_io_events, audio_io_event_entries>("audio_io_events"),
    wired<black_list_adr_fn, black_list_adr_hook, black_list_entry>("black_list_adr_hook"),
    wired<stun_trunk_hooks, stun_trunks, stun_trunk_entries>("stun_trunks"),
    wired<sip_connection_hooks, sip_connection_calls, sip_connection_entries>("sip_connection_calls"),
    wired<digest_answer_hooks, digest_answer_calls, digest_answer_entries>("digest_answer_calls"),
    wired<trunk_trust_hooks, trunk_trust_calls, trunk_trust_entries>("trunk_trust_calls"),
    wired<trunk_leg_hooks, trunk_leg_calls, trunk_leg_entries>("trunk_leg_calls"),
    wired<router_port_hooks, router_port_calls, router_port_entries>("router_port_calls"),
    wired<router_event_hooks, router_event_calls, router_event_entries>("router_event_calls"),
    wired<router_trunk_hooks, router_trunk_calls, router_trunk_entries>("router_trunk_calls"),
    wired<router_registration_hooks, router_registration_calls, router_registration_entries>(
        "router_registration_calls"),
    wired<router_load_hooks, router_load_calls, router_load_entries>("router_load_calls"),
    wired<ua_profile_hooks, ua_profile_calls, ua_profile_entries>("ua_profile_calls"),
    wired<provisioning_hooks, provisioning_calls, provisioning_entries>("provisioning_calls"),
    wired<call_port_event_hooks, call_port_events, call_port_event_entries>("call_port_events"),
    wired<registration_route_hooks, registration_route_calls, registration_route_entries>(
        "registration_route_calls"),
    wired<trunk_number_hooks, trunk_number_calls, trunk_number_entries>("trunk_number_calls"),
    wired<registration_command_hooks, registration_command_calls, registration_command_entries>(
        "registration_command_calls"),
    wired<contact_request_hooks, contact_request_calls, contact_request_entries>("contact_request_calls"),
    wired<registration_password_hooks, registration_password_calls, registration_password_entries>(
        "registration_password_calls"),
    wired<trunk_setup_hooks, trunk_setup_calls, trunk_setup_entries>("trunk_setup_calls"),
    wired<email_sender_hooks, email_senders, email_sender_entries>("email_senders"),
    wired<email_notice_hooks, email_notices, email_notice_entries>("email_notices"),
    wired<email_template_hooks, email_templates, email_template_entries>("email_templates"),
    wired<usage_history_hooks, usage_history_calls, usage_history_entries>("usage_history_calls"),
    wired<account_notify_hooks, account_notify_calls, account_notify_entries>("account_notify_calls"),
    wired<csta_event_hooks, csta_event_calls, csta_event_entries>("csta_event_calls"),
    wired<registration_answer_hooks, registration_answer_calls, registration_answer_entries>(
        "registration_answer_calls"),
    wired<notify_sending_hooks, notify_sending_calls, notify_sending_entries>("notify_sending_calls"),
    wired<service_flag_hooks, service_flag_queries, service_flag_query_entries>("service_flag_queries"),
    wired<ivr_hooks, ivr_calls, ivr_call_entries>("ivr_calls"),
    wired<attendant_script_hooks, attendant_script, attendant_script_entries>("attendant_script"),
    wired<service_flag_script_hooks, service_flag_script, service_flag_script_entries>("service_flag_script"),
    wired<call_record_hooks, call_record_calls, call_record_entries>("call_record_calls"),
    wired<cdr_email_hooks, cdr_email_calls, cdr_email_entries>("cdr_email_calls"),
    wired<extcall_script_hooks, extcall_script, extcall_script_entries>("extcall_script"),
    wired<email_page_hooks, email_pages, email_page_entries>("email_pages"),
    wired<conference_script_hooks, conference_script, conference_script_entries>("conference_script"),
    wired<scheduled_conference_hooks, scheduled_conference_calls, scheduled_conference_entries>(
        "scheduled_conference_calls"),
    wired<acd_agent_hooks, acd_agent_calls, acd_agent_entries>("acd_agent_calls"),
    wired<park_pickup_hooks, park_pickup_calls, park_pickup_entries>("park_pickup_calls"),
    wired<acd_directory_hooks, acd_directory_calls, acd_directory_entries>("acd_directory_calls"),
    wired<ivrnode_script_hooks, ivrnode_script, ivrnode_script_entries>("ivrnode_script"),
    wired<hunt_script_hooks, hunt_script, hunt_script_entries>("hunt_script"),
    wired<acd_script_hooks, acd_script, acd_script_entries>("acd_script"),
    wired<hoot_script_hooks, hoot_script, hoot_script_entries>("hoot_script"),
    wired<coline_hooks, coline_calls, coline_entries>("coline_calls"),
    wired<auto_callback_hooks, auto_callback_calls, auto_callback_entries>("auto_callback_calls"),
    wired<mailbox_message_hooks, mailbox_message_calls, mailbox_message_entries>("mailbox_message_calls"),
    wired<mailbox_script_hooks, mailbox_script, mailbox_script_entries>("mailbox_script"),
    wired<instant_message_hooks, instant_message_calls, instant_message_entries>("instant_message_calls"),
    wired<mailbox_notice_hooks, mailbox_notice_calls, mailbox_notice_entries>("mailbox_notice_calls"),
    wired<web_hook_table, web_hooks, web_entries>("web_hooks"),
    wired<console_posting_hooks, console_postings, console_posting_entries>("console_postings"),
    wired<starcode_script_hooks, starcode_script, starcode_script_entries>("starcode_script"),
    wired<snmp_counter_hooks, snmp_counters, snmp_counter_entries>("snmp_counters"),
    wired<status_figure_hooks, status_figures, status_figure_entries>("status_figures"),
    wired<page_fragment_hooks, page_fragments, page_fragment_entries>("page_fragments"),
    wired<performance_report_hooks, performance_report_calls, performance_report_entries>(
        "performance_report_calls"),
    wired<scheduled_call_hooks, scheduled_call_calls, scheduled_call_entries>("scheduled_call_calls"),
    wired<caller_script_hooks, caller_script, caller_script_entries>("caller_script"),
    wired<tapi_hooks, tapi_calls, tapi_entries>("tapi_calls"),
};

// Turns a pointer to a member into the slot number that the walk uses, so an entry of the
// empty-entry list names the member and not a number. When members are reordered the index follows
// by itself, and a renamed member fails to compile instead of pointing at the wrong slot.
template <typename table_t, typename entry_t>
hook_empty_entry empty_entry(const char* name, const table_t& table, entry_t table_t::*member, const char* meaning)
{
    // Only addresses are used, the slot's content is not read. The distance in bytes from the
    // start of the table, divided by the pointer size, is the index: a member at byte 24 is entry
    // 3 with 8-byte pointers.
    const char* at = reinterpret_cast<const char*>(&(table.*member));
    return hook_empty_entry{name, (int)((at - reinterpret_cast<const char*>(&table)) / sizeof(any_entry)), meaning};
}

// Reads one slot of a table as an untyped function pointer. The index must lie from 0 to
// view.entries - 1, which is not checked here; the loop in unexplained_hook_entries keeps to it.
any_entry entry_at(const hook_table_view& view, int entry)
{
    // The result is good for a comparison with null. To call the function it would first have to
    // be cast back to its real type.
    any_entry function;
    memcpy(&function, static_cast<const char*>(view.table) + entry * sizeof(any_entry), sizeof function);
    return function;
}

// Tells whether a slot is on the empty-entry list; both the table name and the index must match.
bool listed_empty(const std::vector<hook_empty_entry>& empty, const char* table, int entry)
{
    // Names are compared by content because they come from separate string literals, whose
    // addresses need not be equal.
    for (const hook_empty_entry& e : empty)
        if (strcmp(e.table, table) == 0 && e.entry == entry)
            return true;
    return false;
}

}  // namespace

// Runs the fill functions from the top of the list to the bottom, so the order of the lines in
// wirings is the order of filling. Entries that are to win over the daemon's own must be in place
// before this call.
void wire_hook_tables()
{
    for (const hook_table_wiring& w : wirings)
        w.fill();
}

// Builds the views from the list that the fill uses, so a table that is wired is also checked,
// without a second list to maintain.
std::vector<hook_table_view> hook_tables()
{
    std::vector<hook_table_view> views;
    // A view points at the live table and copies only the name and the slot count, such as 7 for
    // 56 bytes with 8-byte pointers. A view taken before the fill therefore shows the filled slots
    // afterwards.
    for (const hook_table_wiring& w : wirings)
        views.push_back(hook_table_view{w.name, w.table, (int)(w.size / sizeof(any_entry))});
    return views;
}

// The slots that may stay null, each with the effect this has. The table name must be spelled as
// in wirings, or the slot is still reported as unexplained.
std::vector<hook_empty_entry> hook_empty_entries()
{
    return {
        empty_entry("hunt_script", hunt_script, &hunt_script_hooks::serve_next_call,
                    "a hunt group queues no calls to serve"),
    };
}

// Compares the list of intended gaps with the real tables in both directions. An empty result
// means that each null slot is listed and no listed slot is filled. Called before
// wire_hook_tables, it would report the slots that are merely not filled yet.
std::vector<str> unexplained_hook_entries()
{
    std::vector<hook_empty_entry> empty = hook_empty_entries();
    // Findings come in the order of the wirings list and, within a table, by rising slot number.
    std::vector<str> found;
    for (const hook_table_view& view : hook_tables())
        for (int entry = 0; entry < view.entries; entry++) {
            // Two of the four combinations are in order: filled and not listed, empty and listed.
            // If slot 2 of hunt_script were null without a line in the list, the result would hold
            // "hunt_script[2]"; if it were listed but filled, "hunt_script[2] is filled".
            bool listed = listed_empty(empty, view.name, entry);
            bool filled = entry_at(view, entry) != nullptr;
            if (!filled && !listed)
                found.push_back(str::format("%s[%d]", view.name, entry));
            else if (filled && listed)
                found.push_back(str::format("%s[%d] is filled", view.name, entry));
        }
    return found;
}
