// Paging seen from outside: the daemon runs in a private network namespace
// whose loopback carries multicast, with mcast_addresses naming two loopback
// addresses. A StartDialog with an "ip:" media destination makes the port
// send plain PCMU RTP to the group, one copy from each address, which an
// independent receiver that joined the group (tests/media/multicast_receiver.py)
// reads; a datagram sent to a paging socket is read and dropped.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "tests/common/bus_events.h"
#include "tests/common/test_paths.h"

namespace multicast_daemon_test {

const char* const group = "239.1.2.3";
const int group_port = 5000;
// Bounds of the waits below, far beyond what a loaded machine needs: each
// wait ends as soon as its condition holds.
const int receiver_window_seconds = 120;
const int receiver_hang_seconds = 600;
const int start_seconds = 120;
const int drain_seconds = 60;

// One line of the receiver: a datagram and its RTP header.
struct heard_packet {
    std::string source;
    int source_port = 0, length = 0, version = 0, marker = 0, payload_type = -1;
    unsigned seq = 0, timestamp = 0;
    std::string ssrc, payload;
};

bool parse_heard(const std::string& line, heard_packet& out)
{
    std::istringstream in(line);
    return (bool)(in >> out.source >> out.source_port >> out.length >> out.version >> out.marker >>
                  out.payload_type >> out.seq >> out.timestamp >> out.ssrc >> out.payload);
}

// The kernel's view of one UDP socket of a process: its port and the bytes
// waiting in its receive queue.
struct udp_entry {
    int port = 0;
    long queued = 0;
};

// The UDP sockets of the process bound to the address (hex as
// /proc/net/udp writes it, "0200007F" for 127.0.0.2).
std::vector<udp_entry> udp_sockets_on(pid_t pid, const std::string& address_hex)
{
    std::vector<udp_entry> out;
    std::istringstream table(slurp_file("/proc/" + std::to_string(pid) + "/net/udp"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        if (!(fields >> slot >> local >> remote >> state >> queues))
            continue;
        if (local.substr(0, local.find(':')) != address_hex)
            continue;
        udp_entry e;
        e.port = (int)std::stol(local.substr(local.find(':') + 1), nullptr, 16);
        e.queued = std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
        out.push_back(e);
    }
    return out;
}

class multicast_daemon : public daemon_test {
protected:
    int bus_port = 0;
    int home_namespace = -1;
    pid_t daemon = -1;
    bus_event_reader bus;

    void SetUp() override
    {
        daemon_test::SetUp();
        // The test thread enters a namespace of its own: the daemon and the
        // receiver it starts are born in it, and the host's routes stay as they are.
        home_namespace = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(home_namespace, 0);
        if (unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "no private network namespace here (errno " << errno << ")";
        ASSERT_EQ(system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"), 0);
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level><mcast_addresses>127.0.0.1 127.0.0.2</mcast_addresses>"
                       "<packet_size>20</packet_size><timeout_conference>60</timeout_conference>");
        daemon = start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, start_seconds)) << err();
        ASSERT_TRUE(bus.connect(bus_port));
    }
    void TearDown() override
    {
        daemon_test::TearDown();
        if (home_namespace >= 0) {
            EXPECT_EQ(setns(home_namespace, CLONE_NEWNET), 0);
            close(home_namespace);
        }
    }
};

TEST_F(multicast_daemon, paging_rtp_reaches_the_group_once_from_each_address)
{
    // The receiver's start is not timed: python3 may be a launcher script
    // that takes many seconds on a loaded machine, and "ready" is the
    // condition to wait for. It stops itself once it has the 8 datagrams, or
    // after its own long window; the timeout only ends a receiver that hangs.
    std::string receiver = "timeout " + std::to_string(receiver_hang_seconds) + " python3 '" +
                           std::string(PBX_SOURCE_DIR) + "/tests/media/multicast_receiver.py' " + group + " " +
                           std::to_string(group_port) + " 8 " + std::to_string(receiver_window_seconds);
    FILE* heard = popen(receiver.c_str(), "r");
    ASSERT_NE(heard, nullptr);
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, heard), nullptr);
    ASSERT_EQ(std::string(line), "ready\n");
    bus.send_command("<sns:StartDialog><CallID>page-1</CallID><To>PA</To><MediaDestination>ip:" +
                     std::string(group) + ":" + std::to_string(group_port) +
                     ":0</MediaDestination></sns:StartDialog>");
    std::vector<heard_packet> packets;
    while (fgets(line, sizeof line, heard)) {
        heard_packet p;
        EXPECT_TRUE(parse_heard(line, p)) << line;
        packets.push_back(p);
    }
    pclose(heard);
    ASSERT_EQ(packets.size(), 8u) << err();

    // The same datagram from both addresses: copies grouped by sequence number.
    std::map<unsigned, std::vector<heard_packet>> by_seq;
    std::set<std::string> sources;
    for (const heard_packet& p : packets) {
        EXPECT_EQ(p.version, 2);
        EXPECT_EQ(p.payload_type, 0);
        EXPECT_EQ(p.length, 12 + 160) << "20 ms of PCMU and no authentication tag";
        // Nothing plays on the port: encoded zero samples, which are 0xFF in mu-law.
        EXPECT_EQ(p.payload, std::string(320, 'f'));
        EXPECT_EQ(p.ssrc, packets[0].ssrc);
        by_seq[p.seq].push_back(p);
        sources.insert(p.source);
    }
    EXPECT_EQ(sources, (std::set<std::string>{"127.0.0.1", "127.0.0.2"}));
    const heard_packet* previous = nullptr;
    int whole = 0;
    for (const auto& [seq, copies] : by_seq) {
        if (copies.size() != 2)
            continue;   // the first or the last packet may have been cut off by the count
        whole++;
        EXPECT_NE(copies[0].source, copies[1].source) << seq;
        EXPECT_EQ(copies[0].timestamp, copies[1].timestamp) << seq;
        if (previous && previous->seq + 1 == seq) {
            EXPECT_EQ(copies[0].timestamp - previous->timestamp, 160u) << seq;
        }
        previous = &copies[0];
    }
    EXPECT_GE(whole, 3);
}

TEST_F(multicast_daemon, a_datagram_sent_to_a_paging_socket_is_read_and_dropped)
{
    // The paging socket is bound before the bus listens, but the daemon may
    // still open and close another socket on that address while it starts:
    // wait until the paging socket is the only one.
    std::vector<udp_entry> paging = udp_sockets_on(daemon, "0200007F");
    for (int i = 0; i < start_seconds * 50 && paging.size() != 1; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        paging = udp_sockets_on(daemon, "0200007F");
    }
    ASSERT_EQ(paging.size(), 1u) << "one paging socket on 127.0.0.2\n"
                                 << slurp_file("/proc/" + std::to_string(daemon) + "/net/udp") << log_text();
    int paging_port = paging[0].port;
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)paging_port);
    inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(sendto(s, "stray", 5, 0, (sockaddr*)&to, sizeof to), 5);
    close(s);
    // The RTP loop empties the queue; a socket left out of its wait would keep the bytes.
    long queued = -1;
    for (int i = 0; i < drain_seconds * 50 && queued != 0; i++) {
        queued = -1;
        for (const udp_entry& e : udp_sockets_on(daemon, "0200007F"))
            if (e.port == paging_port)
                queued = e.queued;
        if (queued != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(queued, 0);
    EXPECT_TRUE(running(daemon));
    EXPECT_TRUE(can_connect("127.0.0.1", bus_port));
}

} // namespace multicast_daemon_test
