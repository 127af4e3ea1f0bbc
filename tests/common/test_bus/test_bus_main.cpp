// tests/common/test_bus/test_bus_main.cpp -- pbx_test_bus: the daemon with a
// test bus client in place of the application's end of the bus. Built only
// with the tests; black-box tests start it like pbx.
//
// It plays the application for the checks of the server core:
// - It listens on 127.0.0.1, on the TCP port in the environment variable
//   PBX_TEST_BUS_PORT. Every line a connected peer sends (LF ends it, a CR
//   before the LF is dropped) is posted to the core as one command text,
//   as it stands: send whole envelopes, or anything else to see it refused.
// - Every event the core posts goes to every connected peer as one line: the
//   text with "\" written "\\", CR "\r" and LF "\n", then LF (Python:
//   line.encode().decode("unicode_escape")).
// - It answers events by a rule table: event name -> command body, in which
//   "{Field}" stands for the raw text of that field of the event. The built-in
//   rules are below; a file test-bus-rules.txt in the working directory adds
//   or replaces rules, one a line: the event name, a TAB, the body (an empty
//   body: no answer).
// - A RegisterRequest that its rule accepts (no Code above 299 in the
//   answer) is also written at once as the binding's `registrations` row,
//   found by `callid`: the reported values, `adr` the transport, `ad` and
//   `date` the expiry granted on the wall clock and on the monotonic clock.
//   An expiry of 0 deletes the row.
//
// All of it runs on the HTTP worker with ctrl_run_mutex held, where the
// application runs: a timer polls the sockets every 10 ms.
#include <map>
#include <string>

#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "frame/process.h"
#include "runtime/files.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "runtime/xml.h"
#include "tests/common/line_peers.h"

namespace {

struct rule {
    const char* event;
    const char* body;
};

// What the application would answer, as far as the core's checks need it.
const rule built_in_rules[] = {
    {"GetDialogPolicy", "<sns:SetDialogPolicy><CallID>{Call-ID}</CallID></sns:SetDialogPolicy>"},
    {"GetDialogState", "<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>404</StateCode>"
                       "<StateReason>Not Found</StateReason></sns:SetDialogState>"},
    {"GetRegisterPolicy", "<sns:SetRegisterPolicy><CallID>{Call-ID}</CallID><Found>false</Found>"
                          "</sns:SetRegisterPolicy>"},
    {"RegisterRequest", "<sns:RegisterResponse><CallID>{Call-ID}</CallID><CSeq>{CSeq}</CSeq><Code>200</Code>"
                        "<Expires>{Expires}</Expires></sns:RegisterResponse>"},
};

line_peers bus_peers;
std::map<std::string, std::string> rules;
bool rules_loaded = false;
timeout poll_timer;

std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

void load_rules()
{
    rules_loaded = true;
    for (const rule& r : built_in_rules)
        rules[r.event] = r.body;
    str file = read_file("test-bus-rules.txt", true);
    while (!file.empty()) {
        std::string line = std_of(file.get_line());
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            rules[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

str str_of_std(const std::string& text)
{
    return str(text.data(), (int)text.size());
}

std::string escaped_line(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\n";
}

// The body of the rule with each {Field} replaced by that field's raw text.
std::string fill(const std::string& body, const str& fields)
{
    std::string out;
    size_t p = 0, open;
    while ((open = body.find('{', p)) != std::string::npos) {
        size_t close = body.find('}', open);
        if (close == std::string::npos)
            break;
        out += body.substr(p, open - p);
        std::string name = body.substr(open + 1, close - open - 1);
        str rest = fields;
        while (!rest.empty()) {
            xml_tag f(xml_next_element(rest), 0);
            if (std_of(f.name()) == name)
                out += std_of(f.content());
        }
        p = close + 1;
    }
    return out + body.substr(p);
}

// The text of the element in a filled command, "" when absent.
std::string command_value(const std::string& command, const std::string& name)
{
    size_t open = command.find("<" + name + ">");
    if (open == std::string::npos)
        return "";
    open += name.size() + 2;
    return command.substr(open, command.find('<', open) - open);
}

// The binding the rule granted, as the application would keep it.
void store_binding(const str& fields, const std::string& command)
{
    std::string code = command_value(command, "Code");
    if (!code.empty() && std::stoi(code) > 299)
        return;
    std::string expires_text = command_value(command, "Expires");
    int expires = expires_text.empty() ? 0 : std::stoi(expires_text);
    str call_id = str_of_std(fill("{Call-ID}", fields));
    std::vector<int> rows = registrations.select_rows(str("callid"), call_id, 1, 0, false);
    if (expires == 0) {
        if (!rows.empty())
            registrations.delete_row(rows[0]);
        return;
    }
    int row = rows.empty() ? registrations.new_row(false) : rows[0];
    if (row == 0)
        return;
    const char* const reported[][2] = {{"callid", "Call-ID"}, {"from", "From"},         {"to", "To"},
                                       {"contact", "Contact"}, {"event", "Event"},     {"parameter", "Parameters"},
                                       {"instance", "Instance"}, {"www", "WWW"},        {"user_agent", "UserAgent"},
                                       {"adr", "Transport"}};
    for (const auto& column : reported)
        registrations.set(row, str(column[0]), str_of_std(fill(std::string("{") + column[1] + "}", fields)), false,
                          false);
    walltime until;
    until.set_now();
    until.add_seconds(expires);
    registrations.set(row, str("ad"), until.to_text(), false, false);
    uint64_t deadline = (uint64_t)(rtimestamp::now().ns + rtimestamp::from_seconds(expires).ns);
    registrations.set(row, str("date"), u64_to_hex(deadline), true, true);
}

void answer(const str& text)
{
    if (!rules_loaded)
        load_rules();
    xml_tag envelope(text, 1);
    str rest = envelope.content();
    xml_tag body(xml_next_element(rest), 0);
    str inner = body.content();
    xml_tag event(xml_next_element(inner), 0);
    auto it = rules.find(std_of(xml_local_name(event.name())));
    if (it == rules.end() || it->second.empty())
        return;
    std::string command = fill(it->second, event.content());
    if (std_of(xml_local_name(event.name())) == "RegisterRequest")
        store_binding(event.content(), command);
    queue_srv_message(bus_command_envelope(str(command.data(), (int)command.size())));
}

void on_event(const str& text)
{
    bus_peers.send_to_all(escaped_line(std_of(text)));
    answer(text);
}

// Every complete line of a peer goes to the core as one command text.
void poll_sockets()
{
    if (bus_peers.listener < 0)
        bus_peers.open("PBX_TEST_BUS_PORT");
    bus_peers.poll([](int, const std::string& line) { queue_srv_message(str(line.data(), (int)line.size())); });
    poll_timer.set(&http_thread_queue, rtimestamp::from_ms(10), callback(poll_sockets));
}

}  // namespace

int main(int argc, char** argv)
{
    ctrl_event_tap = on_event;
    poll_timer.set(&http_thread_queue, rtimestamp(), callback(poll_sockets));
    pbx_main(argc, argv);
}
