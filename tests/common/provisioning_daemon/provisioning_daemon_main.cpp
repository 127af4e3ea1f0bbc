// tests/common/provisioning_daemon/provisioning_daemon_main.cpp --
// provisioning_daemon: pbx whose plug-and-play stand-ins
// (standins/provisioning.h) are filled by line commands, so that the web
// server's provisioning requests can be driven from outside. Built only with
// the tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_PROVISIONING_DAEMON_PORT, one command a line, one answer line each:
//   entry <name> <pattern> <protocols, comma-separated> <auth|anonymous>
//   vendor <MAC prefix> <vendor>
//   mac <MAC> <account id>          (a `macs` row)
//          -> "ok"
// Anything else gets "error". Commands run on the HTTP worker with
// ctrl_run_mutex held, where the web requests run.
#include <sstream>
#include <string>

#include "db/column_names.h"
#include "db/schema.h"
#include "standins/provisioning.h"
#include "tests/common/line_hook_daemon.h"

namespace {

str text(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string kind, a, b, c, d, extra;
    if (!(words >> kind >> a >> b))
        return "error";
    if (kind == "entry" && (words >> c >> d) && !(words >> extra) && (d == "auth" || d == "anonymous")) {
        pnp_file_entry e;
        e.name = text(a);
        e.pattern = text(b);
        for (char& ch : c)
            if (ch == ',')
                ch = ' ';
        e.protocols = text(c);
        e.anonymous = d == "anonymous";
        pnp_file_entries.push_back(e);
        return "ok";
    }
    if (kind == "vendor" && !(words >> extra)) {
        mac_vendors[text(a)] = text(b);
        return "ok";
    }
    if (kind == "mac" && !(words >> extra)) {
        int row = macs.new_row(false);
        macs.set(row, column::adr, text(a), false, false);
        macs.set(row, column::user, text(b), false, true);
        return "ok";
    }
    return "error";
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_PROVISIONING_DAEMON_PORT", run);
}
