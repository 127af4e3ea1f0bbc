// provisioning/tftp_server.cpp -- the TFTP server (see the header).
#include "provisioning/tftp_server.h"

#include <fcntl.h>
#include <unistd.h>

#include "net/host_network.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "provisioning/device_binding.h"
#include "provisioning/device_identification.h"
#include "provisioning/pnp_file_generation.h"
#include "provisioning/tftp_workers.h"

namespace {

const int tftp_log = 10;

enum tftp_opcode { op_read = 1, op_write = 2 };

const char* const tftp_directory = "tftp/";

// The explicit length 3 is needed because the literal holds zero bytes: with code 1 the packet
// starts 0 5 0 1, followed by the text and its closing zero. The server socket's destination is
// changed and not put back, so every use of it has to set its own first.
void send_error(UDP& socket, int code, const str& text, const ip_adr& destination)
{
    str packet = str("\0\5\0", 3);
    packet += (char)(code & 0xff);
    packet += text;
    packet += '\0';
    socket.set(destination);
    socket.send(packet);
}

// An all-zero address as long as the peer's, 16 bytes or 4, so that the transfer's socket is
// opened for the same address family as the peer.
str wildcard_of(const ip_adr& peer)
{
    return str('\0', peer.adr.length() == 16 ? 16 : 4);
}

// Takes over fd: it is closed here when no transfer can be opened, and by the transfer's
// destructor otherwise. Callers pass either an open file with an empty content, or -1 with the
// whole generated text.
std::unique_ptr<tftp_transfer> start_read_transfer(UDP& server, const ip_adr& peer, const str& name, int fd,
                                                  const str& content)
{
    std::unique_ptr<tftp_transfer> t = tftp_open_transfer(wildcard_of(peer), peer, name);
    if (!t) {
        if (fd >= 0)
            close(fd);
        send_error(server, 0, "Could not open a transfer port", peer);
        return nullptr;
    }
    t->fd = fd;
    t->content = content;
    return t;
}

// A file of tftp/ under a safe name, opened for reading; -1 when none.
int open_directory_file(const str& name)
{
    // The name comes straight from the datagram, so it is checked before it becomes part of a
    // path. A refused name looks like a missing file to the caller, which then tries the generated
    // files.
    if (!is_safe_file_name(name))
        return -1;
    str path = str(tftp_directory) + name;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// The file generated for the device that asks, empty when no entry serves
// the name over TFTP.
str generated_file(const str& name, const ip_adr& sender)
{
    bool use_mac = get_setting(setting_pnp_use_mac) == "true";
    str mac = use_mac ? lookup_arp_mac(sender.adr) : str();
    // A MAC without a known vendor is dropped, and the rest runs as if none had been found: no
    // "mac" variable, and an empty MAC for the binding.
    if (!mac.empty() && vendor_of_mac(mac).empty()) {
        log_at(tftp_log, 8, "Could not identify phone vendor for MAC %s", mac);
        mac = str();
    }
    std::map<str, str> variables;
    variables["ip"] = sender.adr;
    variables["filename"] = name;
    if (!mac.empty())
        variables["mac"] = mac;
    // For a name such as a.cfg?x=1 the entry is looked up as a.cfg and x=1 is parsed into the
    // variables, while "filename" was set above to the whole name.
    int query = name.find("?");
    if (query >= 0)
        parse_query_into_map(name.substr(query + 1), variables);
    bool requires_auth = false;
    str entry = find_pnp_entry_for_mac(query >= 0 ? name.left(query) : name, "tftp", requires_auth);
    if (entry.empty())
        return str();
    return generate_pnp_file(bind_pnp_device(mac), entry, variables);
}

std::unique_ptr<tftp_transfer> tftp_read_request(UDP& server, const str& packet, const ip_adr& sender)
{
    str name = read_nul_terminated(packet.substr(2));
    // This comes before any file is opened or generated: a client that repeats its request because
    // the first block is late would otherwise get a second transfer from another port.
    if (tftp_request_running(sender, name)) {
        log_at(tftp_log, 7, "TFTP: Message repetition, dropping read request for %s", name);
        return nullptr;
    }
    // A file in the directory wins over a generated one; generation is tried only when the open
    // fails.
    int fd = open_directory_file(name);
    if (fd >= 0) {
        log_at(tftp_log, 6, "TFTP: Request for %s from %s", name, ip_port_to_string(sender));
        return start_read_transfer(server, sender, name, fd, str());
    }
    str content = generated_file(name, sender);
    if (!content.empty()) {
        log_at(tftp_log, 6, "TFTP: Request for %s from %s", name, ip_port_to_string(sender));
        return start_read_transfer(server, sender, name, -1, content);
    }
    log_at(tftp_log, 6, "TFTP: File %s not found", name);
    send_error(server, 1, "File Not Found", sender);
    return nullptr;
}

std::unique_ptr<tftp_transfer> tftp_write_request(UDP& server, const str& packet, const ip_adr& sender)
{
    str name = read_nul_terminated(packet.substr(2));
    std::unique_ptr<tftp_transfer> t = tftp_open_transfer(server.state->local_address, sender, name);
    if (!t) {
        send_error(server, 0, "Could not open a transfer port", sender);
        return nullptr;
    }
    // Must be set before the hand-off, since the flag decides whether the transfer begins with
    // DATA block 1 or with ACK 0.
    t->reading = false;
    // Decided once, here, because the worker reads no settings. When false, the upload is still
    // received and acknowledged, but its data are discarded.
    t->may_store = get_setting(setting_tftp_write) == "true" && is_safe_file_name(name);
    return t;
}

}  // namespace

std::unique_ptr<tftp_transfer> tftp_accept_request(UDP& socket, const str& packet, const ip_adr& sender)
{
    expect_ctrl_run_mutex();
    // Both opcode bytes are read below, so shorter packets are dropped first.
    if (packet.length() < 2 || packet.at(0) != 0)
        return nullptr;
    if (packet.at(1) == op_read)
        return tftp_read_request(socket, packet, sender);
    if (packet.at(1) == op_write)
        return tftp_write_request(socket, packet, sender);
    return nullptr;
}

void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender)
{
    std::unique_ptr<tftp_transfer> t = tftp_accept_request(socket, packet, sender);
    if (t)
        tftp_hand_to_worker(std::move(t));
}
