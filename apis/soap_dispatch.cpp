// apis/soap_dispatch.cpp -- the envelope walk and the request table (see the
// header).
#include "apis/soap_dispatch.h"

#include "apis/soap_account_requests.h"
#include "apis/soap_admin_requests.h"
#include "apis/soap_csta_requests.h"
#include "apis/soap_db_requests.h"
#include "apis/soap_log_text.h"
#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"
#include "corebus/bus_reader.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"

namespace {

// Who may run a request (the trusted peer may run every one).
enum class soap_access {
    database,   // a system administrator
    domain,     // also a domain administrator; the handler keeps it to the own domain
    account,    // every logged-in level; the handler keeps users and consoles to their own account
    device,     // every caller; the handler decides by the device, and refuses with its own fault
};

struct soap_request {
    const char* name;
    soap_access access;
    // Runs the request and fills the answer; null while its handler is not
    // built (the element is then skipped like an unknown one).
    void (*run)(const soap_caller& caller, const str& content, soap_answer& answer);
    // The request's own failure reply, for a caller it refuses.
    str (*refused)();
};

// A handler that returns the whole reply envelope: 200 "Ok" with it.
template <str (*handler)(const str&)>
void replying(const soap_caller&, const str& content, soap_answer& answer)
{
    answer.reply = handler(content);
    answer.status = 200;
    answer.reason = c_ok;
}

// A handler that reads its caller's reach and returns the whole reply.
template <str (*handler)(const soap_caller&, const str&)>
void replying_for(const soap_caller& caller, const str& content, soap_answer& answer)
{
    answer.reply = handler(caller, content);
    answer.status = 200;
    answer.reason = c_ok;
}

// The call-control and feature requests (MakeCall to SetForwarding) take
// their caller, for the users' and consoles' own account, and fill status and
// reason themselves (a refusal is a fault of theirs).
const soap_request soap_requests[] = {
    {"ReferCallRequest", soap_access::domain, replying_for<api_refer_call>, api_refer_call_refused},
    {"DBSet", soap_access::database, replying<api_db_set>, api_db_set_refused},
    {"DBGet", soap_access::database, replying<api_db_get>, api_db_get_refused},
    {"GetRegistrations", soap_access::domain, replying_for<api_get_registrations>, api_get_registrations_refused},
    {"DBSearch", soap_access::database, replying<api_db_search>, api_db_search_refused},
    {"SetExtensionParameterRequest", soap_access::domain, replying_for<api_set_extension_parameter>, api_set_extension_parameter_refused},
    {"ResetExtensionParameterRequest", soap_access::domain, replying_for<api_reset_extension_parameter>, api_reset_extension_parameter_refused},
    {"DBIndex", soap_access::database, replying<api_db_index>, api_db_index_refused},
    {"MakeCall", soap_access::device, csta_soap_make_call, nullptr},
    {"ClearCall", soap_access::device, csta_soap_clear_call, nullptr},
    {"DirectedPickup", soap_access::device, csta_soap_directed_pickup, nullptr},
    {"TransferCall", soap_access::device, csta_soap_transfer_call, nullptr},
    {"GetDoNotDisturb", soap_access::device, csta_soap_get_dnd, nullptr},
    {"SetDoNotDisturb", soap_access::device, csta_soap_set_dnd, nullptr},
    {"GetForwarding", soap_access::device, csta_soap_get_forwarding, nullptr},
    {"SetForwarding", soap_access::device, csta_soap_set_forwarding, nullptr},
    {"CreateExtension", soap_access::domain, replying_for<api_create_extension>, api_create_extension_refused},
    {"DeleteExtension", soap_access::domain, replying_for<api_delete_extension>, api_delete_extension_refused},
    {"CreatePaging", soap_access::domain, replying_for<api_create_paging>, api_create_paging_refused},
    {"DeletePaging", soap_access::domain, replying_for<api_delete_paging>, api_delete_paging_refused},
    {"CreateDialplan", soap_access::domain, replying_for<api_create_dialplan>, api_create_dialplan_refused},
    {"DeleteDialplan", soap_access::domain, replying_for<api_delete_dialplan>, api_delete_dialplan_refused},
    {"CreateTrunk", soap_access::domain, replying_for<api_create_trunk>, api_create_trunk_refused},
    {"DeleteTrunk", soap_access::domain, replying_for<api_delete_trunk>, api_delete_trunk_refused},
    {"AddCredit", soap_access::database, replying_for<api_add_credit>, api_add_credit_refused},
    {"AgentLogin", soap_access::domain, replying_for<api_agent_login>, api_agent_login_refused},
    {"AgentLogout", soap_access::domain, replying_for<api_agent_logout>, api_agent_logout_refused},
    {"CountRegistrations", soap_access::domain, replying_for<api_count_registrations>, api_count_registrations_refused},
    {"CreateDomain", soap_access::domain, replying_for<api_create_domain>, api_create_domain_refused},
};

const soap_request* find_request(const str& name)
{
    for (const soap_request& r : soap_requests)
        if (r.run != nullptr && name.equals_nocase(r.name))
            return &r;
    return nullptr;
}

bool may_run(const soap_request& r, const soap_caller& caller)
{
    if (caller.trusted)
        return true;
    int level = caller.session.level;
    switch (r.access) {
    case soap_access::database:
        return level == level_system_admin;
    case soap_access::domain:
        return level == level_system_admin || level == level_domain_admin;
    case soap_access::account:
        return level >= level_system_admin && level < level_none;
    case soap_access::device:
        return true;
    }
    return false;
}

void run_request(const soap_caller& caller, const soap_element& element, soap_answer& answer)
{
    const soap_request* r = find_request(element.name);
    if (r == nullptr)
        return;
    if (may_run(*r, caller)) {
        r->run(caller, element.content, answer);
        return;
    }
    soap_log_refused(element.name, caller.session.level);
    answer.reply = r->refused();
    answer.status = 200;
    answer.reason = c_ok;
}

}  // namespace

