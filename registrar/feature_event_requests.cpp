// registrar/feature_event_requests.cpp -- a phone's feature requests (see the header).
#include "registrar/feature_event_requests.h"

#include <map>

#include "accounts/extension_fields.h"
#include "corebus/bus_envelope.h"
#include "db/column_names.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"
#include "accounts/acd_agent_hooks.h"

namespace {

// Turns the XML body of one phone request into changes of the extension's columns or of its agent
// login. The body is first read completely into a single record: a flag for each kind of request
// found, and one map of child texts shared by all of them. Only then is one kind acted on, so the
// order of elements in the body does not decide which request wins.
struct feature_request {
    bool forwarding = false;
    bool dnd = false;
    bool agent = false;
    std::map<str, str> values;   // child name, lower-cased -> its text

    str value(const char* name) const
    {
        auto it = values.find(str(name).to_lower());
        return it == values.end() ? str() : it->second;
    }
};

// The children of one request element; a later value of a name replaces an
// earlier one, also one of an earlier request element.
void read_children(const xml_tag& element, feature_request& out)
{
    // The walk consumes this copy element by element; the break on an empty result is what ends it
    // when text without a further element remains.
    str rest = element.content();
    while (!rest.empty()) {
        str text = xml_next_element(rest);
        if (text.empty())
            break;
        xml_tag child(text, 0);
        str name = xml_local_name(child.name()).to_lower();
        if (!name.empty())
            out.values[name] = child.text();
    }
}

// Each complete top-level element of the body; declarations and comments
// before one are skipped, an incomplete one ends the walk.
void read_request(const str& body, feature_request& out)
{
    str rest = body;
    for (;;) {
        str text = xml_first_element(rest);
        if (text.empty())
            return;
        xml_tag element(text, 1);
        str name = xml_local_name(element.name());
        if (name.equals_nocase("SetForwarding"))
            out.forwarding = true;
        else if (name.equals_nocase("SetDoNotDisturb"))
            out.dnd = true;
        else if (name.equals_nocase("SetAgentState"))
            out.agent = true;
        else
            continue;
        // Reached only for the three known elements, so the children of an unknown one never enter
        // the shared map.
        read_children(element, out);
    }
}

void apply_forwarding(int account_id, const feature_request& r)
{
    str type = r.value("forwardingType");
    const char* column = nullptr;
    if (type.equals_nocase("forwardImmediate"))
        column = "cfa";
    else if (type.equals_nocase("forwardBusy"))
        column = "cfb";
    else if (type.equals_nocase("forwardNoAns"))
        column = "cfn";
    // An unknown or absent forwarding type leaves every column as it was.
    if (!column)
        return;
    // Anything but "true", also a missing element, switches the forwarding off by storing an empty
    // target.
    bool on = r.value("activateForward").equals_nocase("true");
    set_extension_field(account_id, column, on ? r.value("forwardDN") : str());
    str rings = r.value("ringCount");
    // The phone counts rings while the column holds seconds at five per ring: ringCount 4 is
    // stored as "20". Switching off leaves the timeout untouched.
    if (on && type.equals_nocase("forwardNoAns") && !rings.empty())
        set_extension_field(account_id, "cfn_timeout", str(rings.to_int() * 5, 0));
}

}  // namespace

void apply_feature_event_request(int account_id, const str& body)
{
    expect_ctrl_run_mutex();
    feature_request r;
    read_request(body, r);
    if (r.forwarding) {
        apply_forwarding(account_id, r);
    } else if (r.dnd) {
        // A request without doNotDisturbOn is stored as "false".
        set_extension_field(account_id, column::dnd, r.value("doNotDisturbOn").equals_nocase("true") ? "true" : "false");
    } else if (r.agent) {
        str state = r.value("requestedAgentState");
        if (state.equals_nocase("loggedOn"))
            hooked_acd_agent_login_all(account_id);
        else if (state.equals_nocase("loggedOff"))
            hooked_acd_agent_logout_all(account_id);
    }
}
