// apis/csta_call_events.cpp -- the call and device events of the CSTA monitors
// (see the header).
#include "apis/csta_call_events.h"

#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "apis/csta_feature_events.h"
#include "apis/csta_frames.h"
#include "apis/csta_monitors.h"
#include "apis/csta_sessions.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/xml.h"
#include "sip/name_addr.h"

// The feature events open their bodies with this same constant, so a change here alters the
// forwarding and do-not-disturb events as well as the call events.
const char* const csta_event_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

namespace {

// The event element around its children, the cross-reference id first.
str event_body(const char* name, int id, const str& children)
{
    // The name fills both the opening and the closing tag, so they match whichever event is built.
    // The children go in as they stand because they are markup already; the functions that build
    // them have to escape the texts inside.
    return str::format("%s<%s xmlns=\"%s\"><monitorCrossRefID>%d</monitorCrossRefID>%s</%s>", csta_event_declaration,
                       name, csta_ed4_namespace, id, children, name);
}

// A connection element: the call and the device.
str connection(const char* name, const csta_call_parties& p)
{
    // The deviceID is the monitored account's own address whichever side of the call it is on. The
    // calling and called parties travel in separate elements.
    return str::format("<%s><callID>%s</callID><deviceID>%s</deviceID></%s>", name, xml_escape(p.call_id),
                       xml_escape(p.device), name);
}

// An element holding one deviceIdentifier.
str identified(const char* name, const str& device)
{
    return str::format("<%s><deviceIdentifier>%s</deviceIdentifier></%s>", name, xml_escape(device), name);
}

// For children that hold plain text without a deviceIdentifier, such as localConnectionInfo and
// cause.
str text_element(const char* name, const str& text)
{
    return str::format("<%s>%s</%s>", name, xml_escape(text), name);
}

// Finished markup, so it is appended directly; passing it through text_element would escape its
// angle brackets.
const char* const not_known_redirection = "<lastRedirectionDevice><notKnown /></lastRedirectionDevice>";

}  // namespace

void csta_send_monitor_event(int cross_reference_id, const str& body)
{
    expect_ctrl_run_mutex();
    // Id 0 stands for "no monitor", as the callers' own checks of csta_find_monitor show.
    if (cross_reference_id == 0)
        return;
    str session = csta_monitor_session(cross_reference_id);
    // An event for a monitor without a session is dropped, not kept for later.
    if (!session.empty())
        csta_send_event(session, csta_frame(csta_event_invoke_id, body));
}

// The children of a ringing or answered leg: the connection, the device
// that rang or answered (the called party), both parties, an unknown
// redirection, the connection's state and the cause "normal".
static str reached_children(const char* connection_name, const char* device_name, const csta_call_parties& p,
                            const char* local_connection)
{
    // The device that rang or answered is p.called even when the monitored device is the caller.
    // If 100 is monitored and calls 200, the connection names 100 while the alertingDevice is 200;
    // if 200 is the monitored one, both name 200.
    str children = connection(connection_name, p);
    children.append(identified(device_name, p.called));
    children.append(identified("callingDevice", p.calling));
    children.append(identified("calledDevice", p.called));
    children.append(not_known_redirection);
    children.append(text_element("localConnectionInfo", local_connection));
    children.append(text_element("cause", "normal"));
    return children;
}

// The local connection state tells the two uses apart: "alerting" when the monitored device itself
// rings, "connected" when it is the caller hearing the other side ring.
str csta_delivered_body(int id, const csta_call_parties& p, const char* local_connection)
{
    return event_body("DeliveredEvent", id, reached_children("connection", "alertingDevice", p, local_connection));
}

str csta_established_body(int id, const csta_call_parties& p)
{
    return event_body("EstablishedEvent", id,
                      reached_children("establishedConnection", "answeringDevice", p, "connected"));
}

str csta_originated_body(int id, const csta_call_parties& p)
{
    str children = connection("originatedConnection", p);
    children.append(identified("callingDevice", p.calling));
    children.append(identified("calledDevice", p.called));
    children.append(text_element("localConnectionInfo", "connected"));
    children.append(text_element("cause", "normal"));
    return event_body("OriginatedEvent", id, children);
}

str csta_service_initiated_body(int id, const csta_call_parties& p)
{
    // Only the initiating device is named here; the called party first appears in the originated
    // event that csta_notify_leg_state sends next.
    str children = connection("initiatedConnection", p);
    children.append(identified("initiatingDevice", p.calling));
    children.append(text_element("localConnectionInfo", "initiated"));
    children.append(text_element("cause", "normal"));
    return event_body("ServiceInitiatedEvent", id, children);
}

