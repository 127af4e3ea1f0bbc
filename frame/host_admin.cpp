// frame/host_admin.cpp -- host actions: recorded, never carried out here.
#include "frame/host_admin.h"

#include <ctime>

#include "runtime/files.h"
#include "runtime/log.h"

// Turns each request to act on the host into a log message and one time-stamped line in a file.
// The public calls differ only in their texts and end in host_action, which does the writing; the
// script calls reach it through host_script.
const char* const host_actions_file = "host-actions.log";

bool host_appliance_mode()
{
    return false;
}

static str local_time_text()
{
    // walltime counts milliseconds, while the C time functions expect whole seconds.
    time_t now = (time_t)(walltime_now().ms / 1000);
    tm local;
    localtime_r(&now, &local);
    // The format gives 19 characters and a closing null, so 32 bytes are enough.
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
    // The result depends on this append alone, whether or not the message above was logged.
    return append_file(local_time_text() + " " + what + "\n", host_actions_file);
}

static void log_host_operation(const char* text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

void reboot_system()
{
    host_action("reboot", str());
    log_host_operation("Reboot failed");
}

void power_off_system()
{
    host_action("poweroff", str());
    log_host_operation("Reboot failed");
}

// The host's own scripts, one fixed command line each: logged, recorded,
// never run in this build.
static void host_script(const char* log_text, const char* action, const char* command)
{
    log_host_operation(log_text);
    host_action(action, command);
}

void stop_pbx_service()
{
    host_script("Stopping PBX", "pbx-stop", "/etc/init.d/calyx stop");
}

void restart_pbx_service()
{
    host_script("Restaring PBX", "pbx-restart", "/etc/init.d/calyx restart");
}

void upgrade_pbx()
{
    host_script("Upgrading PBX", "pbx-upgrade", "/usr/local/calyx/util/upgrade.sh");
}

void restart_system_services()
{
    host_script("Restarting the system services", "services-restart", "/usr/local/calyx/util/restart_services.sh");
}
