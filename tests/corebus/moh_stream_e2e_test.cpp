// Music on hold from a live stream through the running daemon: a leg to a
// sipp callee (whose media port is the test's socket) gets SetMohFile
// "rtp:<port>", and tests/corebus/moh_feeder.py feeds that port: the packets
// of sipp's g711a.pcap from a first sender, a steady tone from a second one
// all along, and once a packet whose header extension reaches past its end.
// The leg sends the capture's audio (as PCMU) while the first sender sends,
// the crafted packet harms nothing, and the tone only after the first
// sender stopped.
#include <poll.h>

#include <cstdio>
#include <string>

#include "tests/corebus/media_commands_daemon_fixture.h"
#include "tests/media/ulaw_match.h"
#include "tests/common/test_paths.h"

namespace moh_stream_e2e_test {

using namespace rtp_receive_fixture;

const char* callee_scenario = "tests/corebus/scenarios/media_bridge_uas.xml";

class moh_stream_e2e : public media_commands_daemon_test {
protected:
    // The PCMU payloads that reach the callee's socket while the command
    // runs, and 300 ms after; the command's exit status in out_status.
    static std::string pcmu_while(media_callee& at, const std::string& command, int& out_status)
    {
        std::string payloads;
        FILE* p = popen(command.c_str(), "r");
        if (!p)
            return payloads;
        bool running = true;
        auto after = std::chrono::steady_clock::time_point::max();
        while (std::chrono::steady_clock::now() < after) {
            pollfd fds[2] = {{at.media.fd(), POLLIN, 0}, {running ? fileno(p) : -1, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0)
                continue;
            if (fds[1].revents) {
                char line[256];
                if (!fgets(line, sizeof line, p)) {
                    running = false;
                    after = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                }
            }
            if (fds[0].revents & POLLIN) {
                str datagram;
                ip_adr from;
                at.media.receive(datagram, from);
                if (datagram.length() > 12 && (datagram.at(1) & 0x7F) == 0)
                    payloads += std::string(datagram.data() + 12, (size_t)datagram.length() - 12);
            }
        }
        out_status = pclose(p);
        return payloads;
    }
};

TEST_F(moh_stream_e2e, the_leg_hears_the_first_sender_and_the_second_only_once_the_first_stopped)
{
    media_callee& callee = add_callee(callee_scenario, "held");
    std::string slot = call("moh-held", callee);
    ASSERT_FALSE(slot.empty()) << log_text() << callee.messages();

    int moh_port = free_tcp_udp_port();
    // A volume above 65535 mixes the stream in as it is.
    bus.send_command("<sns:SetMohFile>" + leg(slot) + "<MOHFile>rtp:" + std::to_string(moh_port) +
                     "</MOHFile><MOHVolume>65536</MOHVolume></sns:SetMohFile>");
    for (int i = 0; i < 250 && !udp_port_is_bound(moh_port); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(udp_port_is_bound(moh_port)) << "the stream's port is not open\n" << log_text();

    std::string tone_al = top() + "/tone.al", sent_al = top() + "/sent.al";
    ASSERT_EQ(system(("sox -n -r 8000 -c 1 -t al '" + tone_al + "' synth 1 sine 1000 vol 0.5").c_str()), 0);
    int status = -1;
    std::string received = pcmu_while(callee,
                                      "timeout 30 /usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                          "/tests/corebus/moh_feeder.py " + std::to_string(moh_port) +
                                          " /usr/share/sip-tester/g711a.pcap '" + tone_al + "' 3 2.5 '" +
                                          sent_al + "'",
                                      status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GE(received.size(), 8000u * 5) << log_text();

    std::string music_ul = top() + "/music.ul", tone_ul = top() + "/tone.ul";
    ASSERT_EQ(system(("sox -t al -r 8000 -c 1 '" + sent_al + "' -t ul '" + music_ul + "' && sox -t al -r 8000 -c 1 '" +
                      tone_al + "' -t ul '" + tone_ul + "'")
                         .c_str()),
              0);
    std::string music = slurp_file(music_ul), tone = slurp_file(tone_ul);
    ASSERT_GE(music.size(), 8000u * 2);

    // Each 10 ms of the capture that is not silence, looked for in what
    // the leg sent: the stream is read in 10-ms blocks, and a clock
    // between two hosts may drop or repeat one now and then.
    int blocks = 0, heard = 0;
    long last_music = -1;
    for (size_t at = 0; at + 80 <= music.size(); at += 80) {
        std::string block = music.substr(at, 80);
        if (ulaw_quiet(block))
            continue;
        blocks++;
        long found = ulaw_find(received, block);
        if (found >= 0) {
            heard++;
            last_music = std::max(last_music, found);
        }
    }
    ASSERT_GT(blocks, 100);
    EXPECT_GE(heard, blocks * 9 / 10) << "of " << blocks << " blocks of the capture";

    // 10 ms of the steady tone, past the start of sox's synthesis.
    long first_tone = ulaw_find(received, tone.substr(800, 80));
    ASSERT_GE(first_tone, 0) << "the second sender was never taken\n" << log_text();
    EXPECT_GT(first_tone, last_music) << "the second sender was heard while the first one sent";
}

}  // namespace moh_stream_e2e_test
