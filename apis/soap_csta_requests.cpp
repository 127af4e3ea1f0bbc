// apis/soap_csta_requests.cpp -- the CSTA requests inside SOAP (see the
// header).
#include "apis/soap_csta_requests.h"

#include <map>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "apis/csta_call_actions.h"
#include "apis/csta_feature_requests.h"
#include "apis/csta_frames.h"
#include "apis/soap_request_scope.h"
#include "corebus/bus_envelope.h"
#include "db/call_tables.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"
#include "starcodes/click_to_dial.h"

namespace {

const char* const soap_internal_error = "Internal Server Error";

str csta_soap_envelope(const str& element)
{
    return str::format("%s<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"%s\" xmlns:csta=\"%s\"><SOAP-ENV:Body>%s"
                       "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n",
                       csta_declaration, bus_envelope_namespace, csta_ed4_namespace, element);
}

void csta_soap_respond(soap_answer& answer, const str& element)
{
    answer.status = 200;
    answer.reason = c_ok;
    answer.reply = csta_soap_envelope(element);
}

// "<csta:NAME></csta:NAME>".
void csta_soap_respond_empty(soap_answer& answer, const char* name)
{
    csta_soap_respond(answer, str::format("<csta:%s></csta:%s>", name, name));
}

void csta_soap_fault(soap_answer& answer, const char* reason, const char* error)
{
    answer.status = 500;
    answer.reason = reason;
    answer.reply = csta_soap_envelope(str::format(
        "<SOAP-ENV:Fault><SOAP-ENV:faultcode>Client</SOAP-ENV:faultcode><SOAP-ENV:faultstring>CSTA Error"
        "</SOAP-ENV:faultstring><SOAP-ENV:detail><csta:CSTAErrorCode xmlns:csta=\"%s\"><csta:operation>%s"
        "</csta:operation></csta:CSTAErrorCode></SOAP-ENV:detail></SOAP-ENV:Fault>",
        csta_ed4_namespace, error));
}

// The text after the first run of "@" (leading ones skipped) up to the next
// "@"; empty when there is none.
str device_domain_part(const str& device)
{
    str rest = device.trim_left('@');
    int at = rest.find("@");
    if (at < 0)
        return str();
    str host = rest.substr(at).trim_left('@');
    int end = host.find("@");
    return end < 0 ? host : host.left(end);
}

bool is_own_account_caller(const soap_caller& caller)
{
    return !caller.trusted && (caller.session.level == level_user || caller.session.level == level_console);
}

// A device without a domain part is taken in the domain named "localhost";
// a user's or console's, which name their own extension by its number, in
// their own domain.
str completed_device(const soap_caller& caller, const str& device)
{
    if (!device_domain_part(device).empty())
        return device;
    if (is_own_account_caller(caller))
        return str::format("%s@%s", device, get_domain_name(caller.session.number("domain")));
    return str::format("%s@localhost", device);
}

// While there are several domains, a mistyped domain must not change the
// default domain's extensions: such a device names nothing.
bool names_unknown_domain(const str& device)
{
    str domain = device_domain_part(device);
    return !domain.empty() && domain_count() > 1 && find_domain_exact(domain) == 0;
}

bool caller_reaches(const soap_caller& caller, int account)
{
    if (caller.trusted)
        return true;
    switch (caller.session.level) {
    case level_system_admin:
        return true;
    case level_domain_admin:
        return get_account_domain(account) == caller.session.number("domain");
    }
    return is_own_account_caller(caller) && account == caller.session.number("id");
}

// The account when the caller may act on it; 0 when there is none or the
// caller is refused (logged), which the request answers as its first fault.
int allowed_account(const soap_caller& caller, const char* request, int account)
{
    if (account == 0 || caller_reaches(caller, account))
        return account;
    soap_log_refused(request, caller.session.level);
    return 0;
}

// The extension a feature request's device names, for this caller; a request
// that changes something does not reach the default domain through an
// unknown one.
int soap_feature_account(const soap_caller& caller, const char* request, const str& device, bool changes)
{
    str full = completed_device(caller, device);
    if (changes && names_unknown_domain(full))
        return 0;
    return allowed_account(caller, request, csta_feature_account(full, 0));
}

// The leg whose bus name is the callID; 0 for none. A leg the core has not
// named yet has an empty name, which no request may pick by chance.
int leg_of_call_id(const str& call_id)
{
    return call_id.empty() ? 0 : legs.find_first_row(column::id, call_id);
}

// Whether the caller may act on the leg's call: one of its legs belongs to
// an extension the caller reaches.
bool caller_reaches_call(const soap_caller& caller, const char* request, int leg)
{
    if (caller.trusted || caller.session.level == level_system_admin)
        return true;
    str call = legs.get(leg, column::ref);
    for (int row : legs.select_rows(column::ref, call, 2147483647, 0, false)) {
        int account = legs.get(row, column::ext).to_int();
        if (account != 0 && caller_reaches(caller, account))
            return true;
    }
    soap_log_refused(request, caller.session.level);
    return false;
}

str soap_forward_list_item(const csta_forward_item& f)
{
    str item = str::format("<csta:forwardListItem><csta:forwardingType>%s</csta:forwardingType><csta:forwardStatus>"
                           "true</csta:forwardStatus><csta:forwardDN>%s</csta:forwardDN>",
                           f.type, xml_escape(f.destination));
    if (f.rings != 0)
        item.append(str::format("<csta:ringCount>%d</csta:ringCount>", f.rings));
    item.append("</csta:forwardListItem>");
    return item;
}

}  // namespace

