// From outside, a call between two extensions put on hold and taken back:
// 41's re-INVITEs with a=sendonly and a=sendrecv are answered and reach the
// application as hold events; once 41 takes the call back each phone gets
// the other's voice, and 41's BYE ends both legs. tshark on lo sees what
// reaches each phone's media port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/calls/voice_capture.h"

namespace call_hold_daemon_test {

class call_hold_daemon : public extension_call_daemon_test {
protected:
    // The phones speak PCMA.
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }
    // Whether the bus carried the hold event of that direction, waiting up
    // to seconds.
    bool wait_hold_event(const std::string& direction, int seconds)
    {
        for (int i = 0; i <= seconds * 10; i++) {
            for (const std::string& line : bus.lines_with("DialogHold"))
                if (line.find(direction) != std::string::npos)
                    return true;
            if (!bus.read_for(100))
                return false;
        }
        return false;
    }
};

TEST_F(call_hold_daemon, a_held_call_taken_back_carries_both_voices_and_its_bye_ends_both_legs)
{
    std::string voice = voice_bytes();
    ASSERT_GT(voice.size(), 8000u);
    int caller_media = free_media_port();
    int phone_media = free_media_port();
    tshark_capture at_phone;
    ASSERT_TRUE(at_phone.start(folder(), "phone-media", phone_media));

    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_playing.xml", phone_folder,
                                         {"-key", "pcap", voice_pcap, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(phone_media)});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/calls/scenarios/uac_extension_call_held.xml", sipp_port, folder(), sip_port,
                      {"-key", "pcap", voice_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(caller_media)});
    ASSERT_GT(sipp, 0);

    EXPECT_TRUE(wait_hold_event("sendonly", 20)) << log_text();
    // What reaches 41 from the take-back on.
    ASSERT_TRUE(wait_hold_event("sendrecv", 20)) << log_text();
    tshark_capture at_caller;
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", caller_media));

    EXPECT_EQ(sipp_result(), 0) << "41 holds, takes back and hangs up\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 answers and gets the BYE\n"
                                            << slurp_file(phone_folder + "/sipp.txt") << log_text();
    at_phone.stop();
    at_caller.stop();

    // 42's phone: 41's voice after the take-back.
    int caller_voice = 0;
    for (const std::string& p : captured_payloads(at_phone))
        if (is_voice(p, voice))
            caller_voice++;
    EXPECT_GT(caller_voice, 25) << "packets of 41's voice after the take-back\n" << log_text();
    // 41: 42's voice after the take-back.
    int phone_voice = 0;
    for (const std::string& p : captured_payloads(at_caller))
        if (is_voice(p, voice))
            phone_voice++;
    EXPECT_GT(phone_voice, 25) << "packets of 42's voice after the take-back\n" << log_text();

    // The BYE ended both legs.
    send_all(bus.fd, "!Rows\ttable=legs\n");
    EXPECT_NE(bus.wait_for("rows legs 0", 10), "") << log_text();
}

}  // namespace call_hold_daemon_test
