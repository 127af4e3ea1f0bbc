// ConnectCalls on the running daemon: two answered legs bridged pass their
// RTP through unchanged (only the header is the sending leg's own), both
// logging the pass-through mode; a recording on one leg makes it
// media-aware once and leaves a WAV file that sox reads (its samples come
// from the media clock, which this test leaves aside), and stopping it
// returns the leg to pass-through; a ConnectCalls that names a released
// port besides them leaves the bridge as it was.
#include "tests/corebus/media_commands_daemon_fixture.h"
#include "tests/common/command_output.h"

namespace media_commands_bridge_daemon_test {

using namespace rtp_receive_fixture;

const char* bridge_callee = "tests/corebus/scenarios/media_bridge_uas.xml";

class media_commands_bridge : public media_commands_daemon_test {
protected:
    // The payload of the packet numbered n: bytes n, n + 1, ... so the far
    // side can tell the packets apart (and from any packet of our own).
    static str numbered_payload(int n)
    {
        str payload(nullptr, 160);
        for (int k = 0; k < 160; k++)
            payload.set_char(k, (char)(n + k));
        return payload;
    }
    // Sends count PCMU packets from the callee's socket to its leg,
    // numbered from first_seq.
    static void send_rtp(media_callee& from, int to_port, int first_seq, int count)
    {
        ip_adr to(loopback(), to_port);
        from.media.set(to);
        for (int i = 0; i < count; i++) {
            rtp_header h;
            h.seq = first_seq + i;
            h.ts = 160u * (uint32_t)(first_seq + i);
            h.ssrc = 0x5eed0001u;
            from.media.send(rtp_packet(h, numbered_payload(first_seq + i)));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The numbers of the sent packets that reach the callee's socket as PCMU
    // with their payload unchanged, in arrival order, within 3 seconds; other
    // datagrams (media of the leg's own) are passed over.
    static std::vector<int> relayed(media_callee& at, int first_seq, int count)
    {
        std::vector<int> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while ((int)out.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p = {at.media.fd(), POLLIN, 0};
            if (poll(&p, 1, 100) != 1)
                continue;
            str datagram;
            ip_adr from;
            at.media.receive(datagram, from);
            if (datagram.length() != 12 + 160 || (datagram.at(1) & 0x7F) != 0)
                continue;
            for (int n = first_seq; n < first_seq + count; n++)
                if (datagram.substr(12).equals(numbered_payload(n)))
                    out.push_back(n);
        }
        return out;
    }
};

TEST_F(media_commands_bridge, bridged_legs_pass_rtp_through_and_a_recording_makes_one_media_aware)
{
    media_callee& a = add_callee(bridge_callee, "a");
    media_callee& b = add_callee(bridge_callee, "b");
    std::string slot_a = call("bridge-a", a);
    ASSERT_FALSE(slot_a.empty()) << log_text() << a.messages();
    std::string slot_b = call("bridge-b", b);
    ASSERT_FALSE(slot_b.empty()) << log_text() << b.messages();

    bus.send_command("<sns:ConnectCalls>" + leg(slot_a) + leg(slot_b) + "</sns:ConnectCalls>");
    ASSERT_TRUE(wait_log("bridge-a: RTP pass-through mode", 10)) << log_text();
    ASSERT_TRUE(wait_log("bridge-b: RTP pass-through mode", 10)) << log_text();

    int port_a = a.pbx_media_port();
    ASSERT_GT(port_a, 0) << a.messages();
    send_rtp(a, port_a, 100, 5);
    EXPECT_EQ(relayed(b, 100, 5), (std::vector<int>{100, 101, 102, 103, 104})) << log_text();

    // Naming a released port with the two: all or nothing, so the bridge stands.
    int free_slot = (std::stoi(slot_a) + 100) % 512;
    if (std::to_string(free_slot) == slot_b)
        free_slot = (free_slot + 1) % 512;
    std::string released = std::to_string(free_slot);
    bus.send_command("<sns:ConnectCalls>" + leg(slot_a) + leg(released) + "</sns:ConnectCalls>");
    ASSERT_TRUE(wait_log("Connect calls: Call " + released + " already disconnected", 10)) << log_text();
    send_rtp(a, port_a, 105, 3);
    EXPECT_EQ(relayed(b, 105, 3), (std::vector<int>{105, 106, 107}));

    bus.send_command("<sns:SetRecording>" + leg(slot_a) +
                     "<ID>r1</ID><RecordFile>recordings/bridge-a.wav</RecordFile></sns:SetRecording>");
    ASSERT_TRUE(wait_log("bridge-a: Media-aware pass-through mode", 10)) << log_text();
    send_rtp(a, port_a, 108, 5);
    bus.send_command("<sns:SetRecording>" + leg(slot_a) + "<ID>r1</ID><RecordFile></RecordFile></sns:SetRecording>");
    for (int i = 0; i < 500 && count_in_log("bridge-a: RTP pass-through mode") < 2; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(count_in_log("bridge-a: RTP pass-through mode"), 2) << log_text();
    EXPECT_EQ(count_in_log("bridge-a: Media-aware pass-through mode"), 1);
    EXPECT_EQ(count_in_log("bridge-b: Media-aware pass-through mode"), 0);

    std::string file = dir + "/recordings/bridge-a.wav";
    for (int i = 0; i < 250 && slurp_file(file).size() < 44; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(command_output("soxi -t '" + file + "'"), "wav\n");
    EXPECT_EQ(command_output("soxi -r '" + file + "'"), "8000\n");
    EXPECT_EQ(command_output("soxi -c '" + file + "'"), "1\n");
    // The recordings that are not GSM are 16-bit linear.
    EXPECT_EQ(command_output("soxi -e '" + file + "'"), "Signed Integer PCM\n");
}

}
