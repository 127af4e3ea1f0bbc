// tests/common/status_dump_daemon/status_dump_daemon_main.cpp --
// status_dump_daemon: the daemon with a test hook that answers the status
// dump as the web status page will show it. Built only with the tests;
// black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_STATUS_DUMP_DAEMON_PORT, and takes one command a line; each command
// gets one answer line:
//   dump   -> "dump <hex>": format_object_counts, each byte as two
//             lower-case hexadecimal digits (the dump's CR LF kept)
//   setting <id> <value>
//          -> "setting <id>": set_setting with save, as the settings form
//             will (the main loop clears `reboot` at start, so a test asks
//             for an automatic reboot this way)
// Anything else gets "error".
//
// It runs on the HTTP worker with ctrl_run_mutex held, where the web pages
// run: a timer polls the sockets every 10 ms.
#include <string>

#include "frame/object_counts.h"
#include "frame/process.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "tests/common/line_hook_daemon.h"

namespace {


std::string run(const std::string& line)
{
    if (line.rfind("setting ", 0) == 0) {
        size_t blank = line.find(' ', 8);
        if (blank == std::string::npos)
            return "error";
        std::string id = line.substr(8, blank - 8), value = line.substr(blank + 1);
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos ||
            !set_setting(std::stoi(id), str(value.data(), (int)value.size()), true))
            return "error";
        return "setting " + id;
    }
    if (line != "dump")
        return "error";
    str out;
    format_object_counts(out);
    static const char digits[] = "0123456789abcdef";
    std::string answer = "dump ";
    for (int i = 0; i < out.length(); i++) {
        unsigned char c = (unsigned char)out.data()[i];
        answer += digits[c >> 4];
        answer += digits[c & 15];
    }
    return answer;
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_STATUS_DUMP_DAEMON_PORT", run);
}
