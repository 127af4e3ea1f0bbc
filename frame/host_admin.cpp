// frame/host_admin.cpp -- host actions: recorded, never carried out here.
#include "frame/host_admin.h"

#include <ctime>

#include "runtime/files.h"
#include "runtime/log.h"

const char* const host_actions_file = "host-actions.log";

bool host_appliance_mode()
{
    return false;
}

static str local_time_text()
{
    time_t now = (time_t)(walltime_now().ms / 1000);
    tm local;
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool host_action(const str& action, const str& detail)
{
    str what = action;
    if (!detail.empty())
        what = what + " " + detail;
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("Host action requested: %s", what), str::null);
    return append_file(local_time_text() + " " + what + "\n", host_actions_file);
}

void reboot_system()
{
    host_action("reboot", str());
    if (log_enabled(0, 0))
        log_message(0, 0, "Reboot failed", str::null);
}

void power_off_system()
{
    host_action("poweroff", str());
}

void stop_pbx_service()
{
    host_action("pbx-stop", str());
}

void restart_pbx_service()
{
    host_action("pbx-restart", str());
}

void upgrade_pbx()
{
    host_action("pbx-upgrade", str());
}

void restart_system_services()
{
    host_action("services-restart", str());
}
