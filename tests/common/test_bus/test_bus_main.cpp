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
// - Every event then goes to the application's dispatcher: the call events'
//   handlers decode their records for the call model's dispatchers; the
//   trunk and system events (BlackListAdr ... ReportRejectedCertificate)
//   have their real handlers, which act and answer themselves
//   (RequestPassword); a TAPI request goes to the real TAPI actions, or,
//   when the rules file names "process_tapi_request", to that rule with the
//   fields Registration (the row) and Request (the body) instead.
//   DialogEND, CMC and UpdateCID act on the legs and hand nothing.
// - A line that starts with "!" asks for a command made by the application's
//   own builder (calls/command_builders.h) instead: "!StartDialog", then TAB
//   and Name=value for CallID, URI, From, To (and optionally OutboundProxy,
//   Trunk, Codec), in any order; "!SetCell" with table, row, column and
//   value writes that cell of the table with its change callback, as the
//   administration does; "!Notify" with account, registration, event, type
//   and body hands a body to the account's subscribers (registration 0) or
//   to that registration row; "!Ring" with account, from and to rings every
//   registration row of the account (ascending row id) in a new call object
//   of its domain; "!Rows" with table answers every peer with the line
//   "rows <table> <number of rows>"; "!Cell" with table, row and column
//   answers every peer with "cell <table> <row> <column> <value>" (the cell
//   in memory, which its row file may not hold yet); "!DeleteRow" with table
//   and row deletes that row; "!UpdateMwi" with account recounts the
//   account's messages as the mailbox does after a change.
// - It answers events by a rule table: event name -> command body, read
//   from the file test-bus-rules.txt in the working directory, one rule a
//   line: the event name, a TAB, the body, in which "{Field}" stands for the
//   raw text of that field of the event (an empty body: no answer). An
//   event without a rule gets no answer from the client.
// - The registration events (GetRegisterPolicy, RegisterRequest, RRU,
//   RegisterExpires) and the call events GetDialogPolicy, GetDialogState,
//   DialogResponse and DialogHangup reach the application's real handlers,
//   which answer from the accounts and the call model; a rule of the file
//   for one of them takes the event instead, for tests of the core that pin
//   the application's answer.
//
// - With the environment variable PBX_TEST_BUS_COMMAND_TRACE naming a file,
//   every command text the core runs (the application's own included) is
//   first appended to that file as one line, escaped as the event lines:
//   the bus trace a test reads for commands that leave no other mark.
//
// All of it runs on the HTTP worker with ctrl_run_mutex held, where the
// application runs: a timer polls the sockets every 10 ms.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "apis/tapi_actions.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "calls/sns_bus.h"
#include "calls/tapi_hooks.h"
#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "frame/process.h"
#include "registrar/message_waiting.h"
#include "registrar/subscriber_notification.h"
#include "runtime/files.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "runtime/xml.h"
#include "tests/common/bus_line.h"
#include "tests/common/line_peers.h"

