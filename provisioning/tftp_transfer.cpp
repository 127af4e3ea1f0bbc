// provisioning/tftp_transfer.cpp -- one TFTP transfer (see the header).
#include "provisioning/tftp_transfer.h"

#include <unistd.h>

#include <mutex>
#include <vector>

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/timeout.h"

namespace {

const int transfer_log = 10;
const int block_size = 512;
const int idle_seconds = 60;
// Counts the first send too: one send and three repeats.
const int max_transmissions = 4;
// The largest number the two-byte block field can hold. Only uploads are limited by it; the block
// number of a read wraps.
const int last_block_number = 65535;
// A file is read this many bytes at a time, not a block at a time.
const int read_ahead = 32 * block_size;

enum transfer_opcode { op_data = 3, op_ack = 4, op_error = 5 };

const char* const upload_directory = "tftp/";

// Peer and name of every live transfer, each a copy of its own: the
// transfer's handles belong to its worker.
struct running_request {
    // Only compared with this in the destructor, never followed.
    const tftp_transfer* owner;
    ip_adr peer;
    str name;
};

std::mutex running_lock;

// Never destroyed: workers may still end transfers while the process exits.
std::vector<running_request>& running_requests()
{
    static auto* all = new std::vector<running_request>();
    return *all;
}

// Reads bytes 2 and 3, high byte first; the caller has checked that there are four. The casts
// prevent sign extension: bytes 0x01 0x80 give 384, where a signed 0x80 would make the result
// negative.
int block_of(const str& packet)
{
    return ((unsigned char)packet.at(2) << 8) | (unsigned char)packet.at(3);
}

// Only the low 16 bits of the block go out, so block 65536 is sent as 0.
str block_header(int opcode, int block)
{
    char header[4] = {0, (char)opcode, (char)((block >> 8) & 0xff), (char)(block & 0xff)};
    return str(header, 4);
}

str error_packet(int code, const str& text)
{
    str packet = str("\0\5\0", 3);
    packet += (char)(code & 0xff);
    packet += text;
    packet += '\0';
    return packet;
}

rtimestamp seconds_after(const rtimestamp& now, int seconds)
{
    return rtimestamp(now.ns + rtimestamp::from_seconds(seconds).ns);
}

// The error is sent once and not repeated; finished makes the later steps return early and the
// worker drop the transfer.
void fail(tftp_transfer& t, int code, const str& text)
{
    t.socket.send(error_packet(code, text));
    t.finished = true;
}

// Tops up the unsent bytes of a file to a whole block, unless the file ends
// first; false when the file cannot be read.
bool fill_from_file(tftp_transfer& t)
{
    // A loop, because one read may return less than a block. A generated text has no file and
    // skips it.
    while (t.fd >= 0 && !t.at_end_of_file && t.content.length() - t.content_at < block_size) {
        char buffer[read_ahead];
        ssize_t n = read(t.fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0) {
            t.at_end_of_file = true;
            break;
        }
        // The bytes already sent are cut off before appending, so the buffer never exceeds 511
        // leftover bytes plus one read of 16384.
        str rest = t.content.substr(t.content_at);
        rest.append(buffer, (int)n);
        t.content = rest;
        t.content_at = 0;
    }
    return true;
}

void transmit(tftp_transfer& t, const rtimestamp& now)
{
    t.transmissions++;
    t.socket.send(t.last_packet);
    t.retransmit_at = seconds_after(now, 1);
}

// The next DATA block of a read, sent at once and then again each second
// until its ACK comes.
void send_next_block(tftp_transfer& t, const rtimestamp& now)
{
    if (!fill_from_file(t)) {
        log_at(transfer_log, 3, "TFTP: Could not read %s", t.name);
        fail(t, 0, "Read error");
        return;
    }
    int length = t.content.length() - t.content_at;
    if (length > block_size)
        length = block_size;
    t.last_packet = block_header(op_data, t.block);
    t.last_packet.append(t.content.data() + t.content_at, length);
    t.content_at += length;
    // A block shorter than 512 bytes, even an empty one, tells the receiver that the data end.
    // 1000 bytes go as 512 and 488; 1024 bytes go as two full blocks and an empty third.
    t.last_block = length < block_size;
    t.idle_until = seconds_after(now, idle_seconds);
    t.transmissions = 0;
    transmit(t, now);
}

void send_ack(tftp_transfer& t, int block)
{
    t.socket.send(block_header(op_ack, block));
}

void on_ack(tftp_transfer& t, int block, const rtimestamp& now)
{
    // t.block keeps counting past 65535 while the packet carries 16 bits, so block 65536 is
    // matched by ACK 0. An ACK for an earlier block is ignored; answering it would send data
    // twice.
    if (!t.reading || block != (t.block & 0xffff))
        return;
    if (t.last_block) {
        log_at(transfer_log, 8, "TFTP: Transfer finished successfully");
        t.finished = true;
        return;
    }
    t.block++;
    send_next_block(t, now);
}

// tftp/ is written under the application's lock, as the web's uploads are.
void store_upload(tftp_transfer& t)
{
    ctrl_run_mutex.lock();
    write_file(t.received, str(upload_directory) + t.name);
    ctrl_run_mutex.unlock();
}

void on_data(tftp_transfer& t, const str& packet, const rtimestamp& now)
{
    if (t.reading)
        return;
    int block = block_of(packet);
    // Only the expected block is taken in. A repeat of an earlier one, sent because its ACK was
    // lost, skips this part and is just acknowledged again below, so its data are not appended
    // twice.
    if (block == (t.block & 0xffff) && !t.write_done) {
        // Reached when the counter stands at 65536, whose low 16 bits match a block numbered 0. An
        // upload can thus hold at most 65535 blocks.
        if (t.block > last_block_number) {
            log_at(transfer_log, 3, "TFTP: Upload of %s exceeds %d blocks", t.name, last_block_number);
            t.received = str();
            fail(t, 3, "Disk full or allocation exceeded");
            return;
        }
        str data = packet.substr(4);
        // Data that may not be stored are not kept at all.
        if (t.may_store)
            t.received += data;
        // Counted even when the data are discarded, so that the log shows the size received.
        t.received_bytes += data.length();
        t.block++;
        t.idle_until = seconds_after(now, idle_seconds);
        if (data.length() < block_size) {
            log_at(transfer_log, 6, "TFTP: Receive %s: %d bytes", t.name, t.received_bytes);
            // The transfer is not finished yet: it stays until the idle limit, so that it can
            // acknowledge the last block again if that ACK is lost.
            t.write_done = true;
            if (t.may_store)
                store_upload(t);
            t.received = str();
        }
    }
    send_ack(t, block);
}

void on_error(tftp_transfer& t, const str& packet)
{
    // An ERROR packet carries its code where DATA and ACK carry the block number.
    int code = block_of(packet);
    str text = packet.substr(4);
    if (!text.empty() && text.at(text.length() - 1) == '\0')
        text = text.left(text.length() - 1);
    log_at(transfer_log, code == 0 ? 9 : 5, "TFTP: Received error %d: %s", code, text);
    t.finished = true;
}

}  // namespace

