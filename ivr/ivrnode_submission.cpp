// ivr/ivrnode_submission.cpp -- how an IVR node hands a result on: routed as
// a number, run as a local action list, or posted as IVRInput to the node's
// outside application, whose IVROutput answer comes back to
// ivrnode_web_callback (see the header).
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/soap_requests.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/ivrnode.h"
#include "ivr/ivrnode_texts.h"
#include "net/http_client.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/sip_uri.h"

static const str ivrnode_soap_headers = "SOAPAction: IvrInput\r\nContent-Type: text/xml\r\n";

// A line of category 3, level 3: an action that cannot act, a dropped answer.
static void ivrnode_log(const str& text)
{
    if (log_enabled(3, 3))
        log_message(3, 3, text, str::null);
}

void ivrnode::submit_input(const str& result, bool ask)
{
    str target = ask ? node_cell(column::soap_uri) : str();
    if (target.empty()) {
        if (result.empty())
            hangup_busy();
        else
            route_to(result);
    } else if (is_ivrnode_action_list(target)) {
        run_actions(target, result);
    } else {
        post_input(target, result);
    }
}

void ivrnode::hangup_busy()
{
    if (call == 0 || !cobjs.has_row(call))
        return;
    hangup_call(call, 486, c_busy);
}

// The call goes to the destination's script; the node writes nothing more.
void ivrnode::route_to(const str& destination)
{
    if (call == 0 || !cobjs.has_row(call))
        return;
    int handed = hand_over();
    set_call_segment(handed, str());
    str uri = make_destination_uri(destination, get_account_domain(node_id));
    route_call(node_id, handed, sip_uri(uri), str());
}

void ivrnode::post_input(const str& target, const str& result)
{
    str body = soap_ivr_input(call_id, result, cobjs.get(call, column::from), cobjs.get(call, column::to),
                              legs.get(leg, column::source));
    str scheme, host, path;
    parse_http_url(target, scheme, host, path);
    // The node's account goes along, so that an answer that comes after the
    // call left the node is known as such.
    http_client_request(str::format("%d %d", call, node_id), scheme, host, path, c_post, body,
                        ivrnode_soap_headers, ivrnode_web_callback);
}

void ivrnode::run_actions(const str& target, const str& result)
{
    int domain = get_account_domain(node_id);
    int user = result.empty() ? 0 : find_account(domain, result, false);
    for (const ivrnode_action& action : parse_ivrnode_actions(target)) {
        const str& name = action.name;
        auto at = [&](const char* key) {
            auto found = action.parameters.find(key);
            return found == action.parameters.end() ? str() : found->second;
        };
        bool touches_call = name == "cmc" || name == "goto" || name == "bye";
        if (touches_call && call == 0) {
            // A "goto" gave the call to another script: nothing here may act
            // on it any more.
            ivrnode_log(str::format("IVR Node: Skipped %s after goto", name));
        } else if (name == "dialplan") {
            str plan = at("plan");
            int row = dial_plan.find_row_2(column::name, plan, column::domain, str(domain, 0));
            if (user == 0) {
                ivrnode_log(str::format("IVR Node: User %s not found", result));
            } else if (row == 0) {
                ivrnode_log(str::format("IVR Node: Dial plan %s not found", plan));
            } else {
                users.set(user, column::dial_plan, str(row, 0), true, true);
                if (log_enabled(3, 8))
                    log_message(3, 8, str::format("IVR Node: Set dial plan for u %s to %s", result, plan), str::null);
            }
        } else if (name == "set") {
            str column_name = at("name");
            if (user == 0)
                ivrnode_log(str::format("IVR Node: User %s not found", result));
            else if (column_name.empty())
                ivrnode_log("IVR Node: Parameter not set");
            else if (!is_extension_account(user))
                // The cell is that of the extensions row the account's id
                // names: for another type it would be some extension's.
                ivrnode_log(str::format("IVR Node: User %s is not an extension", result));
            else
                set_extension_field(user, column_name, at("value"));
        } else if (name == "cmc") {
            if (user == 0)
                ivrnode_log(str::format("IVR Node: User %s not found", result));
            else
                set_call_cmc(call, at("value"));
        } else if (name == "goto") {
            str destination = at("dest");
            if (destination.empty())
                ivrnode_log("IVR Node: Destination missing for goto");
            else
                route_to(destination);
        } else if (name == "bye") {
            hangup_busy();
        } else {
            ivrnode_log(str::format("IVR Node: Unknown action %s", name));
        }
    }
}

void ivrnode_web_callback(const str& ident, const str& host, const str& path, int code, const str& body,
                          const str& /*content_type*/)
{
    int call_object = ident.field(0, ' ').to_int();
    int node = ident.field(1, ' ').to_int();
    if (call_object <= 0 || !cobjs.has_row(call_object))
        return;
    if (cobjs.get(call_object, column::type) != c_type_ivrnode || cobjs.get(call_object, column::iu).to_int() != node) {
        ivrnode_log(str::format("IVR Node: Dropped the answer for call %d: node %d no longer runs it", call_object,
                                node));
        return;
    }
    if (code >= 200 && code <= 299) {
        str destination = ivr_output_destination(body);
        if (log_enabled(9, 8))
            log_message(9, 8, str::format("Received response code %d with destination %s", code, destination),
                        str::null);
        ivrnode(call_object, 0).submit_input(destination, false);
        return;
    }
    // The caller waited in silence for this answer: the failure is worth a
    // line at the usual log level, with its reason.
    if (log_enabled(3, 4))
        log_message(3, 4,
                    str::format("IVR Node: POST of the input of call %d to %s%s failed: %s", call_object, host, path,
                                code == 0 ? str("no answer (connection refused, closed or timed out)")
                                          : str::format("HTTP status %d", code)),
                    str::null);
    ivrnode(call_object, 0).submit_input(str(), false);
    ivrnode_log(str::format("IVR Node: Received http code %d", code));
}