namespace {

line_peers bus_peers;
// The rules of test-bus-rules.txt.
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

// The application's dispatcher has read the event, or a ruled hand-over
// names itself: the rule's answer to the name and its content.
void answer(const str& event, const str& fields)
{
    if (!rules_loaded)
        load_rules();
    auto it = rules.find(std_of(event));
    if (it == rules.end() || it->second.empty())
        return;
    send_sns_command(str_of_std(fill(it->second, fields)));
}

// A TAPI request: the rule of "process_tapi_request" when there is one,
// else the real actions.
void tapi_request(int registration_id, const str& body)
{
    if (!rules_loaded)
        load_rules();
    if (!rules.count("process_tapi_request")) {
        process_tapi_request(registration_id, body);
        return;
    }
    answer("process_tapi_request", str::format("<Registration>%d</Registration><Request>%s</Request>",
                                               registration_id, xml_escape(body)));
}

// Every registration of the account rung in a new call object of its domain.
void ring_account(int account_id, const str& from, const str& to)
{
    int call = cobjs.new_row(false);
    cobjs.set(call, column::domain, users.get(account_id, column::domain), false, false);
    std::vector<int> rows = registrations.select_rows(column::tuser, str(account_id, 0), INT_MAX, 0, false);
    std::sort(rows.begin(), rows.end());
    ring_registrations(rows, call, 0, from, to, 0, account_id, false, str(), str(), false);
}

// "!StartDialog<TAB>CallID=...<TAB>URI=..." from a peer.
void run_builder(const std::string& line)
{
    std::map<std::string, std::string> args;
    size_t p = line.find('\t');
    std::string command = line.substr(1, p == std::string::npos ? std::string::npos : p - 1);
    while (p != std::string::npos) {
        size_t next = line.find('\t', p + 1);
        std::string item = line.substr(p + 1, next == std::string::npos ? std::string::npos : next - p - 1);
        size_t eq = item.find('=');
        if (eq != std::string::npos)
            args[item.substr(0, eq)] = item.substr(eq + 1);
        p = next;
    }
    auto arg = [&args](const char* name) {
        const std::string& v = args[name];
        return str(v.data(), (int)v.size());
    };
    if (command == "StartDialog")
        sns_start_dialog(arg("CallID"), arg("URI"), arg("From"), arg("To"), arg("OutboundProxy"), str(), str(), false,
                         str(), str(), arg("Trunk"), str(), str(), false, str(), str(), str(), false, arg("Codec"),
                         false, false);
    else if (command == "SetCell")
        find_table(arg("table")).set(arg("row").to_int(), arg("column"), arg("value"), true, true);
    else if (command == "Notify")
        notify_account_subscribers(arg("account").to_int(), arg("registration").to_int(), arg("event"), arg("type"),
                                   arg("body"));
    else if (command == "Ring")
        ring_account(arg("account").to_int(), arg("from"), arg("to"));
    else if (command == "Rows")
        bus_peers.send_to_all("rows " + args["table"] + " " +
                              std::to_string(args["table"] == "legs" ? legs.row_count()
                                                                     : find_table(arg("table")).row_count()) +
                              "\n");
    else if (command == "Cell")
        bus_peers.send_to_all("cell " + args["table"] + " " + args["row"] + " " + args["column"] + " " +
                              std_of(find_table(arg("table")).get(arg("row").to_int(), arg("column"))) + "\n");
    else if (command == "DeleteRow")
        find_table(arg("table")).delete_row(arg("row").to_int());
    else if (command == "UpdateMwi")
        update_mwi_state(arg("account").to_int());
}

// The event of the envelope when it is one the application answers and the
// rules file names it, else false: the real handlers take the others.
bool ruled_application_event(const str& text, str& out_name, str& out_fields)
{
    static const char* const application_events[] = {"GetRegisterPolicy", "RegisterRequest", "RRU",
                                                     "RegisterExpires",   "GetDialogPolicy", "GetDialogState",
                                                     "DialogResponse",    "DialogHangup"};
    if (!rules_loaded)
        load_rules();
    xml_tag root(text, 1);
    str rest = root.content();
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        if (xml_local_name(child.name()) != str("Body"))
            continue;
        str events = child.content();
        while (!events.empty()) {
            xml_tag event(xml_next_element(events), 0);
            std::string name = std_of(xml_local_name(event.name()));
            for (const char* ruled : application_events)
                if (name == ruled && rules.count(name)) {
                    out_name = str_of_std(name);
                    out_fields = event.content();
                    return true;
                }
        }
    }
    return false;
}

void on_event(const str& text)
{
    bus_peers.send_to_all(bus_line_escape(std_of(text)) + "\n");
    str name, fields;
    if (ruled_application_event(text, name, fields))
        answer(name, fields);
    else
        dispatch_sns_event(text);
}

// Every complete line of a peer goes to the core as one command text.
void poll_sockets()
{
    if (bus_peers.listener < 0)
        bus_peers.open("PBX_TEST_BUS_PORT");
    bus_peers.poll([](int, const std::string& line) {
        if (!line.empty() && line[0] == '!')
            run_builder(line);
        else
            queue_srv_message(str(line.data(), (int)line.size()));
    });
    poll_timer.set(&http_thread_queue, rtimestamp::from_ms(10), callback(poll_sockets));
}

// The file of PBX_TEST_BUS_COMMAND_TRACE; runs on the SIP worker, which
// drains the commands one at a time.
const char* command_trace_path = nullptr;

bool trace_and_dispatch(const str& text)
{
    int fd = open(command_trace_path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        std::string line = bus_line_escape(std_of(text)) + "\n";
        ssize_t written = write(fd, line.data(), line.size());
        (void)written;
        close(fd);
    }
    return dispatch_sns_command(text);
}

}  // namespace

int main(int argc, char** argv)
{
    command_trace_path = getenv("PBX_TEST_BUS_COMMAND_TRACE");
    if (command_trace_path && *command_trace_path)
        srv_command_dispatcher = trace_and_dispatch;
    ctrl_event_tap = on_event;
    tapi_calls.process_request = tapi_request;
    poll_timer.set(&http_thread_queue, rtimestamp(), callback(poll_sockets));
    pbx_main(argc, argv);
}
