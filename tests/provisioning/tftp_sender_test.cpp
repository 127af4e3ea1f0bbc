// The sender threads of the TFTP server: packets queued on a lane reach the
// destination whole and in the order queued, from the transfer's own port,
// and the duplicate descriptor closes once its socket's handle and its
// queued sends are gone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "provisioning/tftp_sender.h"
#include "tests/common/wait_until.h"

namespace tftp_sender_test {

// A plain UDP socket on 127.0.0.1 that the test reads from.
struct receiver {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    receiver()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof a);
        socklen_t length = sizeof a;
        getsockname(fd, (sockaddr*)&a, &length);
        port = ntohs(a.sin_port);
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        int size = 1 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ~receiver() { close(fd); }
    // One datagram and the port it came from; empty after 5 s without one.
    std::string next(int& out_port)
    {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
        out_port = ntohs(from.sin_port);
        return n < 0 ? std::string() : std::string(buffer, (size_t)n);
    }
};

TEST(tftp_sender, sends_each_lane_in_order_from_the_socket_and_closes_the_duplicate)
{
    receiver r;
    UDP socket;
    ASSERT_TRUE(socket.open(0, str((u8)127, (u8)0, (u8)0, (u8)1), false));
    int own_port = socket.get_port();
    std::shared_ptr<tftp_send_socket> handle = tftp_send_handle_of(socket);
    ASSERT_TRUE(handle);
    int duplicate = handle->fd;
    EXPECT_NE(duplicate, socket.fd());
    ip_adr destination(str((u8)127, (u8)0, (u8)0, (u8)1), r.port);
    const int count = 300;
    for (int i = 0; i < count; i++) {
        std::string packet = "block " + std::to_string(i) + std::string((size_t)(i % 512), 'x');
        tftp_send_later(handle, own_port, destination, str(packet.data(), (int)packet.size()));
    }
    for (int i = 0; i < count; i++) {
        int from = 0;
        std::string got = r.next(from);
        ASSERT_EQ(got, "block " + std::to_string(i) + std::string((size_t)(i % 512), 'x')) << "packet " << i;
        EXPECT_EQ(from, own_port);
    }
    // Closed with the socket gone and nothing queued any more.
    socket.close();
    handle.reset();
    EXPECT_TRUE(wait_until([&] { return fcntl(duplicate, F_GETFD) < 0; }, 5)) << "the duplicate stays open";
    EXPECT_FALSE(tftp_send_handle_of(socket)) << "no handle for a closed socket";
}

}  // namespace tftp_sender_test
