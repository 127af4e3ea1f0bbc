// settings/process_state.cpp -- the process switches, the end of the process
// and the calls through the frame's hooks.
#include "settings/process_state.h"

#include <unistd.h>

#include <cstdio>

#include "runtime/log.h"

// Holds the start values of the process-wide switches, ends the process, and passes requests on to
// the process frame. Each request function tests its own slot of process_hook_table and calls
// through it on the caller's thread, so a table filled only in part works too.
const char* const pbx_version = "2026-0.1.0.9";

bool daemon_mode = true;
bool check_ports = true;
bool flash_operation = false;
str http_override_dir = "html/";
rtimestamp start_time;

// The empty braces set every pointer to null, which the tests in the request functions rely on.
process_hooks process_hook_table = {};

void exit_process(int code)
{
    log_writer_drain();
    log_up = false;
    // _exit does not flush stdio as exit would, so the buffered output of all open streams is
    // written here.
    fflush(nullptr);
    _exit(code);
}

void request_restart_pbx()
{
    if (process_hook_table.restart_pbx)
        process_hook_table.restart_pbx();
}

void request_reboot_system()
{
    if (process_hook_table.reboot_system)
        process_hook_table.reboot_system();
}

void request_write_host_network_config()
{
    if (process_hook_table.write_host_network_config)
        process_hook_table.write_host_network_config();
}

void request_write_dhcp_server_config()
{
    if (process_hook_table.write_dhcp_server_config)
        process_hook_table.write_dhcp_server_config();
}

void request_write_dns_server_config()
{
    if (process_hook_table.write_dns_server_config)
        process_hook_table.write_dns_server_config();
}

bool request_open_web_listeners()
{
    // An unset hook gives false, the same answer as when no listener was reopened.
    return process_hook_table.open_web_listeners ? process_hook_table.open_web_listeners() : false;
}

void request_create_default_domain(const str& url)
{
    if (process_hook_table.create_default_domain)
        process_hook_table.create_default_domain(url);
}

void request_power_off_system()
{
    if (process_hook_table.power_off_system)
        process_hook_table.power_off_system();
}

void request_stop_pbx_service()
{
    if (process_hook_table.stop_pbx_service)
        process_hook_table.stop_pbx_service();
}

void request_restart_pbx_service()
{
    if (process_hook_table.restart_pbx_service)
        process_hook_table.restart_pbx_service();
}

void request_upgrade_pbx()
{
    if (process_hook_table.upgrade_pbx)
        process_hook_table.upgrade_pbx();
}

void request_restart_system_services()
{
    if (process_hook_table.restart_system_services)
        process_hook_table.restart_system_services();
}
