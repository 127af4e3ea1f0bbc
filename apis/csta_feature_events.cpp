// apis/csta_feature_events.cpp -- forwarding, do-not-disturb and service
// events of the CSTA monitors (see the header).
#include "apis/csta_feature_events.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "apis/csta_call_events.h"
#include "apis/csta_frames.h"
#include "apis/csta_monitors.h"
#include "db/column_names.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/xml.h"

// The division drops the remainder: 20 seconds give 20 / 6 = 3, plus one is 4 rings; 17 give 3 and
// 18 already 4. A time of 0 still counts as one ring, so a non-negative time never reports 0.
int csta_ring_count(const str& seconds)
{
    return seconds.to_int() / 6 + 1;
}

static str forwarding_body(int id, const str& device, const char* type, bool on, const str& to, bool ring_count,
                           int rings)
{
    // The element is left open here so that ringCount can be added behind forwardTo before the
    // closing tag.
    str body = str::format("%s<ForwardingEvent xmlns=\"%s\"><monitorCrossRefID>%d</monitorCrossRefID><device>"
                           "<deviceIdentifier>%s</deviceIdentifier></device><forwardingType>%s</forwardingType>"
                           "<forwardStatus>%s</forwardStatus><forwardTo>%s</forwardTo>",
                           csta_event_declaration, csta_ed4_namespace, id, xml_escape(device), type,
                           on ? "true" : "false", xml_escape(to));
    // Only no-answer forwarding asks for the count; the other two types pass false and a 0 that is
    // not read.
    if (ring_count)
        body.append(str::format("<ringCount>%d</ringCount>", rings));
    body.append("</ForwardingEvent>");
    return body;
}

// The device address stands directly in the device element, without the deviceIdentifier that the
// forwarding event puts around it.
static str dnd_body(int id, const str& device, const str& value)
{
    return str::format("%s<DoNotDisturbEvent xmlns=\"%s\"><monitorCrossRefID>%d</monitorCrossRefID><device>%s"
                       "</device><doNotDisturbOn>%s</doNotDisturbOn></DoNotDisturbEvent>",
                       csta_event_declaration, csta_ed4_namespace, id, xml_escape(device), xml_escape(value));
}

void csta_notify_feature(int account_id, const str& column, const str& value)
{
    expect_ctrl_run_mutex();
    str device = get_account_address(account_id);
    // Looked up first, so a change on an unmonitored account ends here without a log line or an
    // event.
    int id = csta_find_monitor(device);
    if (id == 0)
        return;
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("CSTA: notifying the %s=%s for %s", column, value.empty() ? str("empty") : value,
                                      device), str::null);
    // For the forwarding columns the value is the destination, so an empty one means switched off;
    // dnd and REGISTER do not use this flag.
    bool on = !value.empty();
    if (column == "dnd") {
        csta_send_monitor_event(id, dnd_body(id, device, value));
    } else if (column == "cfa") {
        csta_send_monitor_event(id, forwarding_body(id, device, "forwardImmediate", on, value, false, 0));
    } else if (column == "cfb") {
        csta_send_monitor_event(id, forwarding_body(id, device, "forwardBusy", on, value, false, 0));
    } else if (column == "cfn") {
        // The new value is the destination, so the time is read from the extension. The parameter
        // named column does not get in the way: before "::" the language looks only for namespaces
        // and types.
        int rings = csta_ring_count(get_extension_field(account_id, column::cfn_timeout));
        csta_send_monitor_event(id, forwarding_body(id, device, "forwardNoAns", on, value, true, rings));
    } else if (column == "cfn_timeout") {
        // Here the roles are swapped: the new value is the time and the destination is read.
        // Without a destination no-answer forwarding is off, and a new time alone is no event.
        str destination = get_extension_field(account_id, column::cfn);
        if (!destination.empty())
            csta_send_monitor_event(id, forwarding_body(id, device, "forwardNoAns", true, destination, true,
                                                        csta_ring_count(value)));
    } else if (column == "REGISTER") {
        csta_send_monitor_event(id, csta_service_body(id, device, value == "true"));
    }
}
