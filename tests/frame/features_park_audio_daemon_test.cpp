// The park orbit of doc/features.xml heard from both ends: baresip 202
// plays 600 Hz and parks itself on orbit 700; baresip 203 plays 1400 Hz and
// takes the call with *86700. Once connected, what the daemon sends each
// phone (tshark on the phones' media ports, levels by sox) holds the other
// phone's tone, far stronger than its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace features_park_audio_daemon_test {

struct park_party {
    int extension;
    int tone;
    int media = 0;   // the first of the phone's four RTP and RTCP ports
};

class features_park_audio : public features_scenario_test {
protected:
    // The phone of the party, playing its tone from its own media ports.
    bool start_party(park_party& p)
    {
        std::string wav = tone_file(p.tone, 120);
        return !wav.empty() && start_phone(phone_of(p.extension), std::to_string(p.extension),
                                           {"rtp_ports " + std::to_string(p.media) + "-" +
                                                std::to_string(p.media + 3),
                                            "audio_source aufile," + wav});
    }
};

// The last three seconds of G.711 the capture saw sent to the party's
// ports, written to a raw file; its sox input, "" with less than that.
std::string heard_by(const std::vector<std::string>& lines, const park_party& p, const std::string& raw)
{
    std::vector<std::string> payloads;
    std::string type = "0";
    for (const std::string& line : lines) {
        std::vector<std::string> f = tshark_split(line);
        int port = f.size() >= 3 ? atoi(f[0].c_str()) : 0;
        if (port < p.media || port > p.media + 3 || (f[1] != "0" && f[1] != "8") || f[2].empty())
            continue;
        type = f[1];
        payloads.push_back(tshark_bytes(f[2]));
    }
    if (payloads.size() < 150)
        return "";
    std::string bytes;
    for (size_t i = payloads.size() - 150; i < payloads.size(); i++)
        bytes += payloads[i];
    write_text_file(raw, bytes);
    return "-t " + std::string(type == "8" ? "al" : "ul") + " -r 8000 -c 1 '" + raw + "'";
}

TEST_F(features_park_audio, the_parked_caller_and_the_one_who_takes_it_hear_each_other)
{
    park_party parties[] = {{202, 600}, {203, 1400}};
    ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
    tshark_capture capture;
    std::string filter;
    for (park_party& p : parties) {
        p.media = free_media_port();
        ASSERT_GT(p.media, 0);
        for (int port = p.media; port < p.media + 4; port++)
            capture.more_ports.push_back(port);
        filter += (filter.empty() ? "" : " or ") + std::string("udp dst portrange ") + std::to_string(p.media) +
                  "-" + std::to_string(p.media + 3);
    }
    capture.port = parties[0].media;
    ASSERT_TRUE(capture.start_filtered(folder(), "park", filter));
    for (park_party& p : parties)
        ASSERT_TRUE(start_party(p)) << p.extension << "\n" << phone_of(p.extension).output() << log_text();

    int closed_202 = events(phone_202, "CALL_CLOSED");
    ASSERT_TRUE(phone_202.dial("sip:700@localhost"));
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
    sleep(2);
    ASSERT_TRUE(phone_203.dial("sip:*86700@localhost"));
    ASSERT_TRUE(phone_203.wait_for("CALL_ESTABLISHED", 20)) << phone_203.control_text() << log_text();
    // They talk for a while (the orbit's music ends first).
    sleep(6);
    capture.stop();
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), closed_202) << phone_202.control_text() << log_text();
    phone_203.hangup();
    phone_202.hangup();

    std::vector<std::string> lines = capture.decoded_fields("rtp", "", {"udp.dstport", "rtp.p_type", "rtp.payload"});
    for (int i = 0; i < 2; i++) {
        const park_party& me = parties[i];
        const park_party& other = parties[1 - i];
        std::string input = heard_by(lines, me, folder() + "/heard-" + std::to_string(me.extension) + ".raw");
        ASSERT_FALSE(input.empty()) << me.extension << " got too little voice\n" << log_text();
        std::vector<double> power = band_powers(input, {other.tone, me.tone});
        EXPECT_GT(power[0], 100 * power[1]) << me.extension << " hears " << other.tone << " Hz: " << power[0]
                                            << ", its own " << me.tone << " Hz: " << power[1];
    }
}

}  // namespace features_park_audio_daemon_test
