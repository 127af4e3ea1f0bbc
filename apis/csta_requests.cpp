// apis/csta_requests.cpp -- the CSTA requests by name (see the header).
#include "apis/csta_requests.h"

#include "apis/csta_call_control.h"
#include "apis/csta_devices.h"
#include "apis/csta_feature_requests.h"
#include "apis/csta_monitors.h"
#include "apis/csta_frames.h"
#include "apis/csta_sessions.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"

namespace {

// What a request may reach: whether it is served at all, and the one domain
// it sees (0: every domain, for a trusted peer without session).
struct csta_scope {
    bool served;
    int domain;
};

// The session is asked first, so a peer on the trusted list that has started a session is held to
// that session's domain like any other client.
csta_scope scope_of(const http_request& request)
{
    csta_session* session = connection_csta_session(request);
    if (session != nullptr)
        return csta_scope{true, session->domain};
    str trusted = get_setting(setting_soap_trusted_ip).trim(str(" \t"));
    // The domain is 0 even for a peer that is not served. That 0 would mean every domain to a
    // handler, so csta_request must test served before it passes the domain on.
    return csta_scope{ip_in_network_list(request.peer_address(), trusted), 0};
}

// The requests that need no session.
bool is_open_request(const str& name)
{
    for (const char* open : {"StartApplicationSession", "StopApplicationSession", "ResetApplicationSessionTimer",
                             "GetSwitchingFunctionCaps", "GetCSTAFeatures"})
        if (name.equals_nocase(open))
            return true;
    return false;
}

// Call this only when is_open_request has accepted the name. The last return compares nothing and
// takes what is left to be GetCSTAFeatures, so a name added to that list needs its own branch
// here, or it gets the features reply.
str open_request(http_request& request, const str& name, const str& header, const str& content)
{
    if (name.equals_nocase("StartApplicationSession"))
        return csta_start_application_session(request, header, content);
    if (name.equals_nocase("StopApplicationSession"))
        return csta_stop_application_session(header, content);
    if (name.equals_nocase("ResetApplicationSessionTimer"))
        return csta_reset_application_session_timer(header, content);
    if (name.equals_nocase("GetSwitchingFunctionCaps"))
        return csta_get_switching_function_caps(header);
    return csta_get_csta_features(header);
}

} // namespace

// The order of the steps matters: the access list first, then the requests open to everyone, then
// the scope test, and only behind it the handlers that take a domain.
str csta_request(http_request& request, const str& name, const str& header, const str& content)
{
    expect_ctrl_run_mutex();
    // Listed while the connection was open: its next guess must not be taken.
    if (!access_list_allows(request.peer_address())) {
        if (log_enabled(0, 8))
            log_message(0, 8, str::format("Rejecting blacklisted IP address %s", request.peer_text()), str::null);
        // Input already buffered is dropped so that no further request is served from it, and the
        // empty reply leaves nothing to send before the connection closes.
        request.input.clear();
        request.close_after_sending = true;
        return str();
    }
    // This has to come before the scope test: a client has no session until
    // StartApplicationSession has been answered, so testing first would keep it from logging in.
    if (is_open_request(name))
        return open_request(request, name, header, content);
    csta_scope scope = scope_of(request);
    if (!scope.served)
        return csta_error_reply_frame(header, "invalidSessionID");
    if (name.equals_nocase("GetSwitchingFunctionDevices"))
        return csta_get_switching_function_devices(header, scope.domain);
    if (name.equals_nocase("GetLogicalDeviceInformation"))
        return csta_get_logical_device_information(header, content, scope.domain);
    if (name.equals_nocase("SnapshotDevice"))
        return csta_snapshot_device(header);
    // MonitorStart also needs the connection, to bind the monitor to its session, so it cannot go
    // into the table below.
    if (name.equals_nocase("MonitorStart"))
        return csta_monitor_start(request, header, content, scope.domain);
    if (name.equals_nocase("MonitorStop"))
        return csta_monitor_stop(header, content, scope.domain);
    typedef str (*domain_handler)(const str&, const str&, int);
    // Handlers that need just the header, the content and the domain share one signature and are
    // found by name here. A new request of that shape takes one more row; one with other arguments
    // needs its own test above.
    static const struct {
        const char* name;
        domain_handler handler;
    } handlers[] = {
        {"GetMessageWaitingIndicator", csta_get_mwi}, {"SetMessageWaitingIndicator", csta_set_mwi},
        {"GetDoNotDisturb", csta_get_dnd},            {"SetDoNotDisturb", csta_set_dnd},
        {"GetForwarding", csta_get_forwarding},       {"SetForwarding", csta_set_forwarding},
        {"MakeCall", csta_make_call},
        {"AnswerCall", csta_answer_call},
        {"ClearConnection", csta_clear_connection},
        {"HoldCall", csta_hold_call},
        {"RetrieveCall", csta_retrieve_call},
        {"AlternateCall", csta_alternate_call},
        {"ReconnectCall", csta_reconnect_call},
        {"ConsultationCall", csta_consultation_call},
        {"TransferCall", csta_transfer_call},
        {"SingleStepTransferCall", csta_single_step_transfer_call},
        {"DeflectCall", csta_deflect_call},
        {"GenerateDigits", csta_generate_digits},
        {"DirectedPickupCall", csta_directed_pickup_call},
    };
    for (const auto& entry : handlers)
        if (name.equals_nocase(entry.name))
            return entry.handler(header, content, scope.domain);
    // Only a peer that passed the scope test gets this far, so an unknown name sent without a
    // session is answered "invalidSessionID" instead.
    return csta_error_reply(header, content);
}

// The content parameter is there to fit the hook's signature; the reply is built from the header
// alone.
str csta_error_reply(const str& header, const str&)
{
    return csta_error_reply_frame(header, "serviceNotSupported");
}

web_hook_table csta_entries()
{
    // The empty braces set the whole table to null first, so the hooks not assigned here stay
    // unset.
    web_hook_table table = {};
    table.csta_request = csta_request;
    table.csta_error_reply = csta_error_reply;
    return table;
}
