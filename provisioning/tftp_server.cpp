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
#include "provisioning/tftp_sender.h"

std::map<int, tftp_transfer> tftp_transfers;

namespace {

const int tftp_log = 10;
const int block_size = 512;
const int idle_seconds = 60;
const int max_transmissions = 4;
const int last_block_number = 65535;

enum tftp_opcode { op_read = 1, op_write = 2, op_data = 3, op_ack = 4, op_error = 5 };

const char* const tftp_directory = "tftp/";

int block_of(const str& packet)
{
    return ((unsigned char)packet.at(2) << 8) | (unsigned char)packet.at(3);
}

str block_header(int opcode, int block)
{
    char header[4] = {0, (char)opcode, (char)((block >> 8) & 0xff), (char)(block & 0xff)};
    return str(header, 4);
}

void send_error(UDP& socket, int code, const str& text, const ip_adr& destination)
{
    str packet = str("\0\5\0", 3);
    packet += (char)(code & 0xff);
    packet += text;
    packet += '\0';
    socket.set(destination);
    socket.send(packet);
}

void close_tftp_port(int port);
void tftp_retransmit(int port);

void arm_idle_timer(tftp_transfer& t, int port)
{
    t.idle_timer.set(&http_thread_queue, rtimestamp::from_seconds(idle_seconds), callback(close_tftp_port, port));
}

// Ends the transfer of the port with an ERROR to its peer.
void fail_transfer(int port, int code, const str& text)
{
    auto it = tftp_transfers.find(port);
    if (it == tftp_transfers.end())
        return;
    send_error(it->second.socket, code, text, it->second.peer);
    tftp_transfers.erase(it);
}

// The next DATA block of a read transfer, sent at once and then again by the
// retransmission timer until its ACK comes.
void send_next_block(int port)
{
    tftp_transfer& t = tftp_transfers.at(port);
    str data;
    if (t.from_file) {
        char buffer[block_size];
        ssize_t n = read(t.fd, buffer, block_size);
        if (n < 0) {
            log_at(tftp_log, 3, "TFTP: Could not read %s", t.name);
            fail_transfer(port, 0, "Read error");
            return;
        }
        data = str(buffer, (int)n);
    } else {
        data = t.content.left(block_size);
        t.content = t.content.substr(data.length());
    }
    t.last_block = data.length() < block_size;
    arm_idle_timer(t, port);
    t.last_packet = block_header(op_data, t.block) + data;
    t.retries = 0;
    tftp_retransmit(port);
}

void tftp_retransmit(int port)
{
    expect_ctrl_run_mutex();
    auto it = tftp_transfers.find(port);
    if (it == tftp_transfers.end())
        return;
    tftp_transfer& t = it->second;
    if (++t.retries > max_transmissions) {
        log_at(tftp_log, 3, "TFTP: Retransmit timeout on %s", ip_port_to_string(t.peer));
        tftp_transfers.erase(it);
        return;
    }
    if (t.sender) {
        tftp_send_later(t.sender, port, t.peer, t.last_packet);
    } else {
        t.socket.set(t.peer);
        t.socket.send(t.last_packet);
    }
    t.retransmit_timer.set(&http_thread_queue, rtimestamp::from_seconds(1), callback(tftp_retransmit, port));
}

void close_tftp_port(int port)
{
    expect_ctrl_run_mutex();
    auto it = tftp_transfers.find(port);
    if (it == tftp_transfers.end())
        return;
    log_at(tftp_log, 7, "Close TFTP port %d", port);
    tftp_transfers.erase(it);
}

// A new transfer on a socket of its own, bound to the address given; its port
// when it opened, else 0 (logged).
int open_transfer(const str& bind_address, const ip_adr& peer, const str& name)
{
    UDP socket;
    if (!socket.open(0, bind_address, false)) {
        log_at(tftp_log, 3, "TFTP: Could not open a transfer port for %s", name);
        return 0;
    }
    int port = socket.get_port();
    if (port <= 0 || tftp_transfers.count(port) != 0)
        return 0;
    log_at(tftp_log, 7, "Open TFTP port %d", port);
    tftp_transfer& t = tftp_transfers[port];
    t.socket = socket;
    t.peer = peer;
    t.name = name;
    arm_idle_timer(t, port);
    return port;
}

str wildcard_of(const ip_adr& peer)
{
    return str('\0', peer.adr.length() == 16 ? 16 : 4);
}

bool start_read_transfer(UDP& server, const ip_adr& peer, const str& name, int fd, const str& content)
{
    int port = open_transfer(wildcard_of(peer), peer, name);
    if (port == 0) {
        if (fd >= 0)
            close(fd);
        send_error(server, 0, "Could not open a transfer port", peer);
        return false;
    }
    tftp_transfer& t = tftp_transfers.at(port);
    t.sender = tftp_send_handle_of(t.socket);
    t.from_file = fd >= 0;
    t.fd = fd;
    t.content = content;
    send_next_block(port);
    return true;
}

bool repeated_request(const ip_adr& sender, const str& name)
{
    for (const auto& entry : tftp_transfers)
        if (entry.second.peer == sender && entry.second.name == name)
            return true;
    return false;
}

// A file of tftp/ under a safe name, opened for reading; -1 when none.
int open_directory_file(const str& name)
{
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
    if (!mac.empty() && vendor_of_mac(mac).empty()) {
        log_at(tftp_log, 8, "Could not identify phone vendor for MAC %s", mac);
        mac = str();
    }
    std::map<str, str> variables;
    variables["ip"] = sender.adr;
    variables["filename"] = name;
    if (!mac.empty())
        variables["mac"] = mac;
    int query = name.find("?");
    if (query >= 0)
        parse_query_into_map(name.substr(query + 1), variables);
    bool requires_auth = false;
    str entry = find_pnp_entry_for_mac(query >= 0 ? name.left(query) : name, "tftp", requires_auth);
    if (entry.empty())
        return str();
    return generate_pnp_file(bind_pnp_device(mac), entry, variables);
}

void tftp_read_request(UDP& server, const str& packet, const ip_adr& sender)
{
    str name = read_nul_terminated(packet.substr(2));
    if (repeated_request(sender, name)) {
        log_at(tftp_log, 7, "TFTP: Message repetition, dropping read request for %s", name);
        return;
    }
    int fd = open_directory_file(name);
    if (fd >= 0) {
        log_at(tftp_log, 6, "TFTP: Request for %s from %s", name, ip_port_to_string(sender));
        start_read_transfer(server, sender, name, fd, str());
        return;
    }
    str content = generated_file(name, sender);
    if (!content.empty()) {
        log_at(tftp_log, 6, "TFTP: Request for %s from %s", name, ip_port_to_string(sender));
        start_read_transfer(server, sender, name, -1, content);
        return;
    }
    log_at(tftp_log, 6, "TFTP: File %s not found", name);
    send_error(server, 1, "File Not Found", sender);
}

void send_ack(tftp_transfer& t, int block)
{
    t.socket.set(t.peer);
    t.socket.send(block_header(op_ack, block));
}

void tftp_write_request(UDP& server, const str& packet, const ip_adr& sender)
{
    str name = read_nul_terminated(packet.substr(2));
    int port = open_transfer(server.state->local_address, sender, name);
    if (port == 0) {
        send_error(server, 0, "Could not open a transfer port", sender);
        return;
    }
    send_ack(tftp_transfers.at(port), 0);
}

bool may_store(const str& name)
{
    return get_setting(setting_tftp_write) == "true" && is_safe_file_name(name);
}

void on_ack(int port, tftp_transfer& t, int block)
{
    if (block != (t.block & 0xffff))
        return;
    if (t.last_block) {
        log_at(tftp_log, 8, "TFTP: Transfer finished successfully");
        tftp_transfers.erase(port);
        return;
    }
    t.block++;
    send_next_block(port);
}

void on_data(int port, tftp_transfer& t, const str& packet)
{
    int block = block_of(packet);
    if (block == (t.block & 0xffff) && !t.write_done) {
        if (t.block > last_block_number) {
            log_at(tftp_log, 3, "TFTP: Upload of %s exceeds %d blocks", t.name, last_block_number);
            fail_transfer(port, 3, "Disk full or allocation exceeded");
            return;
        }
        str data = packet.substr(4);
        // Data that may not be stored are not kept at all.
        if (may_store(t.name))
            t.received += data;
        t.received_bytes += data.length();
        t.block++;
        arm_idle_timer(t, port);
        if (data.length() < block_size) {
            log_at(tftp_log, 6, "TFTP: Receive %s: %d bytes", t.name, t.received_bytes);
            t.write_done = true;
            if (may_store(t.name))
                write_file(t.received, str(tftp_directory) + t.name);
            t.received = str();
        }
    }
    send_ack(t, block);
}

void on_error(int port, const str& packet)
{
    int code = block_of(packet);
    str text = packet.substr(4);
    if (!text.empty() && text.at(text.length() - 1) == '\0')
        text = text.left(text.length() - 1);
    log_at(tftp_log, code == 0 ? 9 : 5, "TFTP: Received error %d: %s", code, text);
    tftp_transfers.erase(port);
}

}  // namespace

tftp_transfer::~tftp_transfer()
{
    if (from_file && fd >= 0)
        close(fd);
}

void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender)
{
    expect_ctrl_run_mutex();
    if (packet.length() < 2 || packet.at(0) != 0)
        return;
    if (packet.at(1) == op_read)
        tftp_read_request(socket, packet, sender);
    else if (packet.at(1) == op_write)
        tftp_write_request(socket, packet, sender);
}

void tftp_transfer_on_packet(int port, const str& packet, const ip_adr& sender)
{
    expect_ctrl_run_mutex();
    auto it = tftp_transfers.find(port);
    if (it == tftp_transfers.end() || packet.length() < 4 || packet.at(0) != 0)
        return;
    tftp_transfer& t = it->second;
    // Only the requester speaks on a transfer's port.
    if (sender != t.peer) {
        send_error(t.socket, 5, "Unknown transfer ID", sender);
        t.socket.set(t.peer);
        return;
    }
    switch (packet.at(1)) {
    case op_ack:
        on_ack(port, t, block_of(packet));
        break;
    case op_data:
        on_data(port, t, packet);
        break;
    case op_error:
        on_error(port, packet);
        break;
    default:
        break;
    }
}
