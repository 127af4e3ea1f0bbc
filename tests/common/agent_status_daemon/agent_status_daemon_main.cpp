// tests/common/agent_status_daemon/agent_status_daemon_main.cpp --
// agent_status_daemon: the daemon with a test hook that answers what the
// agent lists of the web and the phones will show of an ACD queue. Built
// only with the tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_AGENT_STATUS_DAEMON_PORT, and takes one command a line; each command
// gets one answer line. <queue> and <agent> are account names of the
// domain named <domain>:
//   status <queue> <agent> <domain>
//          -> "status <text>": get_acd_agent_status with the queue's `acds`
//             row ("dnd", "not registered", "recovering", "in call",
//             "available", the empty text for a name that is no account)
//   calls <queue> <domain>
//          -> "calls" and " <text>" for each of acd_queued_calls, in order
//   agents <queue> <domain>
//          -> "agents <text>": format_agent_list of the accounts the
//             queue's `agents` names
// Each <text> is quoted: in double quotes, with '"' and '\' written "\""
// and "\\" and any other byte outside 0x20-0x7e as "\xNN", so the empty
// text reads "" and a text with blanks stays one. A domain or queue that is
// not there, or a line of another form, gets "error".
//
// It runs on the HTTP worker with ctrl_run_mutex held, where the web pages
// and the application run: a timer polls the sockets every 10 ms.
#include <string>
#include <vector>

#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "distribution/acd.h"
#include "distribution/acd_queues.h"
#include "distribution/acd_status.h"
#include "frame/process.h"
#include "runtime/timeout.h"
#include "tests/common/line_hook_daemon.h"

namespace {


std::string quoted(const str& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (int i = 0; i < text.length(); i++) {
        unsigned char c = (unsigned char)text.data()[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c > 0x7e) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

str str_of(const std::string& text)
{
    return str(text.data(), (int)text.size());
}

std::string run(const std::string& line)
{
    std::vector<std::string> words = words_of(line);
    bool status = words.size() == 4 && words[0] == "status";
    bool lists = words.size() == 3 && (words[0] == "calls" || words[0] == "agents");
    if (!status && !lists)
        return "error";
    int domain = find_domain_exact(str_of(words.back()));
    int queue = domain == 0 ? 0 : find_account(domain, str_of(words[1]), false);
    int queue_row = queue == 0 ? 0 : acd_queue_row(queue);
    if (queue_row == 0)
        return "error";
    if (status) {
        str word = "unset";
        get_acd_agent_status(word, queue_row, str_of(words[2]), domain);
        return "status " + quoted(word);
    }
    if (words[0] == "calls") {
        std::vector<str> calls;
        acd_queued_calls(calls, queue);
        std::string answer = "calls";
        for (const str& c : calls)
            answer += " " + quoted(c);
        return answer;
    }
    str names = "unset";
    format_agent_list(names, acd_agent_list(queue_row, domain, false));
    return "agents " + quoted(names);
}

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_AGENT_STATUS_DAEMON_PORT", run);
}
