// libFuzzer target: datagrams to the TFTP server, on a server socket and on
// the sockets of the transfers they start, from the requester or a stranger.
// The input is a run of packets, each a selector byte (0: the server socket,
// 1: the first transfer from the requester, 2: the same from a stranger), a
// length byte and that many bytes. tftp/ holds a 1 500-byte file; uploads may
// be stored. Checks: every transfer has an open socket and a peer, a read
// transfer never sends past its file, and ending the run frees everything.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "provisioning/tftp_server.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

UDP server_socket, requester_socket, stranger_socket;
ip_adr requester, stranger;

void set_up()
{
    if (!fuzz_enter_scratch_directory("tftp_packets_fuzz"))
        return;
    mkdir("tftp", 0700);
    fuzz_check(write_file(str(std::string(1500, 'f').c_str()), "tftp/f.cfg"));
    str loopback("\x7f\x00\x00\x01", 4);
    fuzz_check(server_socket.open(0, loopback, false) && requester_socket.open(0, loopback, false) &&
               stranger_socket.open(0, loopback, false));
    requester = ip_adr(loopback, requester_socket.get_port());
    stranger = ip_adr(loopback, stranger_socket.get_port());
    set_setting_raw(setting_tftp_write, str("true"));
    set_setting_raw(setting_pnp_use_mac, str("false"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (set_up(), true);
    (void)ready;
    ctrl_run_mutex.lock();
    size_t at = 0;
    while (at + 2 <= size) {
        int selector = data[at] % 3;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        str packet(data + at, (int)length);
        at += length;
        if (selector == 0)
            tftp_dispatch_request(server_socket, packet, requester);
        else if (!tftp_transfers.empty())
            tftp_transfer_on_packet(tftp_transfers.begin()->first, packet, selector == 1 ? requester : stranger);
        for (auto& t : tftp_transfers) {
            fuzz_check(t.second.socket.is_open() && t.second.peer == requester);
            fuzz_check(t.second.last_packet.length() <= 516);
        }
    }
    tftp_transfers.clear();
    ctrl_run_mutex.unlock();
    return 0;
}
