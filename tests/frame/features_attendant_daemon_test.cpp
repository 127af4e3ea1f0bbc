// The auto attendant of doc/features.xml reached through the trunk: a sipp
// provider on the trunk's address calls the DID 2125550100 playing 700 Hz
// (PCMA), the attendant answers, the caller presses 1 (RFC 4733 events) and
// baresip 202, playing 1300 Hz, answers the call. Once connected, what the
// daemon sends each of the two (tshark on their media ports, levels by sox)
// holds the other's tone, far stronger than its own. Then 201 calls the
// service flag 600, which turns on ("true" in its row); the provider's next
// call to the same DID reaches the night destination 201 without a key, and
// 202 does not ring.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/common/sipp_peer.h"
#include "tests/frame/features_heard.h"
#include "tests/ivr/tone_bands.h"
#include "tests/rooms/conference_pcap.h"

namespace features_attendant_daemon_test {

const int provider_tone = 700;
const int tone_202 = 1300;

class features_attendant : public features_scenario_test {
protected:
    heard_ports provider_media = {0, 0};   // the provider's RTP and RTCP ports
    heard_ports media_202 = {0, 0};
    tshark_capture capture;                // what the daemon sends to both

    void SetUp() override
    {
        features_scenario_test::SetUp();
        ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
        provider_media.first = free_media_port();
        media_202.first = free_media_port();
        ASSERT_GT(provider_media.first, 0);
        ASSERT_GT(media_202.first, 0);
        provider_media.last = provider_media.first + 1;
        media_202.last = media_202.first + 3;
        ASSERT_TRUE(capture_heard(capture, folder(), "attendant", {provider_media, media_202}));
        ASSERT_TRUE(start_phone(phone_201, "201")) << phone_201.output() << log_text();
        std::string wav = tone_file(tone_202, 120);
        ASSERT_FALSE(wav.empty());
        ASSERT_TRUE(start_phone(phone_202, "202",
                                {"rtp_ports " + std::to_string(media_202.first) + "-" + std::to_string(media_202.last),
                                 "audio_source aufile," + wav}))
            << phone_202.output() << log_text();
    }

    // The provider calls the DID from the trunk's address playing its tone
    // with the keys at their times from its media ports, and hangs up
    // after pause_ms; its sipp process (folder named).
    pid_t provider_calls(const std::string& name, const std::vector<timed_key>& keys, int pause_ms)
    {
        std::string peer_folder = folder() + "/" + name;
        mkdir(peer_folder.c_str(), 0700);
        std::string pcap = peer_folder + "/voice.pcap";
        if (!write_tone_keys_pcap(pcap, provider_tone, pause_ms / 1000 + 2, keys))
            return -1;
        pid_t pid = sipp_start("tests/frame/scenarios/features_provider_keys_at_attendant.xml", provider_port,
                               peer_folder, sip_port,
                               {"-key", "did", "2125550100", "-key", "caller", "2125550199", "-key", "pcap", pcap,
                                "-d", std::to_string(pause_ms), "-mi", "127.0.0.1", "-mp",
                                std::to_string(provider_media.first)});
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }

    // The last three seconds the capture saw sent to the party hold the
    // tone heard at more than 100 times the party's own.
    void expect_hears(const std::vector<std::string>& lines, const heard_ports& party, const std::string& name,
                      int heard, int own)
    {
        std::string input = heard_g711(lines, party, 3, folder() + "/heard-" + name + ".raw");
        ASSERT_FALSE(input.empty()) << name << " got too little voice\n" << log_text();
        std::vector<double> power = band_powers(input, {heard, own});
        EXPECT_GT(power[0], 100 * power[1])
            << name << " hears " << heard << " Hz: " << power[0] << ", its own " << own << " Hz: " << power[1];
    }

    // The flag's stored state.
    std::string flag_state() const
    {
        std::string row = slurp_file(details_file("600"));
        size_t from = row.find("<state>");
        if (from == std::string::npos)
            return "";
        from += 7;
        return row.substr(from, row.find("</state>", from) - from);
    }
};

TEST_F(features_attendant, key_1_reaches_202_and_the_night_flag_sends_the_did_to_201)
{
    int answered_202 = events(phone_202, "CALL_ESTABLISHED");
    int closed_202 = events(phone_202, "CALL_CLOSED");
    // The key after the attendant's greeting has started; the call lasts
    // long enough for 202 to answer and talk on a loaded machine.
    pid_t day = provider_calls("day", {{1900, '1'}}, 20000);
    ASSERT_GT(day, 0);
    ASSERT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered_202, 30))
        << phone_202.control_text() << slurp_file(folder() + "/day/sipp.txt") << log_text();
    EXPECT_TRUE(wait_log("Identify trunk", 5)) << log_text();
    // They talk for a while (the attendant's prompt ends first).
    sleep(6);
    capture.stop();
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), closed_202) << "the call lasts\n" << phone_202.control_text();
    std::vector<std::string> lines = heard_lines(capture);
    expect_hears(lines, provider_media, "provider", tone_202, provider_tone);
    expect_hears(lines, media_202, "202", provider_tone, tone_202);
    // The provider's BYE ends 202's leg.
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed_202, 30)) << phone_202.control_text();
    sipp_exit_code(day, 20);

    // 201 switches the flag on with a call to its number.
    ASSERT_EQ(flag_state(), "false");
    ASSERT_TRUE(dial_code(phone_201, "600")) << phone_201.control_text() << log_text();
    for (int i = 0; i < 100 && flag_state() != "true"; i++)
        usleep(100000);
    ASSERT_EQ(flag_state(), "true") << log_text();

    int answered_201 = events(phone_201, "CALL_ESTABLISHED");
    int rung_202 = phone_202.count("\"direction\":\"incoming\"");
    pid_t night = provider_calls("night", {}, 6000);
    ASSERT_GT(night, 0);
    EXPECT_TRUE(wait_more(phone_201, "CALL_ESTABLISHED", answered_201, 30))
        << "the night destination\n" << phone_201.control_text() << slurp_file(folder() + "/night/sipp.txt")
        << log_text();
    sipp_exit_code(night, 30);
    EXPECT_EQ(phone_202.count("\"direction\":\"incoming\""), rung_202) << phone_202.control_text();
}

}  // namespace features_attendant_daemon_test
