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
    std::map<str, str> parameters;
    str device;
    int account = 0;
};

feature_request read_request(const str& content, int domain)
{
    expect_ctrl_run_mutex();
    feature_request r;
    csta_read_parameters(content, r.parameters);
    r.device = csta_parameter(r.parameters, "device");
    int account = find_account_by_address(r.device, false);
    // Only an extension has these columns; another domain's is not there.
    if (account != 0 && is_extension_account(account) && (domain == 0 || get_account_domain(account) == domain))
        r.account = account;
    return r;
}

// A reply in the older namespace holding the inner text.
str ed3_reply(const str& header, const char* element, const str& inner)
{
    return csta_frame(csta_invoke_id(header), str::format("%s<%s xmlns=\"%s\">%s</%s>", csta_declaration, element,
                                                          csta_ed3_namespace, inner, element));
}

str list_item(const char* type, const str& destination, int rings)
{
    str item = str::format("<forwardListItem><forwardingType>%s</forwardingType><forwardStatus>true</forwardStatus>"
                           "<forwardDN>%s</forwardDN>", type, xml_escape(destination));
    if (rings != 0)
        item.append(str::format("<ringCount>%d</ringCount>", rings));
    item.append("</forwardListItem>");
    return item;
}

// Six seconds a ring; a count beyond any sensible time is held at the
// largest the column's number can take.
int ring_seconds(const str& count)
{
    long long seconds = 6LL * count.to_int();
    if (seconds > 2147483646LL)
        return 2147483646;
    return seconds < -2147483646LL ? -2147483646 : (int)seconds;
}

void log_invalid(const char* pattern, const str& device)
{
    if (log_enabled(3, 5))
        log_message(3, 5, str::format(pattern, device), str::null);
}

}  // namespace

str csta_get_forwarding(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    str all = get_extension_field(r.account, column::cfa);
    str redirection = get_extension_field(r.account, column::cfr);
    str busy = get_extension_field(r.account, column::cfb);
    str no_answer = get_extension_field(r.account, column::cfn);
    str items;
    if (!all.empty() || !redirection.empty()) {
        // Forwarding everything hides the other two.
        items = list_item("forwardImmediate", redirection.empty() ? all : redirection, 0);
    } else {
        if (!busy.empty())
            items.append(list_item("forwardBusy", busy, 0));
        if (!no_answer.empty())
            items.append(list_item("forwardNoAns", no_answer,
                                   csta_ring_count(get_extension_field(r.account, column::cfn_timeout))));
    }
    if (items.empty())
        items = "<forwardListItem><forwardStatus>false</forwardStatus></forwardListItem>";
    return ed3_reply(header, "GetForwardingResponse", str::format("<forwardingList>%s</forwardingList>", items));
}

str csta_set_forwarding(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    str type = csta_parameter(r.parameters, "forwardingtype");
    bool activate = csta_parameter(r.parameters, "activateforward") == "true";
    str destination = activate ? csta_parameter(r.parameters, "forwarddn") : str();
    if (type == "forwardImmediate") {
        set_extension_field(r.account, column::cfa, destination);
    } else if (type == "forwardBusy") {
        set_extension_field(r.account, column::cfb, destination);
    } else if (type == "forwardNoAns") {
        set_extension_field(r.account, column::cfn, destination);
        if (activate)
            set_extension_field(r.account, column::cfn_timeout,
                                str(ring_seconds(csta_parameter(r.parameters, "ringcount")), 0));
    } else {
        return csta_error_reply_frame(header, "invalidForwardingType");
    }
    return csta_positive_reply_frame(header, "SetForwardingResponse");
}

str csta_get_dnd(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    bool on = get_extension_field(r.account, column::dnd) == "true";
    return ed3_reply(header, "GetDoNotDisturbResponse",
                     str::format("<doNotDisturbOn>%s</doNotDisturbOn>", on ? "true" : "false"));
}

str csta_set_dnd(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0) {
        log_invalid("csta_set_dnd: invalid device id %s", r.device);
        return csta_error_reply_frame(header, "invalidDeviceID");
    }
    // Stored as sent: only the exact text "true" switches it on.
    set_extension_field(r.account, column::dnd, csta_parameter(r.parameters, "donotdisturbon"));
    return csta_positive_reply_frame(header, "SetDoNotDisturbResponse");
}

str csta_get_mwi(const str& header, const str& content, int domain)
{
    feature_request r = read_request(content, domain);
    if (r.account == 0)
        return csta_error_reply_frame(header, "invalidDeviceID");
    str indicator = get_extension_field(r.account, column::vm_indicator);
    int slash = indicator.find("/");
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
    if (off && !get_extension_field(r.account, column::vm_indicator).empty())
        set_extension_field(r.account, column::vm_indicator, str());
    else
        send_mwi(r.account, 0);
    return csta_positive_reply_frame(header, "SetMessageWaitingIndicatorResponse");
}
