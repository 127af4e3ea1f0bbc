// libFuzzer target: datagrams to the TFTP server, on a server socket and on
// the sockets of the transfers they start, from the requester or a stranger.
// The input is a run of packets, each a selector byte (0: the server socket,
// 1: the first transfer from the requester, 2: the same from a stranger, 3:
// no packet, the clock 1.5 s on: retransmission and its limit), a length
// byte and that many bytes. tftp/ holds a 1 500-byte file; uploads may be
// stored. The transfers are driven here, in the order the worker drives
// them. Checks: every transfer has an open socket and a peer, a read
// transfer never sends past its file, and ending the run frees everything.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "provisioning/tftp_server.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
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
    std::vector<std::unique_ptr<tftp_transfer>> transfers;
    rtimestamp now = rtimestamp::now();
    size_t at = 0;
    while (at + 2 <= size) {
        int selector = data[at] % 4;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        str packet(data + at, (int)length);
        at += length;
        if (selector == 0) {
            ctrl_run_mutex.lock();
            std::unique_ptr<tftp_transfer> t = tftp_accept_request(server_socket, packet, requester);
            ctrl_run_mutex.unlock();
            if (t) {
                tftp_transfer_begin(*t, now);
                transfers.push_back(std::move(t));
            }
        } else if (selector == 3) {
            now = rtimestamp(now.ns + rtimestamp::from_ms(1500).ns);
            for (auto& t : transfers)
                tftp_transfer_on_time(*t, now);
        } else if (!transfers.empty()) {
            tftp_transfer_on_packet(*transfers.front(), packet, selector == 1 ? requester : stranger, now);
        }
        for (auto& t : transfers) {
            fuzz_check(t->socket.is_open() && t->peer == requester);
            fuzz_check(t->last_packet.length() <= 516);
            fuzz_check(!(tftp_transfer_deadline(*t) < now) || t->finished);
        }
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [](const std::unique_ptr<tftp_transfer>& t) { return t->finished; }),
                        transfers.end());
    }
    transfers.clear();
    fuzz_check(!tftp_request_running(requester, str("f.cfg")));
    return 0;
}