void csta_soap_make_call(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    str calling = csta_parameter(p, "callingdevice");
    str called = csta_parameter(p, "calleddirectorynumber");
    // Checked before the calling device's domain is added to it.
    if (called.empty()) {
        csta_soap_fault(answer, soap_internal_error, "invalidCalledDeviceID");
        return;
    }
    str domain = device_domain_part(calling);
    if (domain.empty())
        calling = completed_device(caller, calling);
    else
        called = str::format("%s@%s", called, domain);
    if (names_unknown_domain(calling)) {
        csta_soap_fault(answer, soap_internal_error, "invalidDeviceID");
        return;
    }
    int account = allowed_account(caller, "MakeCall", find_account_by_address(calling, false));
    if (account == 0) {
        csta_soap_fault(answer, soap_internal_error, "invalidCalledDeviceID");
        return;
    }
    // doNotPrompt: the phones answer by themselves and the call goes out at once.
    bool at_once = csta_parameter(p, "autooriginate").equals_nocase("doNotPrompt");
    str leg;
    bool started = call_action_start_call(account, called, at_once, leg);
    // No phone to ring: a positive answer would name a call that never was.
    if (!started) {
        csta_soap_fault(answer, soap_internal_error, "invalidDeviceState");
        return;
    }
    csta_soap_respond(answer, str::format("<csta:MakeCallResponse><csta:callingDevice><csta:callID>%s</csta:callID>"
                                          "<csta:deviceID>%s</csta:deviceID></csta:callingDevice>"
                                          "</csta:MakeCallResponse>", xml_escape(leg), xml_escape(calling)));
}

void csta_soap_clear_call(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    int leg = leg_of_call_id(csta_parameter(p, "calltobecleared"));
    if (leg == 0 || !caller_reaches_call(caller, "ClearCall", leg)) {
        csta_soap_fault(answer, soap_internal_error, "invalidConnectionIdentifier");
        return;
    }
    call_action_clear(leg);
    csta_soap_respond_empty(answer, "ClearCallResponse");
}

void csta_soap_transfer_call(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    str device = csta_parameter(p, "deviceid");
    if (device_domain_part(device).empty())
        device = str::format("%s@%s", device, csta_parameter(p, "domain"));
    if (names_unknown_domain(device)) {
        csta_soap_fault(answer, soap_internal_error, "invalidDeviceID");
        return;
    }
    // A transfer moves another party's call: not for users and consoles.
    // The callID must name a leg of the device's own account.
    int account = 0, leg = 0;
    if (is_own_account_caller(caller))
        soap_log_refused("TransferCall", caller.session.level);
    else if (call_action_find_leg(device, csta_parameter(p, "callid"), 0, account, leg) == call_action_done)
        account = allowed_account(caller, "TransferCall", account);
    if (account == 0 || leg == 0) {
        csta_soap_fault(answer, soap_internal_error, "invalidCallID");
        return;
    }
    str kept;
    // An empty or unsafe destination and a call without another party both
    // change nothing.
    if (call_action_single_step_transfer(leg, account, csta_parameter(p, "transferredto"), kept) != call_action_done) {
        csta_soap_fault(answer, soap_internal_error, "invalidCalledDeviceID");
        return;
    }
    csta_soap_respond(answer, str::format("<csta:TransferCallResponse><csta:transferredCall>%s</csta:transferredCall>"
                                          "</csta:TransferCallResponse>", xml_escape(kept)));
}

