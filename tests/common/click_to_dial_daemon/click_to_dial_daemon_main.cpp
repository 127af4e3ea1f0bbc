// tests/common/click_to_dial_daemon/click_to_dial_daemon_main.cpp --
// click_to_dial_daemon: the daemon with a test hook that starts click-to-dial
// calls as the web request dispatcher will. Built only with the tests;
// black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_CLICK_TO_DIAL_DAEMON_PORT, and takes one command a line; each command
// gets one answer line:
//   c2d <account id> <own number> <destination>
//   c2d2 <account id> <own number> <destination>
//          -> "started <leg id>" (the id may be empty) or "failed"
// Anything else gets "error".
//
// It runs on the HTTP worker with ctrl_run_mutex held, where the web pages
// run: a timer polls the sockets every 10 ms.
#include <sstream>
#include <string>

#include "frame/process.h"
#include "runtime/timeout.h"
#include "starcodes/click_to_dial.h"
#include "tests/common/line_hook_daemon.h"

namespace {


std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string kind, account, own, destination, extra;
    if (!(words >> kind >> account >> own >> destination) || (words >> extra) ||
        (kind != "c2d" && kind != "c2d2") || account.find_first_not_of("0123456789") != std::string::npos)
        return "error";
    str leg_id;
    str own_number(own.data(), (int)own.size()), dest(destination.data(), (int)destination.size());
    bool started = kind == "c2d" ? start_c2d_call(leg_id, std::stoi(account), own_number, dest, str())
                                 : start_c2d2_call(leg_id, std::stoi(account), own_number, dest, str());
    if (!started)
        return "failed";
    return "started " + std::string(leg_id.data(), leg_id.length());
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_CLICK_TO_DIAL_DAEMON_PORT", run);
}
