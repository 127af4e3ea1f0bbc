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
// - Every event then goes to the application's dispatcher, whose stand-in
//   handlers log the call (and the decoded record) and hand the event here.
// - It answers events by a rule table: event name -> command body, in which
//   "{Field}" stands for the raw text of that field of the event. The built-in
//   rules are below; a file test-bus-rules.txt in the working directory adds
//   or replaces rules, one a line: the event name, a TAB, the body (an empty
//   body: no answer).
//
// - Its name servers answer on the port in PBX_DNS_PORT when that is set (a
//   dnsmasq of the test, listed by a resolv.conf under PBX_HOST_ROOT).
//
// All of it runs on the HTTP worker with ctrl_run_mutex held, where the
// application runs: a timer polls the sockets every 10 ms.
#include <map>
#include <string>

#include "calls/sns_bus.h"
#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "frame/process.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
#include "runtime/xml.h"
#include "standins/calls_events.h"
#include "tests/common/bus_line.h"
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

// The application's dispatcher has read the event; its stand-in handler
// hands over the event's name and raw content.
void answer(const str& event, const str& fields)
{
    if (!rules_loaded)
        load_rules();
    auto it = rules.find(std_of(event));
    if (it == rules.end() || it->second.empty())
        return;
    std::string command = fill(it->second, fields);
    queue_srv_message(bus_command_envelope(str(command.data(), (int)command.size())));
}

void on_event(const str& text)
{
    bus_peers.send_to_all(bus_line_escape(std_of(text)) + "\n");
    dispatch_sns_event(text);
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
    standin_event_tap = answer;
    poll_timer.set(&http_thread_queue, rtimestamp(), callback(poll_sockets));
    pbx_main(argc, argv);
}
