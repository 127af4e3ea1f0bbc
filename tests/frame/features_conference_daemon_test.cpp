// The conference room of doc/features.xml with real phones: baresip 201,
// 202 and 203 play 500, 1000 and 1500 Hz, dial room 300 and type its PIN
// 3000. Once all three are in, what the daemon sends each phone (tshark on
// the phones' media ports, levels by sox) holds the other two tones at
// like levels and not its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace features_conference_daemon_test {

struct room_member {
    int extension;
    int tone;
    int media = 0;   // the first of the phone's four RTP and RTCP ports
};

class features_conference : public features_scenario_test {};

TEST_F(features_conference, each_member_hears_the_other_two_and_not_itself)
{
    room_member members[] = {{201, 500}, {202, 1000}, {203, 1500}};
    ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
    tshark_capture capture;
    std::string filter;
    for (room_member& m : members) {
        m.media = free_media_port();
        ASSERT_GT(m.media, 0);
        for (int port = m.media; port < m.media + 4; port++)
            capture.more_ports.push_back(port);
        filter += (filter.empty() ? "" : " or ") + std::string("udp dst portrange ") + std::to_string(m.media) +
                  "-" + std::to_string(m.media + 3);
    }
    capture.port = members[0].media;
    ASSERT_TRUE(capture.start_filtered(folder(), "room", filter));

    for (room_member& m : members) {
        std::string wav = tone_file(m.tone, 120);
        ASSERT_FALSE(wav.empty());
        baresip_peer& phone = phone_of(m.extension);
        ASSERT_TRUE(start_phone(phone, std::to_string(m.extension),
                                {"rtp_ports " + std::to_string(m.media) + "-" + std::to_string(m.media + 3),
                                 "audio_source aufile," + wav}))
            << phone.output() << log_text();
        ASSERT_TRUE(phone.dial("sip:300@localhost"));
        ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text() << log_text();
        usleep(500000);
        for (char k : std::string("3000")) {
            ASSERT_TRUE(phone.send_key(std::string(1, k)));
            usleep(300000);
        }
    }
    // A member enters the room only after the prompts that follow his PIN
    // (how many are there), some seconds later: the window measured below
    // starts once the daemon has put all three in. All three talk for a
    // while (the arrival rings end first).
    ASSERT_TRUE(wait_log_count("entered conference", 3, 40)) << log_text();
    sleep(5);
    capture.stop();
    for (room_member& m : members)
        phone_of(m.extension).hangup();

    std::vector<std::string> lines = capture.decoded_fields("rtp", "", {"udp.dstport", "rtp.p_type", "rtp.payload"});
    for (const room_member& m : members) {
        std::vector<std::string> payloads;
        std::string type = "0";
        for (const std::string& line : lines) {
            std::vector<std::string> f = tshark_split(line);
            int port = f.size() >= 3 ? atoi(f[0].c_str()) : 0;
            if (port < m.media || port > m.media + 3 || (f[1] != "0" && f[1] != "8") || f[2].empty())
                continue;
            type = f[1];
            payloads.push_back(tshark_bytes(f[2]));
        }
        ASSERT_GE(payloads.size(), 150u) << m.extension << log_text();
        // The last three seconds.
        std::string bytes;
        for (size_t i = payloads.size() - 150; i < payloads.size(); i++)
            bytes += payloads[i];
        std::string raw = folder() + "/heard-" + std::to_string(m.extension) + ".raw";
        write_text_file(raw, bytes);
        // The other two tones together, neither below a quarter of the
        // other, each at least 100 times as strong as the member's own
        // (which the room must not send back).
        std::vector<int> others;
        for (const room_member& o : members)
            if (o.extension != m.extension)
                others.push_back(o.tone);
        std::string powers;
        EXPECT_TRUE(holds_two_tone("-t " + std::string(type == "8" ? "al" : "ul") + " -r 8000 -c 1 '" + raw + "'",
                                   others[0], others[1], {m.tone}, powers))
            << m.extension << " hears\n" << powers;
    }
}

}  // namespace features_conference_daemon_test
