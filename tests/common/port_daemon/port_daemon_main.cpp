// tests/common/port_daemon/port_daemon_main.cpp -- media_port_daemon: the daemon
// with a test hook that allocates and sets up call ports on request. Built only
// with the tests; black-box tests start it like pbx and look at the ports it
// opens from outside (ss, their own sockets).
//
// It listens on 127.0.0.1, on the TCP port in the environment variable
// PBX_PORT_DAEMON_PORT, and takes one command a line (LF ends it, a CR before
// the LF is dropped); each command gets one answer line:
//   alloc <call-id> <tag>  -> "slot <n> rtp <port>": a port allocated for the
//                             dialog with its local tag and dialog settings
//                             applied; rtp 0 when it got no media sockets;
//                             "slot -1" when every slot is taken
//   release <slot>         -> "released <slot>"
//   find <call-id> <tag>   -> "slot <n>", -1 when no port has the dialog
//   codecs <slot>          -> "codecs <name> <name>...": the port's preference
// Anything else gets "error". Words are taken as data only: a call-id or tag
// is a dialog's identity, a slot must be a number.
//
// All of it runs on the SIP thread with srv_run_mutex held, where the
// dialogs of the core run: a timer polls the sockets every 10 ms.
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "codecs/codec_table.h"
#include "frame/process.h"
#include "media/call_port.h"
#include "runtime/timeout.h"
#include "tests/common/line_peers.h"

namespace {

line_peers control;
timeout poll_timer;

std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// A slot number of the table, or -1.
int slot_of(const std::string& word)
{
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    int slot = atoi(word.c_str());
    return slot < call_port_slots ? slot : -1;
}

// Allocates a port for the dialog and sets it up as a new dialog does.
int open_dialog(const std::string& call_id, const std::string& tag)
{
    int slot = allocate_call_port(str_of(call_id), str_of(tag));
    if (slot < 0)
        return -1;
    call_port& cp = call_ports[slot];
    call_port::apply_dialog_settings(cp, str_of(call_id));
    cp.local_party.set_tag(str_of(tag));
    return slot;
}

std::string rtp_port_of(call_port& cp)
{
    UDP& rtp = cp.rtp4.is_open() ? cp.rtp4 : cp.rtp6;
    return std::to_string(rtp.is_open() ? rtp.get_port() : 0);
}

std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, a, b;
    words >> verb >> a >> b;
    if (verb == "alloc" && !a.empty() && !b.empty()) {
        int slot = open_dialog(a, b);
        return slot < 0 ? "slot -1" : "slot " + std::to_string(slot) + " rtp " + rtp_port_of(call_ports[slot]);
    }
    if (verb == "release" && slot_of(a) >= 0) {
        call_port::release(slot_of(a));
        return "released " + a;
    }
    if (verb == "find" && !a.empty() && !b.empty())
        return "slot " + std::to_string(find_call_port(str_of(a), str_of(b), str()));
    if (verb == "codecs" && slot_of(a) >= 0) {
        std::string out = "codecs";
        for (int codec : call_ports[slot_of(a)].codec_preference)
            out += " " + std_of(get_codec_name(codec));
        return out;
    }
    return "error";
}

void poll_sockets()
{
    if (control.listener < 0)
        control.open("PBX_PORT_DAEMON_PORT");
    control.poll([](int fd, const std::string& line) {
        std::string reply = run(line) + "\n";
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    });
    poll_timer.set(&sip_thread_queue, rtimestamp::from_ms(10), callback(poll_sockets));
}

}  // namespace

int main(int argc, char** argv)
{
    poll_timer.set(&sip_thread_queue, rtimestamp(), callback(poll_sockets));
    pbx_main(argc, argv);
}
