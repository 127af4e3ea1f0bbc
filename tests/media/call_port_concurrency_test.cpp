// The RTP thread reads the ports' sockets, found through call_port_map, while
// the SIP side allocates, configures and releases ports; both hold
// srv_run_mutex while they touch ports, and the reader finds every port again
// by slot after it waited without the lock.
#include <poll.h>

#include <atomic>
#include <thread>

#include "tests/media/call_port_fixture.h"

namespace call_port_concurrency_test {

std::atomic<int> received{0};
int last_slot = -1;     // under srv_run_mutex

// Counts a datagram the port's receive path took as RTP.
void receive_and_count(call_port& port, const str& datagram, const ip_adr& sender)
{
    uint32_t before = port.rx_packets;
    call_port::receive_rtp(port, datagram, sender, rtimestamp::now(), 0);
    if (port.rx_packets > before) {
        last_slot = port.index;
        received++;
    }
}

// The RTP loop's round: the descriptors of the live ports under the lock,
// the wait without it, then each port found again before its sockets are read.
void read_ports_once(std::vector<char>& buffer)
{
    std::vector<pollfd> fds;
    std::vector<int> slots;
    srv_run_mutex.lock();
    for (const auto& [call_id, slot] : call_port_map) {
        const call_port& cp = call_ports[slot];
        if (cp.ipv4) {
            fds.push_back({cp.rtp4.fd(), POLLIN, 0});
            slots.push_back(slot);
        }
    }
    srv_run_mutex.unlock();
    if (fds.empty() || poll(fds.data(), fds.size(), 5) <= 0) {
        std::this_thread::yield();
        return;
    }
    srv_run_mutex.lock();
    for (size_t i = 0; i < fds.size(); i++) {
        call_port& cp = call_ports[slots[i]];
        if (!(fds[i].revents & POLLIN) || call_port::is_free(cp) || cp.rtp4.fd() != fds[i].fd)
            continue;
        str datagram;
        ip_adr sender;
        cp.rtp4.receive_from(datagram, sender, buffer.data(), (int)buffer.size());
        if (!datagram.empty())
            receive_and_count(cp, datagram, sender);
    }
    srv_run_mutex.unlock();
}

class call_port_concurrency : public call_port_test {};

TEST_F(call_port_concurrency, rtp_reader_and_allocation_share_the_ports)
{
    mutexes_disabled = false;
    std::atomic<bool> stop{false};
    std::thread reader([&stop] {
        std::vector<char> buffer(2048);
        while (!stop)
            read_ports_once(buffer);
    });
    UDP client;
    ASSERT_TRUE(client.open(0, str("\x7f\x00\x00\x01", 4), false));
    const int rounds = 60;
    int delivered = 0;
    for (int round = 0; round < rounds; round++) {
        srv_run_mutex.lock();
        int slot = allocate_call_port(str("busy"), str(std::to_string(round).c_str()));
        call_port::apply_dialog_settings(call_ports[slot], str("busy"));
        int port = call_ports[slot].rtp4.get_port();
        srv_run_mutex.unlock();
        ASSERT_GT(port, 0);
        int before = received;
        client.set(ip_adr(str("\x7f\x00\x00\x01", 4), port));
        client.send(str("\x80\x00\x00\x01\x00\x00\x00\xa0\x12\x34\x56\x78rtp", 15));
        for (int wait = 0; wait < 2000 && received == before; wait++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        srv_run_mutex.lock();
        if (received > before && last_slot == slot)
            delivered++;
        call_port::release(slot);
        srv_run_mutex.unlock();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(delivered, rounds);
    EXPECT_EQ(call_port_map_size(), 0);
    for (int i = 0; i < call_port_slots; i++)
        EXPECT_TRUE(call_port::is_free(call_ports[i])) << i;
}

}
