// Test fixture of the RTCP tests: one dialog port whose RTCP socket is open on
// loopback and whose RTCP destination is a test socket, the wall clock pinned,
// and an independent reader (tests/media/rtcp_reader.py, written from the
// RFC 3550 and RFC 3611 figures) for what the port sends.
#pragma once

#include <poll.h>

#include <map>
#include <string>

#include "media/rtcp.h"
#include "media/rtcp_statistics.h"
#include "runtime/encoding.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"
#include "tests/media/call_port_fixture.h"

// 2026-12-13 06:00:00.250 UTC.
const uint64_t rtcp_test_now_ms = 1797141600250ull;

class rtcp_port_test : public call_port_test {
protected:
    int slot = -1;
    UDP peer;

    void SetUp() override
    {
        call_port_test::SetUp();
        walltime_pin(rtcp_test_now_ms);
        slot = open_dialog("rtcp-call", "lt", "rt");
        ASSERT_GE(slot, 0);
        call_port& cp = port();
        str loopback = str((u8)127, (u8)0, (u8)0, (u8)1);
        ASSERT_TRUE(cp.rtcp4.open(0, loopback, true));
        ASSERT_TRUE(peer.open(0, loopback, true));
        cp.rtcp_destination = ip_adr(loopback, peer.get_port());
        cp.ssrc = ssrc_bytes(0x11223344u);
        cp.tx_key.clear();
        cp.rx_key.clear();
    }
    void TearDown() override
    {
        walltime_pin(0);
        peer.close();
        call_port_test::TearDown();
    }
    call_port& port() { return call_ports[slot]; }
    ip_adr peer_address() { return ip_adr(str((u8)127, (u8)0, (u8)0, (u8)1), peer.get_port()); }

    static str ssrc_bytes(uint32_t v) { return str((u8)(v >> 24), (u8)(v >> 16), (u8)(v >> 8), (u8)v); }

    // The next datagram the peer socket receives; empty after 2 s without one.
    str peer_receive()
    {
        pollfd p = {peer.fd(), POLLIN, 0};
        str data;
        ip_adr from;
        if (poll(&p, 1, 2000) == 1)
            peer.receive(data, from);
        return data;
    }
    // True when no datagram is waiting for the peer.
    bool peer_idle()
    {
        pollfd p = {peer.fd(), POLLIN, 0};
        return poll(&p, 1, 100) == 0;
    }
    static std::string hex(const str& s) { return text_of(to_hex(s, false)); }
    // The reader's fields of a packet.
    static std::map<std::string, std::string> read_rtcp(const str& packet)
    {
        std::string lines = command_output(std::string("/usr/bin/python3 ") + PBX_SOURCE_DIR +
                                           "/tests/media/rtcp_reader.py " + hex(packet));
        std::map<std::string, std::string> fields;
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos)
                end = lines.size();
            std::string line = lines.substr(start, end - start);
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                fields[line.substr(0, eq)] = line.substr(eq + 1);
            start = end + 1;
        }
        return fields;
    }
    // One report sent by the port and read back by the reader.
    std::map<std::string, std::string> report_fields()
    {
        call_port_send_rtcp_report(port());
        str packet = peer_receive();
        EXPECT_FALSE(packet.empty());
        return read_rtcp(packet);
    }
};
