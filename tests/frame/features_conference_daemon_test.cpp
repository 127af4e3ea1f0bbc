// The conference room of doc/features.xml with real phones: baresip 201,
// 202 and 203 play 500, 1000 and 1500 Hz, dial room 300 and type its PIN
// 3000. Once all three are in, what the daemon sends each phone (tshark on
// the phones' media ports, levels by sox) holds the other two tones at
// like levels and not its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/frame/room_heard.h"

namespace features_conference_daemon_test {

class features_conference : public features_scenario_test {};

TEST_F(features_conference, each_member_hears_the_other_two_and_not_itself)
{
    std::vector<room_member> members = {{201, 500}, {202, 1000}, {203, 1500}};
    ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
    tshark_capture capture;
    std::vector<heard_ports> ports;
    for (room_member& m : members) {
        m.media = free_media_port();
        ASSERT_GT(m.media, 0);
        ports.push_back({m.media, m.media + 3});
    }
    ASSERT_TRUE(capture_heard(capture, folder(), "room", ports));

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

    expect_each_member_hears_the_other_two(heard_lines(capture), members, folder(), log_text());
}

}  // namespace features_conference_daemon_test
