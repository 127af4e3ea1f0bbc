// calls/admin_email_event.cpp -- AdminEmail: the core asks to mail the
// administrators about a system event, and the two timeout counters.
#include "calls/system_events.h"

#include "accounts/email_notice_hooks.h"
#include "corebus/bus_fields.h"
#include "runtime/lock_check.h"
#include "settings/settings.h"

std::atomic<int32_t> rtp_timeout_count{0};
std::atomic<int32_t> call_timeout_count{0};

void soap_admin_email(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str type = f.get("Type");
    if (type.empty())
        return;
    int id = find_setting_id(type);
    if (id == setting_unknown)
        return;
    notify_system_event(id, f.get("Subject"), f.get("Body"), f.get("Attachment"));
    // Counted whether or not the setting let the mail go: the SNMP agent
    // reports how often it happened, not how often it was mailed.
    if (id == setting_email_rtp_timeout)
        rtp_timeout_count.fetch_add(1, std::memory_order_relaxed);
    else if (id == setting_email_call_timeout)
        call_timeout_count.fetch_add(1, std::memory_order_relaxed);
}
