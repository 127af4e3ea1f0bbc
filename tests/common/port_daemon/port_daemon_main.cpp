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
//   media <slot> <codec> <pt> <event-pt> <ms> <peer-port>
//                          -> "media <slot>": the port answered, sending
//                             <codec> (an rtpmap name such as pcmu/8000)
//                             under <pt> in packets of <ms> to
//                             127.0.0.1:<peer-port>, telephone-event under
//                             <event-pt> (0: none), no SRTP; its media starts
//   connect <a> <b>        -> "connected <a> <b>": each port's received media
//                             goes to the other through its channel
//   play <slot> <file>     -> "playing <slot>": the file plays to the port's peer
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
#include "media/rtcp.h"
#include "runtime/timeout.h"
#include "tests/common/line_hook_daemon.h"

namespace {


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

// A whole number of at most five digits, or -1.
int number_of(const std::string& word)
{
    if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return atoi(word.c_str());
}

// What an answered offer and a started media period give the port.
std::string set_media(int slot, const std::string& codec_name, int pt, int event_pt, int ms, int peer_port)
{
    int codec = get_codec_id(str_of(codec_name));
    call_port& cp = call_ports[slot];
    if (cp.index != slot || codec <= 0 || pt < 0 || pt > 127 || event_pt > 127 || ms < 10 || peer_port <= 0)
        return "error";
    cp.codec_map.clear();
    cp.codec_map.add(pt, codec);
    if (event_pt > 0)
        cp.codec_map.add(event_pt, codec_dtmf);
    cp.chosen_codec = codec;
    cp.packet_ms = ms;
    cp.rx_key.clear();
    cp.tx_key.clear();
    cp.media_ipv6 = false;
    cp.symmetric_rtp = false;
    cp.state_code = 200;
    cp.passthrough_mode = 0;
    ip_adr peer(str((u8)127, (u8)0, (u8)0, (u8)1), peer_port);
    cp.rtp_destination = peer;
    cp.rtp4.set(peer);
    call_port_schedule_rtcp_update(cp);
    return "media " + std::to_string(slot);
}

std::string connect_ports(int a, int b)
{
    if (a == b || call_ports[a].index != a || call_ports[b].index != b)
        return "error";
    call_ports[a].rtp_destinations.insert(b);
    call_port::open_channel(call_ports[b], a, channel_destination);
    call_ports[b].rtp_destinations.insert(a);
    call_port::open_channel(call_ports[a], b, channel_destination);
    return "connected " + std::to_string(a) + " " + std::to_string(b);
}

std::string play(int slot, const std::string& file)
{
    call_port& cp = call_ports[slot];
    if (cp.index != slot || file.empty())
        return "error";
    cp.play_text = str_of(file);
    cp.play_list.clear();
    cp.player.open(cp.play_text, false);
    cp.play_alert = true;
    cp.play_loop = false;
    cp.rtp_received = true;
    return "playing " + std::to_string(slot);
}

std::string run(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, a, b, c, d, e, f;
    words >> verb >> a >> b >> c >> d >> e >> f;
    if (verb == "media" && slot_of(a) >= 0)
        return set_media(slot_of(a), b, number_of(c), number_of(d), number_of(e), number_of(f));
    if (verb == "connect" && slot_of(a) >= 0 && slot_of(b) >= 0)
        return connect_ports(slot_of(a), slot_of(b));
    if (verb == "play" && slot_of(a) >= 0)
        return play(slot_of(a), b);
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

}  // namespace

int main(int argc, char** argv)
{
    run_line_hook_daemon(argc, argv, "PBX_PORT_DAEMON_PORT", run, &sip_thread_queue);
}
