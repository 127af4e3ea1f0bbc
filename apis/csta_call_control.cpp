// apis/csta_call_control.cpp -- the CSTA call control requests (see the
// header).
#include "apis/csta_call_control.h"

#include <map>

#include "apis/csta_call_actions.h"
#include "apis/csta_frames.h"
#include "corebus/bus_envelope.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"

namespace {

// A party of a call as a request names it.
struct control_connection {
    str call_id;
    str device;
};

// The direct children of a request by lower-case local name: each as text,
// and each as a connection (its callID and deviceID children). A later
// element of a name wins.
struct control_parameters {
    std::map<str, str> texts;
    std::map<str, control_connection> connections;

    str text(const char* name) const
    {
        auto it = texts.find(str(name));
        return it == texts.end() ? str() : it->second;
    }
    control_connection connection(const char* name) const
    {
        auto it = connections.find(str(name));
        return it == connections.end() ? control_connection() : it->second;
    }
};

str control_local_name(const xml_tag& tag)
{
    return xml_local_name(tag.name()).to_lower();
}

control_connection read_connection(str content)
{
    control_connection out;
    while (!content.empty()) {
        str piece = xml_first_element(content);
        if (piece.empty())
            break;
        xml_tag child(piece, 0);
        str name = control_local_name(child);
        if (name == "callid")
            out.call_id = child.text();
        else if (name == "deviceid")
            out.device = child.text();
    }
    return out;
}

control_parameters read_control_parameters(str content)
{
    expect_ctrl_run_mutex();
    control_parameters out;
    while (!content.empty()) {
        str piece = xml_first_element(content);
        if (piece.empty())
            break;
        xml_tag tag(piece, 0);
        str name = control_local_name(tag);
        if (name.empty())
            continue;
        out.texts[name] = tag.text();
        out.connections[name] = read_connection(tag.content());
    }
    return out;
}

str control_error(const str& header, call_action_result result)
{
    return csta_error_reply_frame(header, call_action_error_text(result));
}

// A text from outside as the content of a reply element.
str control_escaped(const str& text)
{
    return xml_escape(xml_valid_chars(text));
}

// The reply naming the new call: its first leg's bus name (empty until the
// core names it) and the device as the request gave it.
str started_call_reply(const str& header, const char* element, const char* party, const str& call_id,
                       const str& device)
{
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<%s xmlns=\"%s\"><%s><callID>%s</callID><deviceID>%s</deviceID></%s></%s>\r\n",
                                  csta_declaration, element, csta_ed4_namespace, party, control_escaped(call_id),
                                  control_escaped(device), party, element));
}

// The account of the active connection's device and the legs of both
// connections, which must be that account's.
struct control_two_legs {
    call_action_result result;
    int active = 0;
    int held = 0;
};

control_two_legs find_two_legs(const control_parameters& p, int domain)
{
    control_two_legs out;
    control_connection active = p.connection("activecall");
    int account = 0;
    out.result = call_action_find_leg(active.device, active.call_id, domain, account, out.active);
    if (out.result != call_action_done)
        return out;
    out.held = call_action_account_leg(account, p.connection("heldcall").call_id);
    if (out.held == 0)
        out.result = call_action_invalid_call;
    return out;
}

typedef void (*leg_action)(int leg);

// The requests that act on the one leg of a connection.
str act_on_connection(const str& header, const str& content, int domain, const char* connection_name,
                      leg_action action, const char* reply)
{
    control_connection c = read_control_parameters(content).connection(connection_name);
    int account = 0, leg = 0;
    call_action_result result = call_action_find_leg(c.device, c.call_id, domain, account, leg);
    if (result != call_action_done)
        return control_error(header, result);
    action(leg);
    return csta_positive_reply_frame(header, reply);
}

// The requests on an active and a held call of one device: the action on
// the active leg, then the held one taken back.
str act_on_two_connections(const str& header, const str& content, int domain, leg_action on_active,
                           const char* reply)
{
    control_two_legs legs_of = find_two_legs(read_control_parameters(content), domain);
    if (legs_of.result != call_action_done)
        return control_error(header, legs_of.result);
    on_active(legs_of.active);
    call_action_retrieve(legs_of.held);
    return csta_positive_reply_frame(header, reply);
}