str csta_connection_cleared_body(int id, const csta_call_parties& p)
{
    str children = connection("droppedConnection", p);
    children.append(identified("releasingDevice", p.device));
    // The word "null" is the CSTA name for a connection that no longer exists, not a missing
    // value.
    children.append(text_element("localConnectionInfo", "null"));
    children.append(text_element("cause", "normalClearing"));
    return event_body("ConnectionClearedEvent", id, children);
}

str csta_diverted_body(int id, const csta_call_parties& p, const str& new_destination, const str& cause)
{
    // The diverting device is the monitored one, which leaves the call; the new destination comes
    // from the leg's redirect column and is escaped like the other texts.
    str children = connection("connection", p);
    children.append(identified("divertingDevice", p.device));
    children.append(identified("newDestination", new_destination));
    children.append("<lastRedirectionDevice><numberDialed /></lastRedirectionDevice>");
    children.append(text_element("localConnectionInfo", "null"));
    children.append(text_element("cause", cause));
    return event_body("DivertedEvent", id, children);
}

str csta_held_body(int id, const csta_call_parties& p)
{
    str children = connection("heldConnection", p);
    children.append(identified("holdingDevice", p.device));
    // The cause is the same for each hold, and this body carries no localConnectionInfo, unlike
    // the other call events.
    children.append(text_element("cause", "consultation"));
    return event_body("HeldEvent", id, children);
}

str csta_service_body(int id, const str& device, bool in_service)
{
    return event_body(in_service ? "BackInServiceEvent" : "OutOfServiceEvent", id, identified("device", device));
}

str csta_party_text(const str& name_addr_text)
{
    name_addr party(name_addr_text);
    str host = party.uri().host();
    str user = party.uri().user();
    // A party without a host skips the domain lookup and takes the same path as one whose host is
    // not found: domain 0 and the bare number.
    int domain = host.empty() ? 0 : find_domain(host);
    if (domain == 0)
        return format_number_for_display(0, user);
    return str::format("%s@%s", format_number_for_display(domain, user), host);
}

// Turns one leg state into zero to three events. The leg leads to its extension, the extension to
// its address, and the address to the monitor; a gap anywhere ends the work quietly. A state not
// listed in the chain below sends nothing.
void csta_notify_leg_state(int leg_id, const str&, const str& state, const str& reason)
{
    expect_ctrl_run_mutex();
    if (leg_id == 0 || !legs.has_row(leg_id))
        return;
    int extension = legs.get(leg_id, column::ext).to_int();
    if (extension == 0)
        return;
    // The monitor is looked up before the parties are read and formatted, so a leg of an
    // unmonitored device costs little.
    csta_call_parties p;
    p.device = get_account_address(extension);
    int id = csta_find_monitor(p.device);
    if (id == 0)
        return;
    p.calling = csta_party_text(legs.get(leg_id, column::from));
    p.called = csta_party_text(legs.get(leg_id, column::to));
    p.call_id = legs.get(leg_id, column::id);
    // Used in the log line only; the events do not depend on the direction, which already shows in
    // the state.
    str inbound = legs.get(leg_id, column::inbound) == "true" ? "true" : "false";
    str now = state.empty() ? legs.get(leg_id, column::state) : state;
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("CSTA: leg=%d, device=%s, inbound=%s, Calling=%s, Called=%s, State=%s, "
                                      "call id = %s", leg_id, p.device, inbound, p.calling, p.called, now, p.call_id),
                    str::null);
    if (now == "alerting") {
        csta_send_monitor_event(id, csta_delivered_body(id, p, "alerting"));
    } else if (now == "ringback") {
        // An outgoing leg is first reported when the far end rings, so its whole beginning is sent
        // at once and in call order: initiated, originated, delivered. A monitor reading them in
        // sequence sees the call grow step by step.
        csta_send_monitor_event(id, csta_service_initiated_body(id, p));
        csta_send_monitor_event(id, csta_originated_body(id, p));
        csta_send_monitor_event(id, csta_delivered_body(id, p, "connected"));
    } else if (now == "connected") {
        csta_send_monitor_event(id, csta_established_body(id, p));
    } else if (now == "terminated" || now == "idle") {
        // A leg ends with exactly one event, either diverted or cleared. For a diverted one the
        // reason text "redirected" is also sent as the cause.
        if (reason == "redirected")
            csta_send_monitor_event(id, csta_diverted_body(id, p, legs.get(leg_id, column::redirect), reason));
        else
            csta_send_monitor_event(id, csta_connection_cleared_body(id, p));
    } else if (now == "onhold" || now == "holding") {
        csta_send_monitor_event(id, csta_held_body(id, p));
    }
}

csta_event_hooks csta_event_entries()
{
    return csta_event_hooks{csta_notify_leg_state, csta_notify_feature};
}