bool soap_next_element(str& rest, soap_element& out)
{
    const char* b = rest.block_bytes();
    bus_element e;
    while (bus_next_element(b, rest.start, rest.end, e)) {
        str name = rest.slice_at(e.name_from, e.name_to);
        str content = rest.slice_at(e.content_from, e.content_to);
        rest = rest.slice_at(e.stop, rest.end);
        if (!name.empty()) {
            out.name = name;
            out.content = content;
            return true;
        }
    }
    rest = str();
    return false;
}

void soap_log_refused(const str& request, int level)
{
    if (log_enabled(9, 5))
        log_message(9, 5, str::format("SOAP: Request %s refused for access level %d", request, level), str::null);
}

str soap_text(const str& content)
{
    return xml_unescape(content);
}

str soap_reply(const char* name, const str& items)
{
    str body = str::format("<sns:%s>", name);
    body.append(items);
    body.append(str::format("</sns:%s>", name));
    return soap_envelope(body);
}

str soap_index_item(int index)
{
    return str::format("<Index>%d</Index>", index);
}

void soap_http_request(http_session& session, bool trusted, const str& body, int& status, str& reason, str& reply)
{
    expect_ctrl_run_mutex();
    if (log_enabled(9, 5))
        log_message(9, 5, "Receive SOAP request via HTTP interface", soap_text_for_log(body));
    xml_tag root(body, 1);
    if (!xml_local_name(root.name()).equals_nocase("Envelope")) {
        status = 500;
        reason = c_not_supported;
        reply = str();
        if (log_enabled(9, 5))
            log_message(9, 5, str::format("SOAP: Unrecognized type %s, expect envelope", root.name()), str::null);
        return;
    }
    soap_caller caller{session, trusted};
    soap_answer answer{status, reason, reply};
    str parts = root.content();
    soap_element part;
    while (soap_next_element(parts, part)) {
        if (!part.name.equals_nocase("Body"))
            continue;
        str requests = part.content;
        soap_element request;
        while (soap_next_element(requests, request))
            run_request(caller, request, answer);
    }
}

web_hook_table soap_entries()
{
    web_hook_table table = {};
    table.soap = soap_http_request;
    return table;
}
