// tests/common/provisioning_daemon/provisioning_daemon_main.cpp --
// provisioning_daemon: pbx whose provisioning file entries and vendor MAC
// prefixes come from line commands (each command reads a pnp.xml of all the
// entries and prefixes given so far), so that the web server's provisioning
// requests can be driven from outside. Built only with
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
#include "provisioning/pnp_loader.h"
#include "tests/common/line_hook_daemon.h"

namespace {

str text(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// The file elements and MAC ranges given so far.
std::string definitions;

std::string load_definitions()
{
    std::string text = "<plug-and-play>" + definitions + "</plug-and-play>";
    load_pnp_entries(str(text.data(), (int)text.size()));
    return "ok";
}

std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string kind, a, b, c, d, extra;
    if (!(words >> kind >> a >> b))
        return "error";
    if (kind == "entry" && (words >> c >> d) && !(words >> extra) && (d == "auth" || d == "anonymous")) {
        definitions += "<file name=\"" + a + "\"><pattern>" + b + "</pattern><protocol>" + c +
                       "</protocol><anonymous>" + (d == "anonymous" ? "true" : "false") + "</anonymous></file>";
        return load_definitions();
    }
    if (kind == "vendor" && !(words >> extra)) {
        definitions += "<mac-range vendor=\"" + b + "\">" + a + "</mac-range>";
        return load_definitions();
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