// The re-routing transfer of the connection's call to the destination;
// deflect: of a ringing leg, reported as a diversion.
str reroute_connection(const str& header, const str& content, int domain, const char* connection_name,
                       const char* destination_name, bool deflect, const char* reply)
{
    control_parameters p = read_control_parameters(content);
    control_connection c = p.connection(connection_name);
    int account = 0, leg = 0;
    call_action_result result = call_action_find_leg(c.device, c.call_id, domain, account, leg);
    str destination = p.text(destination_name), kept;
    if (result == call_action_done)
        result = deflect ? call_action_deflect(leg, account, destination)
                         : call_action_single_step_transfer(leg, account, destination, kept);
    if (result != call_action_done)
        return control_error(header, result);
    return csta_positive_reply_frame(header, reply);
}

void hold_or_take_back(int leg)
{
    if (call_action_is_holding(leg))
        call_action_retrieve(leg);
    else
        call_action_hold(leg);
}

}  // namespace

str csta_make_call(const str& header, const str& content, int domain)
{
    control_parameters p = read_control_parameters(content);
    str calling = p.text("callingdevice");
    int account = call_action_device_account(calling, domain);
    if (account == 0)
        return control_error(header, call_action_invalid_device);
    // Without a registered phone the start fails: there is nothing to ring.
    bool at_once = p.text("autooriginate").equals_nocase("doNotPrompt");
    str call_id;
    if (!call_action_start_call(account, p.text("calleddirectorynumber"), at_once, call_id))
        return csta_error_reply_frame(header, "invalidDeviceState");
    return started_call_reply(header, "MakeCallResponse", "callingDevice", call_id, calling);
}

str csta_answer_call(const str& header, const str& content, int domain)
{
    return act_on_connection(header, content, domain, "calltobeanswered", call_action_answer, "AnswerCallResponse");
}

str csta_clear_connection(const str& header, const str& content, int domain)
{
    return act_on_connection(header, content, domain, "connectiontobecleared", call_action_clear,
                             "ClearConnectionResponse");
}

str csta_hold_call(const str& header, const str& content, int domain)
{
    return act_on_connection(header, content, domain, "calltobeheld", hold_or_take_back, "HoldCallResponse");
}

str csta_retrieve_call(const str& header, const str& content, int domain)
{
    return act_on_connection(header, content, domain, "calltoberetrieved", call_action_retrieve,
                             "RetrieveCallResponse");
}

str csta_alternate_call(const str& header, const str& content, int domain)
{
    return act_on_two_connections(header, content, domain, call_action_hold, "AlternateCallResponse");
}

str csta_reconnect_call(const str& header, const str& content, int domain)
{
    return act_on_two_connections(header, content, domain, call_action_clear, "ReconnectCallResponse");
}

str csta_consultation_call(const str& header, const str& content, int domain)
{
    control_parameters p = read_control_parameters(content);
    control_connection existing = p.connection("existingcall");
    int account = 0, leg = 0;
    call_action_result result = call_action_find_leg(existing.device, existing.call_id, domain, account, leg);
    if (result != call_action_done)
        return control_error(header, result);
    call_action_hold(leg);
    str call_id;
    if (!call_action_start_call(account, p.text("consulteddevice"), true, call_id))
        return csta_error_reply_frame(header, "invalidDeviceState");
    return started_call_reply(header, "ConsultationCallResponse", "initiatedCall", call_id, existing.device);
}

str csta_transfer_call(const str& header, const str& content, int domain)
{
    control_two_legs legs_of = find_two_legs(read_control_parameters(content), domain);
    if (legs_of.result != call_action_done)
        return control_error(header, legs_of.result);
    // Joining a held call with a consultation is not offered: nothing changes.
    return csta_error_reply_frame(header, "serviceNotSupported");
}

str csta_single_step_transfer_call(const str& header, const str& content, int domain)
{
    return reroute_connection(header, content, domain, "activecall", "transferredto", false,
                              "SingleStepTransferCallResponse");
}

str csta_deflect_call(const str& header, const str& content, int domain)
{
    return reroute_connection(header, content, domain, "calltobediverted", "newdestination", true,
                              "DeflectCallResponse");
}

str csta_generate_digits(const str& header, const str&, int)
{
    return csta_error_reply_frame(header, "serviceNotSupported");
}

str csta_directed_pickup_call(const str& header, const str&, int)
{
    return csta_error_reply_frame(header, "serviceNotSupported");
}
