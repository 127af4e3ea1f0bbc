// apis/csta_feature_requests.cpp -- forwarding, do-not-disturb and message
// waiting over CSTA (see the header).
#include "apis/csta_feature_requests.h"

#include <map>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/extension_fields.h"
#include "apis/csta_feature_events.h"
#include "apis/csta_frames.h"
#include "db/column_names.h"
#include "registrar/message_waiting.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/xml.h"

namespace {

// The request's parameters and the extension its device names (0: none).
struct feature_request {
    // csta_read_parameters fills this map, and the lookups in this code ask for lower-case names
    // such as "forwardingtype"; a new parameter has to be asked for the same way.
    std::map<str, str> parameters;
    str device;
    int account = 0;
};

// Common start of the six request handlers. It does not fail by itself: an unusable device leaves
// the account at 0, which each handler has to test before touching a column. The device text is
// kept for the log.
feature_request read_request(const str& content, int domain)
{
    expect_ctrl_run_mutex();
    feature_request r;
    csta_read_parameters(content, r.parameters);
    r.device = csta_parameter(r.parameters, "device");
    r.account = csta_feature_account(r.device, domain);
    return r;
}

// A reply in the older namespace holding the inner text.
str ed3_reply(const str& header, const char* element, const str& inner)
{
    // The inner text is inserted as markup, so whatever comes from a column has to be escaped
    // beforehand, as list_item does with the destination.
    return csta_frame(csta_invoke_id(header), str::format("%s<%s xmlns=\"%s\">%s</%s>", csta_declaration, element,
                                                          csta_ed3_namespace, inner, element));
}

str list_item(const csta_forward_item& f)
{
    // The status is fixed at "true" because csta_forwarding_list returns only forwardings that are
    // set; the state "none" is written by csta_get_forwarding.
    str item = str::format("<forwardListItem><forwardingType>%s</forwardingType><forwardStatus>true</forwardStatus>"
                           "<forwardDN>%s</forwardDN>", f.type, xml_escape(f.destination));
    // A count of 0 means the type has none, as with immediate and busy forwarding.
    if (f.rings != 0)
        item.append(str::format("<ringCount>%d</ringCount>", f.rings));
    item.append("</forwardListItem>");
    return item;
}

// Six seconds a ring; a count beyond any sensible time is held at the
// largest the column's number can take.
int ring_seconds(const str& count)
{
    // The factor 6LL makes the product 64 bits wide, so it cannot overflow before the tests. A
    // count of 400000000 gives 2400000000, beyond the int range, and is held at 2147483646; a
    // count of 4 simply gives 24.
    long long seconds = 6LL * count.to_int();
    if (seconds > 2147483646LL)
        return 2147483646;
    return seconds < -2147483646LL ? -2147483646 : (int)seconds;
}

void log_invalid(const char* pattern, const str& device)
{
    // The pattern must have exactly one %s, which takes the device.
    if (log_enabled(3, 5))
        log_message(3, 5, str::format(pattern, device), str::null);
}

}  // namespace

int csta_feature_account(const str& device, int domain)
{
    expect_ctrl_run_mutex();
    // Every feature request passes through this check, so the handlers below need no test of their
    // own for the account's kind or domain.
    int account = find_account_by_address(device, false);
    // Only an extension has these columns; another domain's is not there.
    if (account != 0 && is_extension_account(account) && (domain == 0 || get_account_domain(account) == domain))
        return account;
    return 0;
}

// Returns the active forwardings, so an empty list means that nothing is forwarded. At most two
// items come back, busy before no-answer, or a single immediate one.
std::vector<csta_forward_item> csta_forwarding_list(int account)
{
    std::vector<csta_forward_item> items;
    // Two columns can cause immediate forwarding. When both are set, cfr is the one reported,
    // although csta_store_forwarding writes only cfa.
    str all = get_extension_field(account, column::cfa);
    str redirection = get_extension_field(account, column::cfr);
    if (!all.empty() || !redirection.empty()) {
        // Forwarding everything hides the other two.
        items.push_back(csta_forward_item{"forwardImmediate", redirection.empty() ? all : redirection, 0});
        return items;
    }
    str busy = get_extension_field(account, column::cfb);
    if (!busy.empty())
        items.push_back(csta_forward_item{"forwardBusy", busy, 0});
    str no_answer = get_extension_field(account, column::cfn);
    if (!no_answer.empty())
        items.push_back(csta_forward_item{"forwardNoAns", no_answer,
                                          csta_ring_count(get_extension_field(account, column::cfn_timeout))});
    return items;
}

