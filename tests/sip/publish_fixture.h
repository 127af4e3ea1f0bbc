// tests/sip/publish_fixture.h -- what the tests of held PUBLISH requests share:
// the SIP sockets of the process open on free ports, the publications and
// transactions emptied, logging captured, and the publisher as a UDP socket
// of the test that receives the answers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "sip/pending_packets.h"
#include "sip/publish.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/sip/sip_ports_util.h"

class publish_fixture : public ::testing::Test {
protected:
    int publisher_fd = -1;
    int publisher_port = 0;

    void SetUp() override
    {
        log_capture_start();
        set_log_category(1, true);
        pending_packets_clear();
        pending_packet_callids.clear();
        publishers.clear();
        open_sip_ports_on("127.0.0.1:" + std::to_string(free_sip_port()), std::to_string(free_sip_port()),
                          std::to_string(free_sip_port()));
        publisher_fd = loopback_udp_socket(publisher_port);
        ASSERT_GE(publisher_fd, 0);
    }
    void TearDown() override
    {
        publishers.clear();
        pending_packets_clear();
        pending_packet_callids.clear();
        close(publisher_fd);
    }
    // The request text as received over UDP from the publisher's socket.
    sip_packet from_publisher(const std::string& text) const
    {
        sip_packet r{str_of(text)};
        r.peer = ip_adr(str(127, 0, 0, 1), publisher_port);
        r.transport = sip_transport(sip_transport::udp);
        return r;
    }
    static std::string first_line(const std::string& m) { return m.substr(0, m.find("\r\n")); }
};
