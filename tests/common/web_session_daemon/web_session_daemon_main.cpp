// tests/common/web_session_daemon/web_session_daemon_main.cpp --
// web_session_daemon: the daemon with a test hook that shows from outside
// what the web pages will show later: a session's variables, and the fields
// the form dispatch handed to its last action handler. Built only with the
// tests; black-box tests start it like pbx.
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_WEB_SESSION_DAEMON_PORT, and takes one command a line; each command
// gets one answer line:
//   var <session id> <name>
//          -> "var <hex>": the session's variable, each byte as two
//             lower-case hexadecimal digits ("var " for an empty value);
//             "unset" when the session has no such variable, "no session"
//             when there is no session of that id
//   field <name>
//          -> "field <action> <hex>": the field as the last form action
//             handler was handed it (a multipart upload's bytes included);
//             "unset" when that call had no such field, "none" before any
//             handler ran
// Anything else gets "error".
//
// The commands run on the HTTP worker with ctrl_run_mutex held, where the
// web pages run (a timer polls the sockets every 10 ms); the form handlers
// report through form_action_test_seam under the same lock.
#include <map>
#include <string>

#include "frame/process.h"
#include "runtime/encoding.h"
#include "runtime/lock_check.h"
#include "runtime/timeout.h"
#include "tests/common/line_hook_daemon.h"
#include "web/http_sessions.h"
#include "webadmin/form_dispatch.h"

namespace {


// The last handler call, in plain strings (nothing of the daemon's own
// allocator outlives its end).
bool handler_ran = false;
std::string last_action;
std::map<std::string, std::string> last_fields;

std::string plain(const str& text)
{
    return text.empty() ? std::string() : std::string(text.data(), (size_t)text.length());
}

std::string hex(const str& bytes)
{
    return plain(to_hex(bytes, false));
}

void record_handler_call(const str& action, const std::map<str, str>& fields)
{
    expect_ctrl_run_mutex();
    handler_ran = true;
    last_action = plain(action);
    last_fields.clear();
    for (const auto& field : fields)
        last_fields[plain(field.first)] = plain(field.second);
}

std::string session_variable(const std::string& arguments)
{
    size_t blank = arguments.find(' ');
    if (blank == std::string::npos || blank == 0 || blank + 1 == arguments.size())
        return "error";
    std::string id = arguments.substr(0, blank), name = arguments.substr(blank + 1);
    http_session* session = find_http_session(str(id.data(), (int)id.size()));
    if (session == nullptr)
        return "no session";
    auto it = session->variables.find(str(name.data(), (int)name.size()));
    if (it == session->variables.end())
        return "unset";
    return "var " + hex(it->second);
}

std::string handed_field(const std::string& name)
{
    if (!handler_ran)
        return "none";
    auto it = last_fields.find(name);
    if (it == last_fields.end())
        return "unset";
    return "field " + last_action + " " + hex(str(it->second.data(), (int)it->second.size()));
}

std::string run(const std::string& line)
{
    expect_ctrl_run_mutex();
    if (line.rfind("var ", 0) == 0)
        return session_variable(line.substr(4));
    if (line.rfind("field ", 0) == 0 && line.size() > 6)
        return handed_field(line.substr(6));
    return "error";
}

}  // namespace

int main(int argc, char** argv)
{
    form_action_test_seam = record_handler_call;
    run_line_hook_daemon(argc, argv, "PBX_WEB_SESSION_DAEMON_PORT", run);
}
