// Reset in process: every leg ends as its state asks (CANCEL for the ringing
// one, BYE for the answered ones) with one DialogEND each, and the core is
// left without ports, registrations, connections, mixers, transactions or
// trunks; the trunk's Call-ID finds no trunk and its REGISTER CSeq counter is
// gone. A stream connection first hands the peer what it wrote and then
// closes in order (FIN, not a reset).
#include <poll.h>
#include <sys/socket.h>

#include "corebus/registration_commands.h"
#include "corebus/trunk.h"
#include "media/conference_mixer.h"
#include "net/dns_resolver.h"
#include "registrar/registration_store.h"
#include "sip/dialog_cseqs.h"
#include "sip/pending_packets.h"
#include "sip/sip_connection.h"
#include "tests/corebus/dialog_command_fixture.h"
#include "tests/corebus/trunk_test_util.h"

namespace reset_command_test {

class reset_command : public dialog_command_test {
protected:
    std::unique_ptr<leg_peer> ringing = std::make_unique<leg_peer>();
    std::unique_ptr<leg_peer> second = std::make_unique<leg_peer>();

    void SetUp() override
    {
        dialog_command_test::SetUp();
        trunk_test_reset();
        reg_ins.clear();
        ipadr2regs.clear();
        confmixs.clear();
        sip_connections.clear();
        registration_command_calls.clear = registration_store_clear;
    }
    void TearDown() override
    {
        // The trunk's discovery may have left queries with their timers.
        dns_mutex.lock();
        dns_services.cache.clear();
        dns_services.pending.clear();
        dns_services.pending_keys.clear();
        dns_mutex.unlock();
        trunk_test_reset();
        reg_ins.clear();
        ipadr2regs.clear();
        confmixs.clear();
        sip_connections.clear();
        dialog_command_test::TearDown();
    }

