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
//
// All of it runs on the HTTP worker with ctrl_run_mutex held, where the
// application runs: a timer polls the sockets every 10 ms.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <list>
#include <map>
#include <string>

#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "frame/process.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
#include "runtime/xml.h"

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

struct peer {
    int fd;
    std::string input;   // bytes of an unfinished line
};

int listener = -1;
std::list<peer> peers;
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

void open_listener()
{
    const char* port = getenv("PBX_TEST_BUS_PORT");
    if (!port)
        return;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)atoi(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, (sockaddr*)&a, sizeof a) != 0 || listen(s, 8) != 0) {
        close(s);
        return;
    }
    fcntl(s, F_SETFL, O_NONBLOCK);
    listener = s;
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
    queue_srv_message(bus_command_envelope(str(command.data(), (int)command.size())));
}

void on_event(const str& text)
{
    std::string line = escaped_line(std_of(text));
    for (peer& p : peers)
        send(p.fd, line.data(), line.size(), MSG_NOSIGNAL);
    answer(text);
}

// Takes the complete lines of a peer's input as command texts.
void post_lines(peer& p)
{
    size_t end;
    while ((end = p.input.find('\n')) != std::string::npos) {
        std::string line = p.input.substr(0, end);
        p.input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        queue_srv_message(str(line.data(), (int)line.size()));
    }
}

void poll_sockets()
{
    if (listener < 0)
        open_listener();
    int fd;
    while (listener >= 0 && (fd = accept(listener, nullptr, nullptr)) >= 0) {
        fcntl(fd, F_SETFL, O_NONBLOCK);
        peers.push_back({fd, std::string()});
    }
    for (auto it = peers.begin(); it != peers.end();) {
        char buffer[4096];
        ssize_t n;
        while ((n = recv(it->fd, buffer, sizeof buffer, 0)) > 0)
            it->input.append(buffer, (size_t)n);
        post_lines(*it);
        if (n == 0) {
            close(it->fd);
            it = peers.erase(it);
        } else {
            ++it;
        }
    }
    poll_timer.set(&http_thread_queue, rtimestamp::from_ms(10), callback(poll_sockets));
}

}  // namespace

int main(int argc, char** argv)
{
    ctrl_event_tap = on_event;
    poll_timer.set(&http_thread_queue, rtimestamp(), callback(poll_sockets));
    pbx_main(argc, argv);
}