// Returns false only for an unknown type, and then nothing has been stored, so the caller can
// answer with an error without undoing anything.
bool csta_store_forwarding(int account, const str& type, bool activate, const str& destination,
                           const str& ring_count)
{
    // Switching off stores an empty destination whatever number the request carried, because an
    // empty column is what marks a forwarding as off.
    str stored = activate ? destination : str();
    if (type == "forwardImmediate") {
        set_extension_field(account, column::cfa, stored);
    } else if (type == "forwardBusy") {
        set_extension_field(account, column::cfb, stored);
    } else if (type == "forwardNoAns") {
        set_extension_field(account, column::cfn, stored);
        // The time is written only when switching on, so switching off leaves the last one in
        // place.
        if (activate)
            set_extension_field(account, column::cfn_timeout, str(ring_seconds(ring_count), 0));
    } else {
        return false;
    }
    return true;
}

bool csta_dnd_on(int account)
{
    // Any text other than "true", the empty one included, reads as off. This matches
    // csta_store_dnd, which keeps the text it is given without checking it.
    return get_extension_field(account, column::dnd) == "true";
}

void csta_store_dnd(int account, const str& value)
{
    set_extension_field(account, column::dnd, value);
}

str csta_get_forwarding(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    str items;
    for (const csta_forward_item& f : csta_forwarding_list(r.account))
        items.append(list_item(f));
    // The reply always holds at least one item; without any forwarding it is a single one with
    // status "false" and neither type nor number.
    if (items.empty())
        items = "<forwardListItem><forwardStatus>false</forwardStatus></forwardListItem>";
    return ed3_reply(header, "GetForwardingResponse", str::format("<forwardingList>%s</forwardingList>", items));
}

str csta_set_forwarding(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    // Only the text "true" activates. Anything else, including a parameter that was not sent,
    // clears the forwarding of the given type.
    if (!csta_store_forwarding(r.account, csta_parameter(r.parameters, "forwardingtype"),
                               csta_parameter(r.parameters, "activateforward") == "true",
                               csta_parameter(r.parameters, "forwarddn"), csta_parameter(r.parameters, "ringcount")))
        return csta_error_reply_frame(header, "invalidForwardingType");
    return csta_positive_reply_frame(header, "SetForwardingResponse");
}

str csta_get_dnd(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    // The answer is rebuilt from the test and not copied from the column, so it is "true" or
    // "false" even when another text is stored.
    return ed3_reply(header, "GetDoNotDisturbResponse",
                     str::format("<doNotDisturbOn>%s</doNotDisturbOn>", csta_dnd_on(r.account) ? "true" : "false"));
}

str csta_set_dnd(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0) {
        log_invalid("csta_set_dnd: invalid device id %s", r.device);
        return csta_error_reply_frame(header, "invalidDeviceID");
    }
    // Stored as sent: only the exact text "true" switches it on.
    csta_store_dnd(r.account, csta_parameter(r.parameters, "donotdisturbon"));
    return csta_positive_reply_frame(header, "SetDoNotDisturbResponse");
}

str csta_get_mwi(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    str indicator = get_extension_field(r.account, column::vm_indicator);
    int slash = indicator.find("/");
    // Only the number before the slash counts: "2/5" gives 2 and reads as waiting, "0/5" gives 0
    // and does not. Without a slash the whole text is taken as the number.
    bool waiting = (slash >= 0 ? indicator.left(slash) : indicator).to_int() != 0;
    return ed3_reply(header, "GetMessageWaitingIndicatorResponse",
                     str::format("<messageWaitingOn>%s</messageWaitingOn>", waiting ? "true" : "false"));
}

str csta_set_mwi(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0) {
        log_invalid("csta_set_mwi: invalid device id %s", r.device);
        return csta_error_reply_frame(header, "invalidDeviceID");
    }
    // Emptying a set indicator tells the phones itself; otherwise they are
    // told the state again here, so they hear it once either way.
    bool off = csta_parameter(r.parameters, "messagewaitingon") == "false";
    // The test for a filled indicator matters: emptying one that is already empty is left to
    // send_mwi, so that the phones are still told.
    if (off && !get_extension_field(r.account, column::vm_indicator).empty())
        set_extension_field(r.account, column::vm_indicator, str());
    else
        send_mwi(r.account, 0);
    return csta_positive_reply_frame(header, "SetMessageWaitingIndicatorResponse");
}