    // Start lines of what the peer got, INVITEs left out.
    static std::vector<std::string> requests_after_invite(leg_peer& peer)
    {
        std::vector<std::string> out;
        for (const std::string& line : peer.drain_start_lines())
            if (line.rfind("INVITE ", 0) != 0)
                out.push_back(line.substr(0, line.find(' ')));
        return out;
    }
};

TEST_F(reset_command, every_leg_ends_and_the_core_is_left_empty)
{
    int answered1 = dialog_leg("answered-1@pbx");
    int answered2 = answered_leg(*second, "answered-2@pbx");
    int ringing_slot = call_port_start_outbound_leg(leg_to(*ringing, "ringing@pbx"));
    ASSERT_GE(ringing_slot, 0);
    ASSERT_FALSE(ringing->receive_method("INVITE").empty());
    call_ports[ringing_slot].provisional_seen = true;   // it rings
    // The fixture's answered legs skip the 200's processing, which would
    // have stamped the answer.
    call_ports[answered1].connect_time = rtimestamp::now();
    call_ports[answered2].connect_time = rtimestamp::now();
    callee->drain();
    second->drain();
    confmix_set_conference(answered1, 7);
    ASSERT_EQ(confmixs.size(), 1u);
    reg_in& r = reg_ins[str("reg@phone")];
    r.call_id = str("reg@phone");
    ipadr2regs.emplace(str("udp:127.0.0.1:5062"), str("reg@phone"));
    trunk_dispatch("SetupTrunk", {{"Name", "4"}, {"Account", "a"}});
    ASSERT_NE(trunk_find("4"), nullptr);
    str trunk_call_id = trunk_find("4")->call_id;
    str trunk_dialog = trunk_call_id + " " + trunk_find("4")->from_tag;
    ASSERT_FALSE(trunk_call_id.empty());
    ASSERT_EQ(dialog_cseqs.count(trunk_dialog), 1u);
    call_port_fixture_calls::seen.clear();

    run_command("Reset", "");

    EXPECT_EQ(requests_after_invite(*ringing), std::vector<std::string>{"CANCEL"});
    EXPECT_EQ(requests_after_invite(*callee), std::vector<std::string>{"BYE"});
    EXPECT_EQ(requests_after_invite(*second), std::vector<std::string>{"BYE"});
    std::vector<std::string> ends = call_port_fixture_calls::seen;
    std::sort(ends.begin(), ends.end());
    std::vector<std::string> expected = {"end " + std::to_string(answered1), "end " + std::to_string(answered2),
                                         "end " + std::to_string(ringing_slot)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(call_port_map_size(), 0);
    for (int slot : {answered1, answered2, ringing_slot})
        EXPECT_TRUE(call_port::is_free(call_ports[slot])) << slot;
    EXPECT_TRUE(reg_ins.empty());
    EXPECT_TRUE(ipadr2regs.empty());
    EXPECT_TRUE(confmixs.empty());
    EXPECT_TRUE(pending_packets.empty());
    EXPECT_TRUE(srvtrunks.empty());
    EXPECT_TRUE(trunk::index_hash.empty());
    EXPECT_TRUE(trunk::index_callid.empty());
    EXPECT_EQ(trunk::find_from_index(trunk::index_callid, trunk_call_id), srvtrunks.end());
    EXPECT_EQ(dialog_cseqs.count(trunk_dialog), 0u);

    // Set up again under the same name, the trunk starts a dialog of its own.
    trunk_dispatch("SetupTrunk", {{"Name", "4"}, {"Account", "a"}});
    ASSERT_NE(trunk_find("4"), nullptr);
    EXPECT_NE(trunk_find("4")->call_id, trunk_call_id);
    EXPECT_EQ(trunk::find_from_index(trunk::index_callid, trunk_call_id), srvtrunks.end());
}

TEST_F(reset_command, a_stream_connection_delivers_what_it_wrote_then_closes_in_order)
{
    const struct {
        const char* why;
        std::string bytes;
    } rows[] = {
        {"a short request leaves at once", "BYE sip:3001@127.0.0.1 SIP/2.0\r\nContent-Length: 0\r\n\r\n"},
        // The peer's small window keeps most of it in our kernel's queue
        // when the connection closes: a zero linger would throw it away.
        {"a request the peer has not taken yet",
         "MESSAGE sip:3001@127.0.0.1 SIP/2.0\r\nContent-Length: 12000\r\n\r\n" + std::string(12000, 'x')},
    };
    str v4 = str((u8)127, (u8)0, (u8)0, (u8)1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        int peer_port = free_sip_port();
        tcp_listener listener;
        ASSERT_TRUE(TCP::listen(listener, peer_port, v4));
        // The peer's end is a plain socket of the test; ours is accepted as
        // the SIP listener accepts, with the same zero linger.
        int peer = socket(AF_INET, SOCK_STREAM, 0);
        int window = 1024;
        setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in to = loopback_address(peer_port);
        ASSERT_EQ(connect(peer, (sockaddr*)&to, sizeof to), 0);
        pollfd ready = {TCP::fd(listener), POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 5000), 1);
        TCP accepted;
        accepted.accept(listener);
        ASSERT_GE(accepted.descriptor(), 0);
        accepted.set_linger();
        str key = ip_port_to_string(accepted.get_peer());
        sip_connection& c =
            sip_connections.try_emplace(key, accepted, sip_transport(sip_transport::tcp)).first->second;
        c.name = key;
        accepted = TCP();
        ASSERT_TRUE(c.write(str_of(r.bytes)));
        ASSERT_FALSE(c.tcp.has_pending_output());

        run_command("Reset", "");
        EXPECT_TRUE(sip_connections.empty());

        std::string got;
        ssize_t n = 0;
        for (;;) {
            pollfd p = {peer, POLLIN, 0};
            if (poll(&p, 1, 3000) != 1)
                break;
            char chunk[4096];
            n = recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            got.append(chunk, (size_t)n);
        }
        EXPECT_EQ(got.size(), r.bytes.size());
        EXPECT_TRUE(got == r.bytes);
        EXPECT_EQ(n, 0) << "the connection ended with errno " << errno;
        close(peer);
    }
}

}  // namespace reset_command_test
