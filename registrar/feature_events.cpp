// registrar/feature_events.cpp -- the feature event documents and their
// sending (see the header).
#include "registrar/feature_events.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "registrar/subscriber_notification.h"
#include "runtime/xml.h"
#include "runtime/mime_parts.h"

// Builds XML documents from an extension's stored do-not-disturb and forwarding columns and hands
// them to the subscriber notification. The flags of the caller choose which documents are made;
// their values are read afresh at each call, so a column must be stored before its event is sent.
// The number of documents then decides between a plain body and a multipart one.
static const str event_feature = "as-feature-event";
static const str type_feature = "application/x-as-feature-event+xml";
static const char* const csta_namespace = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
static const char* const xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

static const char* bool_word(bool value)
{
    return value ? "true" : "false";
}

str do_not_disturb_event(const str& device, bool on)
{
    return str::format("%s<DoNotDisturbEvent xmlns=\"%s\">\r\n<device>%s</device>\r\n"
                       "<doNotDisturbOn>%s</doNotDisturbOn>\r\n</DoNotDisturbEvent>\r\n",
                       xml_declaration, csta_namespace, xml_escape(device), bool_word(on));
}

// ring_count below 0: no ringCount line (only forwardNoAns has one).
str forwarding_event(const str& device, const char* type, const str& target, int ring_count)
{
    // The status is derived from the target: an empty one gives forwardStatus "false" and an empty
    // forwardTo. The type is inserted without escaping, so it must be a plain word such as the
    // constants passed below.
    str out = str::format("%s<ForwardingEvent xmlns=\"%s\">\r\n<device>%s</device>\r\n"
                          "<forwardingType>%s</forwardingType>\r\n<forwardStatus>%s</forwardStatus>\r\n"
                          "<forwardTo>%s</forwardTo>\r\n",
                          xml_declaration, csta_namespace, xml_escape(device), type, bool_word(!target.empty()),
                          xml_escape(target));
    // Zero is still written as a ringCount; only a negative count leaves the line out.
    if (ring_count >= 0)
        out += str::format("<ringCount>%d</ringCount>\r\n", ring_count);
    out += "</ForwardingEvent>\r\n";
    return out;
}

void send_feature_event(int account_id, bool dnd, bool cfa, bool cfb, bool cfn, int registration_row)
{
    if (!is_extension_account(account_id))
        return;
    str device = get_account_address(account_id);
    std::vector<str> parts;
    if (dnd)
        parts.push_back(do_not_disturb_event(device, get_extension_field(account_id, column::dnd) == "true"));
    if (cfa)
        parts.push_back(forwarding_event(device, "forwardImmediate", get_extension_field(account_id, column::cfa), -1));
    if (cfb)
        parts.push_back(forwarding_event(device, "forwardBusy", get_extension_field(account_id, column::cfb), -1));
    // Adding 2 before the integer division rounds to the nearest ring: 18 seconds give 20 / 5 = 4,
    // 17 give 19 / 5 = 3. A multiple of five, as a phone's own request stores it, comes back as
    // the same ring count.
    if (cfn) {
        // Rings of five seconds, to the nearest whole ring.
        int rings = (get_extension_field(account_id, column::cfn_timeout).to_int() + 2) / 5;
        parts.push_back(forwarding_event(device, "forwardNoAns", get_extension_field(account_id, column::cfn), rings));
    }
    if (parts.empty())
        return;
    if (parts.size() == 1) {
        notify_account_subscribers(account_id, registration_row, event_feature, type_feature, parts[0]);
        return;
    }
    // The same boundary must separate the parts and stand in the content type, or the receiver
    // cannot split the body.
    str boundary = make_mime_boundary();
    // Text before the first boundary is a preamble, which MIME readers ignore.
    str body = "This is a multi-part message in MIME format.\r\n\r\n";
    for (const str& part : parts) {
        append_mime_boundary(body, boundary);
        append_mime_part(body, type_feature, part, false);
    }
    append_mime_end(body, boundary);
    notify_account_subscribers(account_id, registration_row, event_feature,
                               str::format("multipart/mixed;boundary=\"%s\"", boundary), body);
}
