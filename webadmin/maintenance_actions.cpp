// webadmin/maintenance_actions.cpp -- restores, host commands, dumps and the
// log (see the header).
#include "webadmin/maintenance_actions.h"

#include <cstring>

#include "db/config_tar.h"
#include "runtime/log.h"
#include "runtime/str_block.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "web/http_request.h"
#include "webadmin/form_dispatch.h"

// Carries out system-wide maintenance on behalf of form actions: restores, host commands, dumps
// and log clearing. The restore and fetch handlers write a system log entry with the shortened
// session id before they start, so the entry does not depend on how the work ends. Handlers that
// serve several actions choose by the action's name.
str session_log_name(const str& session_id)
{
    // "a1b2c3d4" becomes "a1b2...", while an id of up to four characters is logged whole.
    return session_id.length() > 4 ? session_id.left(4) + "..." : session_id;
}

bool restore_tar_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    str archive = form_field(fields, "tar");
    // A form sent without a file is ignored before the log entry, so the log does not report a
    // restore that was not attempted.
    if (archive.empty())
        return false;
    log_to_syslog(str::format("Restore config (%d bytes, session=%s)", archive.length(),
                              session_log_name(request.session_id)));
    load_config_tar(archive);
    return false;
}

bool restore_default_action(http_request& request, const str&, const std::map<str, str>&, const str&)
{
    log_to_syslog(str::format("Restore default config (session=%s)", session_log_name(request.session_id)));
    restore_default_configuration();
    return false;
}

bool fetch_config_action(http_request& request, const str&, const std::map<str, str>& fields, const str&)
{
    str address = form_field(fields, "pnp_uri");
    log_to_syslog(
        str::format("Request config from %s (session=%s)", address, session_log_name(request.session_id)));
    request_create_default_domain(address);
    return false;
}

bool host_command_action(http_request&, const str& action, const std::map<str, str>&, const str&)
{
    // A new host command needs a row here besides its row in the form dispatch.
    static const struct {
        const char* action;
        void (*run)();
    } commands[] = {
        {"restart", request_reboot_system},
        {"shutdown", request_power_off_system},
        {"pbxstop", request_stop_pbx_service},
        {"pbxrestart", request_restart_pbx_service},
        {"upgradepbx", request_upgrade_pbx},
        {"restartsysservice", request_restart_system_services},
    };
    // The names differ, so at most one command runs although the loop does not stop at a match. An
    // unknown action runs none.
    for (const auto& command : commands)
        if (action == command.action)
            command.run();
    return false;
}

bool dump_action(http_request&, const str& action, const std::map<str, str>&, const str&)
{
    // Only "quickdump" is tested; another action name routed here writes the memory dump.
    if (action == "quickdump")
        quick_dump();
    else
        write_memory_dump();
    return false;
}

bool clear_log_action(http_request&, const str&, const std::map<str, str>&, const str&)
{
    close_log();
    return false;
}
