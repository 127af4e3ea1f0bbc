// tests/common/pnp_template_daemon/pnp_template_daemon_main.cpp --
// pnp_template_daemon: the daemon with a test hook that expands provisioning
// templates as the generator of provisioning files will. Built only with the
// tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_TEMPLATE_DAEMON_PORT, and takes one command a line; each command gets
// one answer line:
//   expand <ids> <encoding> <template>
//          ids: account ids separated by ",", or "-" for none; encoding: "-"
//          for none; the template is the rest of the line, for a phone on
//          127.0.0.1. -> "=" and the expansion, its line feeds written "\n"
// Anything else gets "error".
//
// It runs on the HTTP worker with ctrl_run_mutex held, where the web
// requests run: a timer polls the sockets every 10 ms.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "provisioning/template_processor.h"
#include "tests/common/line_hook_daemon.h"

namespace {

str text_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string kind, id_list, encoding;
    if (!(words >> kind >> id_list >> encoding) || kind != "expand")
        return "error";
    std::string body;
    std::getline(words, body);
    if (!body.empty() && body[0] == ' ')
        body.erase(0, 1);
    std::vector<int> ids;
    std::istringstream id_words(id_list == "-" ? std::string() : id_list);
    for (std::string id; std::getline(id_words, id, ',');) {
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            return "error";
        ids.push_back(std::stoi(id));
    }
    std::map<str, str> variables = {{str("ip"), str((u8)127, (u8)0, (u8)0, (u8)1)}};
    str out = expand_pnp_template(text_of(body), str("daemon.cfg"), text_of(encoding == "-" ? "" : encoding), ids,
                                  variables, 1);
    std::string answer = "=";
    for (int i = 0; i < out.length(); i++)
        answer += out.at(i) == '\n' ? std::string("\\n") : std::string(1, (char)out.at(i));
    return answer;
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_TEMPLATE_DAEMON_PORT", run);
}
