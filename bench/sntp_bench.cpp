// The SNTP server: replies built per second, and requests answered per second
// through the real sockets on loopback (a client socket sends, the server
// socket reads and answers, the client reads the reply).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "accounts/sntp_server.h"
#include "runtime/time.h"
#include "settings/settings.h"

namespace {

// Byte 0 is 0x23, binary 00 100 011: leap indicator 0, version 4, mode 3 (client). Bytes 40 to 47,
// the transmit timestamp, get nonzero values; the rest stay zero.
str client_request()
{
    u8 r[sntp_packet_size] = {0x23};
    for (int i = 40; i < 48; i++)
        r[i] = (u8)i;
    return str(r, sntp_packet_size);
}

void BM_sntp_reply(benchmark::State& state)
{
    str request = client_request();
    str local("\x7f\x00\x00\x01", 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(make_sntp_reply(request, walltime_now().ms, local));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sntp_reply);

void BM_sntp_answer_over_loopback(benchmark::State& state)
{
    int client = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(client, (sockaddr*)&any, sizeof any);
    // Port 0 lets the system pick a free port, so this must precede the opening; the port actually
    // bound is read back below for the client's destination.
    set_setting_raw(setting_ip_ntp_port, "0");
    open_sntp_sockets();
    sockaddr_in server = any;
    server.sin_port = htons((uint16_t)sntp_socket4.get_port());
    str request = client_request();
    str data;
    ip_adr sender;
    char reply[128];
    for (auto _ : state) {
        sendto(client, request.data(), (size_t)request.length(), 0, (sockaddr*)&server, sizeof server);
        // Repeats while a receive yields no data, so the answer is built from a real request and
        // its sender.
        do
            sntp_socket4.receive(data, sender);
        while (data.empty());
        answer_sntp_request(data, sender);
        // Waits for the reply, keeping one request in flight per iteration.
        benchmark::DoNotOptimize(recv(client, reply, sizeof reply, 0));
    }
    state.SetItemsProcessed(state.iterations());
    sntp_socket4.close();
    sntp_socket6.close();
    close(client);
}
BENCHMARK(BM_sntp_answer_over_loopback);

}  // namespace
