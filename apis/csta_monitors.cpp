// apis/csta_monitors.cpp -- the CSTA monitor registry and its two requests
// (see the header).
#include "apis/csta_monitors.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "apis/csta_frames.h"
#include "apis/csta_sessions.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "web/http_request.h"

std::map<int, csta_monitor> csta_monitors;

int csta_find_monitor(const str& device)
{
    expect_ctrl_run_mutex();
    // A monitor whose session has ended stays until MonitorStop, which its
    // application, gone with the session, will never send: it must not keep
    // the events from the monitor of a session that lives.
    int first = 0;
    for (auto& entry : csta_monitors) {
        if (!entry.second.device.equals_nocase(device))
            continue;
        const str& session = entry.second.session;
        if (session.empty() || find_csta_session(session) != nullptr)
            return entry.first;
        if (first == 0)
            first = entry.first;
    }
    return first;
}

str csta_monitor_session(int cross_reference_id)
{
    expect_ctrl_run_mutex();
    auto it = csta_monitors.find(cross_reference_id);
    return it == csta_monitors.end() ? str() : it->second.session;
}

// A fresh id: 0 would never get events, and a used one would be refused.
static int new_cross_reference_id()
{
    for (;;) {
        int id = random_int();
        if (id != 0 && csta_monitors.find(id) == csta_monitors.end())
            return id;
    }
}

// The enabled account the device text names, of the domain when that is not 0.
static int monitored_account(const str& device, int domain)
{
    int account = find_account_by_address(device, false);
    if (account != 0 && domain != 0 && get_account_domain(account) != domain)
        return 0;
    return account;
}

str csta_monitor_start(http_request& request, const str& header, const str& content, int domain)
{
    expect_ctrl_run_mutex();
    std::map<str, str> parameters;
    csta_read_parameters(content, parameters);
    str device = csta_parameter(parameters, "deviceobject");
    int account = monitored_account(device, domain);
    if (account == 0) {
        if (log_enabled(3, 6))
            log_message(3, 6, str::format("CSTA: Monitor Start Request failed for device obj=%s, need user@domain",
                                          device), str::null);
        return csta_error_reply_frame(header, "invalidMonitorObject");
    }
    int id = new_cross_reference_id();
    csta_monitor& monitor = csta_monitors[id];
    monitor.device = device;
    monitor.session = connection_csta_session(request) != nullptr ? request.csta_session : str();
    monitor.domain = get_account_domain(account);
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("Adding device %s with xref id %d", device, id), str::null);
    return csta_frame(csta_invoke_id(header),
                      str::format("%s<MonitorStartResponse xmlns=\"%s\"><monitorCrossRefID>%d</monitorCrossRefID>"
                                  "<actualMonitorMediaClass><voice>true</voice><im>true</im>"
                                  "</actualMonitorMediaClass></MonitorStartResponse>",
                                  csta_declaration, csta_session_namespace, id));
}

str csta_monitor_stop(const str& header, const str& content, int domain)
{
    expect_ctrl_run_mutex();
    std::map<str, str> parameters;
    csta_read_parameters(content, parameters);
    str id_text = csta_parameter(parameters, "monitorcrossrefid");
    auto it = id_text.empty() ? csta_monitors.end() : csta_monitors.find(id_text.to_int());
    // Another domain's monitor is not there for this session.
    if (it != csta_monitors.end() && domain != 0 && it->second.domain != domain)
        it = csta_monitors.end();
    if (it == csta_monitors.end())
        return csta_error_reply_frame(header, "invalidMonitorCrossRefID");
    csta_monitors.erase(it);
    return csta_frame(csta_invoke_id(header), str::format("%s<MonitorStopResponse xmlns=\"%s\"/>", csta_declaration,
                                                          csta_session_namespace));
}

void csta_clear_monitors()
{
    expect_ctrl_run_mutex();
    csta_monitors.clear();
}
