// The park orbit of doc/features.xml heard from both ends, each party a
// baresip phone playing a tone of its own. Parked by dialling the orbit: 202
// (600 Hz) dials 700 and waits there; 203 (1400 Hz) takes the call with
// *86700. Parked by the star code, as any phone can: 201 (600 Hz) calls 202
// (1000 Hz), 202 holds the call and dials *85700 (the prompt names the
// orbit, the code's call ends and so does 202's held call); 203 (1400 Hz)
// takes it with *86700. Once connected, what the daemon sends each of the
// two (tshark on the phones' media ports, levels by sox) holds the other's
// tone, far stronger than its own and than 202's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/frame/features_heard.h"
#include "tests/ivr/tone_bands.h"

namespace features_park_audio_daemon_test {

struct park_party {
    int extension;
    int tone;
    int media = 0;   // the first of the phone's four RTP and RTCP ports
};

class features_park_audio : public features_scenario_test {
protected:
    tshark_capture capture;

    // The daemon, a capture of what it sends to the parties' media ports,
    // and each party's phone playing its tone from those ports; a fatal
    // failure when one does not come up.
    void start_parties(std::vector<park_party>& parties)
    {
        ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
        std::vector<heard_ports> ports;
        for (park_party& p : parties) {
            p.media = free_media_port();
            ASSERT_GT(p.media, 0);
            ports.push_back({p.media, p.media + 3});
        }
        ASSERT_TRUE(capture_heard(capture, folder(), "park", ports));
        for (park_party& p : parties) {
            std::string wav = tone_file(p.tone, 120);
            ASSERT_FALSE(wav.empty()) << p.tone;
            ASSERT_TRUE(start_phone(phone_of(p.extension), std::to_string(p.extension),
                                    {"rtp_ports " + std::to_string(p.media) + "-" + std::to_string(p.media + 3),
                                     "audio_source aufile," + wav}))
                << p.extension << "\n" << phone_of(p.extension).output() << log_text();
        }
    }

    // taker dials *86700 and the two talk for a while (the orbit's music
    // ends first); then the capture ends and both hang up. Each of the two
    // must have heard the other's tone at more than 100 times its own and
    // than each tone of absent (parties out of the call).
    void take_and_listen(const park_party& parked, const park_party& taker, const std::vector<int>& absent)
    {
        baresip_peer& parked_phone = phone_of(parked.extension);
        baresip_peer& taker_phone = phone_of(taker.extension);
        int closed = events(parked_phone, "CALL_CLOSED");
        ASSERT_TRUE(taker_phone.dial("sip:*86700@localhost"));
        ASSERT_TRUE(taker_phone.wait_for("CALL_ESTABLISHED", 30)) << taker_phone.control_text() << log_text();
        sleep(6);
        capture.stop();
        EXPECT_EQ(events(parked_phone, "CALL_CLOSED"), closed) << parked_phone.control_text() << log_text();
        taker_phone.hangup();
        parked_phone.hangup();

        std::vector<std::string> lines = heard_lines(capture);
        const park_party* pair[] = {&parked, &taker};
        for (int i = 0; i < 2; i++) {
            const park_party& me = *pair[i];
            const park_party& other = *pair[1 - i];
            std::string input = heard_g711(lines, {me.media, me.media + 3}, 3,
                                           folder() + "/heard-" + std::to_string(me.extension) + ".raw");
            ASSERT_FALSE(input.empty()) << me.extension << " got too little voice\n" << log_text();
            std::vector<int> tones = {other.tone, me.tone};
            tones.insert(tones.end(), absent.begin(), absent.end());
            std::vector<double> power = band_powers(input, tones);
            for (size_t t = 1; t < tones.size(); t++)
                EXPECT_GT(power[0], 100 * power[t]) << me.extension << " hears " << other.tone << " Hz: " << power[0]
                                                    << ", " << tones[t] << " Hz: " << power[t];
        }
    }
};

TEST_F(features_park_audio, the_parked_caller_and_the_one_who_takes_it_hear_each_other)
{
    std::vector<park_party> parties = {{202, 600}, {203, 1400}};
    ASSERT_NO_FATAL_FAILURE(start_parties(parties));
    ASSERT_TRUE(phone_202.dial("sip:700@localhost"));
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
    sleep(2);
    take_and_listen(parties[0], parties[1], {});
}

TEST_F(features_park_audio, a_call_held_and_parked_by_the_star_code_is_taken_by_another_phone)
{
    std::vector<park_party> parties = {{201, 600}, {202, 1000}, {203, 1400}};
    ASSERT_NO_FATAL_FAILURE(start_parties(parties));
    ASSERT_TRUE(phone_201.dial("sip:202@localhost"));
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 30)) << phone_201.control_text() << log_text();
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 30)) << phone_202.control_text() << log_text();

    int closed_202 = events(phone_202, "CALL_CLOSED");
    // The daemon takes the hold (its answer to 202's sendonly offer
    // receives only).
    int answered_holds = phone_202.count("a=recvonly");
    ASSERT_TRUE(phone_202.hold()) << phone_202.control_text();
    for (int i = 0; i < 200 && phone_202.count("a=recvonly") == answered_holds; i++)
        usleep(100000);
    ASSERT_GT(phone_202.count("a=recvonly"), answered_holds) << phone_202.output() << log_text();
    ASSERT_TRUE(dial_code(phone_202, "*85700")) << phone_202.control_text() << log_text();
    // The orbit said, 202's held call ends too.
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed_202 + 1, 30)) << phone_202.control_text() << log_text();
    std::vector<std::string> said;
    for (const char* prompt : {"code_park", "bi_7", "bi_0"})
        if (count_in_log(std::string("Play audio_en/") + prompt + ".wav") > 0)
            said.push_back(prompt);
    EXPECT_EQ(said, (std::vector<std::string>{"code_park", "bi_7", "bi_0"})) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_park_failed.wav"), 0) << log_text();

    take_and_listen(parties[0], parties[2], {parties[1].tone});
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), closed_202 + 2) << "202 is out of the call\n"
                                                                << phone_202.control_text();
}

}  // namespace features_park_audio_daemon_test