void csta_soap_directed_pickup(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    // The requesting device is taken as given (without a domain it names
    // nobody), except the own extension of a user or console.
    str requesting = csta_parameter(p, "requestingdevice");
    if (is_own_account_caller(caller) && device_domain_part(requesting).empty())
        requesting = completed_device(caller, requesting);
    int account = allowed_account(caller, "DirectedPickup", find_account_by_address(requesting, false));
    if (account == 0) {
        csta_soap_fault(answer, soap_internal_error, "invalidCalledDeviceID");
        return;
    }
    str number = domains.get(get_account_domain(account), column::code_pickup);
    number.append(csta_parameter(p, "ringinguser"));
    int at = requesting.find("@");
    str own = at < 0 ? requesting : requesting.left(at);
    // The own phone answers by itself and dials the pickup code.
    str leg;
    if (!start_c2d2_call(leg, account, own, number, str())) {
        csta_soap_fault(answer, soap_internal_error, "invalidCalledDeviceID");
        return;
    }
    csta_soap_respond_empty(answer, "DirectedPickupCallResponse");
}

void csta_soap_get_dnd(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    int account = soap_feature_account(caller, "GetDoNotDisturb", csta_parameter(p, "device"), false);
    if (account == 0) {
        csta_soap_fault(answer, "invalidDeviceID", "invalidDeviceID");
        return;
    }
    csta_soap_respond(answer, str::format("<csta:GetDoNotDisturbResponse><csta:doNotDisturbOn>%s</csta:doNotDisturbOn>"
                                          "</csta:GetDoNotDisturbResponse>", csta_dnd_on(account) ? "true" : "false"));
}

void csta_soap_set_dnd(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    int account = soap_feature_account(caller, "SetDoNotDisturb", csta_parameter(p, "device"), true);
    if (account == 0) {
        csta_soap_fault(answer, "invalidDeviceID", "invalidDeviceID");
        return;
    }
    csta_store_dnd(account, csta_parameter(p, "donotdisturbon"));
    csta_soap_respond_empty(answer, "SetDoNotDisturbResponse");
}

void csta_soap_get_forwarding(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    int account = soap_feature_account(caller, "GetForwarding", csta_parameter(p, "device"), false);
    if (account == 0) {
        csta_soap_fault(answer, "invalidDeviceID", "invalidDeviceID");
        return;
    }
    str items;
    for (const csta_forward_item& f : csta_forwarding_list(account))
        items.append(soap_forward_list_item(f));
    if (items.empty())
        items = "<csta:forwardListItem><csta:forwardStatus>false</csta:forwardStatus></csta:forwardListItem>";
    csta_soap_respond(answer, str::format("<csta:GetForwardingResponse><csta:forwardingList>%s</csta:forwardingList>"
                                          "</csta:GetForwardingResponse>", items));
}

void csta_soap_set_forwarding(const soap_caller& caller, const str& content, soap_answer& answer)
{
    std::map<str, str> p = soap_parameter_map(content);
    int account = soap_feature_account(caller, "SetForwarding", csta_parameter(p, "device"), true);
    if (account == 0) {
        csta_soap_fault(answer, "invalidDeviceID", "invalidDeviceID");
        return;
    }
    if (!csta_store_forwarding(account, csta_parameter(p, "forwardingtype"),
                               csta_parameter(p, "activateforward") == "true", csta_parameter(p, "forwarddn"),
                               csta_parameter(p, "ringcount"))) {
        csta_soap_fault(answer, "invalidForwardingType", "invalidForwardingType");
        return;
    }
    csta_soap_respond_empty(answer, "SetForwardingResponse");
}
