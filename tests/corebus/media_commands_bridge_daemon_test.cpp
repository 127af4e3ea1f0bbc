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
    // Sends count PCMU packets from the callee's socket to its leg; the
    // payloads carry their number so the far side can tell them apart.
    static void send_rtp(media_callee& from, int to_port, int first_seq, int count)
    {
        ip_adr to(loopback(), to_port);
        from.media.set(to);
        for (int i = 0; i < count; i++) {
            rtp_header h;
            h.seq = first_seq + i;
            h.ts = 160u * (uint32_t)(first_seq + i);
            h.ssrc = 0x5eed0001u;
            str payload(nullptr, 160);
            for (int k = 0; k < 160; k++)
                payload.set_char(k, (char)(first_seq + i + k));
            from.media.send(rtp_packet(h, payload));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The payloads of the RTP datagrams that reach the callee's socket
    // within the wait, with their payload types.
    static std::vector<std::pair<int, str>> received(media_callee& at, int wait_ms)
    {
        std::vector<std::pair<int, str>> out;
        for (;;) {
            pollfd p = {at.media.fd(), POLLIN, 0};
            if (poll(&p, 1, wait_ms) != 1)
                return out;
            str datagram;
            ip_adr from;
            at.media.receive(datagram, from);
            if (datagram.length() > 12)
                out.push_back({datagram.at(1) & 0x7F, datagram.substr(12)});
            wait_ms = 300;
        }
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
    std::vector<std::pair<int, str>> got = received(b, 3000);
    ASSERT_EQ(got.size(), 5u) << log_text();
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(got[i].first, 0);
        ASSERT_EQ(got[i].second.length(), 160);
        EXPECT_EQ(got[i].second.at(0), (100 + i) & 0xFF);
        EXPECT_EQ(got[i].second.at(159), (100 + i + 159) & 0xFF);
    }

    // Naming a released port with the two: all or nothing, so the bridge stands.
    std::string released = std::to_string((std::stoi(slot_a) + 100) % 512);
    bus.send_command("<sns:ConnectCalls>" + leg(slot_a) + leg(released) + "</sns:ConnectCalls>");
    ASSERT_TRUE(wait_log("Connect calls: Call " + released + " already disconnected", 10)) << log_text();
    send_rtp(a, port_a, 105, 3);
    EXPECT_EQ(received(b, 3000).size(), 3u);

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