tftp_transfer::~tftp_transfer()
{
    if (fd >= 0)
        close(fd);
    // A transfer whose socket could not be opened was never entered, and the search then finds
    // nothing. The order of the table has no meaning, so the last entry fills the gap.
    std::lock_guard<std::mutex> hold(running_lock);
    std::vector<running_request>& all = running_requests();
    for (size_t i = 0; i < all.size(); i++)
        if (all[i].owner == this) {
            all[i] = std::move(all.back());
            all.pop_back();
            break;
        }
}

std::unique_ptr<tftp_transfer> tftp_open_transfer(const str& bind_address, const ip_adr& peer, const str& name)
{
    auto t = std::make_unique<tftp_transfer>();
    // Port 0 leaves the choice to the system, so the port is read back from the socket.
    if (!t->socket.open(0, bind_address, false) || t->socket.get_port() <= 0) {
        log_at(transfer_log, 3, "TFTP: Could not open a transfer port for %s", name);
        return nullptr;
    }
    t->port = t->socket.get_port();
    t->socket.set(peer);
    t->peer = peer;
    t->name = name;
    // For a write this first limit runs until the first expected DATA block arrives; a read renews
    // it when it sends block 1.
    t->idle_until = seconds_after(rtimestamp::now(), idle_seconds);
    log_at(transfer_log, 7, "Open TFTP port %d", t->port);
    running_request entry{t.get(), peer, name};
    // Entered before the transfer reaches its worker, so a request repeated in the meantime is
    // already recognised.
    std::lock_guard<std::mutex> hold(running_lock);
    running_requests().push_back(std::move(entry));
    return t;
}

bool tftp_request_running(const ip_adr& peer, const str& name)
{
    std::lock_guard<std::mutex> hold(running_lock);
    for (const running_request& r : running_requests())
        if (r.peer == peer && r.name == name)
            return true;
    return false;
}

void tftp_transfer_begin(tftp_transfer& t, const rtimestamp& now)
{
    if (t.reading)
        send_next_block(t, now);
    else
        send_ack(t, 0);
}

void tftp_transfer_on_packet(tftp_transfer& t, const str& packet, const ip_adr& sender, const rtimestamp& now)
{
    // DATA, ACK and ERROR all have a four-byte header, so this length check is what lets the
    // handlers read bytes 2 and 3.
    if (t.finished || packet.length() < 4 || packet.at(0) != 0)
        return;
    // Only the requester speaks on a transfer's port.
    if (sender != t.peer) {
        t.socket.set(sender);
        t.socket.send(error_packet(5, "Unknown transfer ID"));
        // Without this, the next block or ACK would go to the stranger. The transfer itself
        // carries on unchanged.
        t.socket.set(t.peer);
        return;
    }
    switch (packet.at(1)) {
    case op_ack:
        on_ack(t, block_of(packet), now);
        break;
    case op_data:
        on_data(t, packet, now);
        break;
    case op_error:
        on_error(t, packet);
        break;
    default:
        break;
    }
}

void tftp_transfer_on_time(tftp_transfer& t, const rtimestamp& now)
{
    if (t.finished)
        return;
    // Only transmit sets this time, so it stays zero for a write. An unanswered block is sent at
    // 0, 1, 2 and 3 seconds, and the transfer is given up at 4.
    if (!t.retransmit_at.is_zero() && !(now < t.retransmit_at)) {
        if (t.transmissions >= max_transmissions) {
            log_at(transfer_log, 3, "TFTP: Retransmit timeout on %s", ip_port_to_string(t.peer));
            t.finished = true;
            return;
        }
        transmit(t, now);
    }
    if (!(now < t.idle_until)) {
        log_at(transfer_log, 7, "Close TFTP port %d", t.port);
        t.finished = true;
    }
}

rtimestamp tftp_transfer_deadline(const tftp_transfer& t)
{
    // The earlier of the two times; the worker sleeps no longer than this. A write has only the
    // idle limit.
    if (!t.retransmit_at.is_zero() && t.retransmit_at < t.idle_until)
        return t.retransmit_at;
    return t.idle_until;
}
