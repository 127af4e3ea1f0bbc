// From outside, the sound of a live page: 41 pages group 450 (`ext` "202
// 203", sipp phones answering by themselves), silent for two seconds (as a
// person waits for the tone) and then speaking a 700 Hz PCMA tone for three.
// sox reads the audio tshark captured at each member: it opens with the
// begin tone (523, 659 and 784 Hz) and no 700 Hz, then carries the pager's
// 700 Hz, and closes with the end tone (the same three notes) after the
// pager's BYE. The pager hears the begin tone and never its own voice back.
// (Each member is joined to the pager's audio as it answers: a pager
// speaking at once is heard over the begin tone.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/pcap_voice.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace page_tones_daemon_test {

const int pager_hz = 700;
const std::vector<int> chord = {523, 659, 784};

// The payloads as one A-law stream, without the packets of one repeated
// byte (silence) before the first sound and after the last.
std::string heard_stream(const tshark_capture& capture)
{
    std::vector<std::string> payloads = captured_payloads(capture);
    auto silent = [](const std::string& p) {
        return p.find_first_not_of(p.empty() ? '\0' : p[0]) == std::string::npos;
    };
    size_t first = 0, last = payloads.size();
    while (first < last && silent(payloads[first]))
        first++;
    while (last > first && silent(payloads[last - 1]))
        last--;
    std::string stream;
    for (size_t i = first; i < last; i++)
        stream += payloads[i];
    return stream;
}

// The powers at the chord's notes and at 700 Hz (last) of a piece of A-law.
std::vector<double> powers_of(const std::string& alaw, const std::string& file)
{
    std::ofstream(file, std::ios::binary) << alaw;
    std::vector<int> frequencies = chord;
    frequencies.push_back(pager_hz);
    return band_powers("-t al -r 8000 -c 1 '" + file + "'", frequencies);
}

std::string shown(const std::vector<double>& p)
{
    return "523: " + std::to_string(p[0]) + " 659: " + std::to_string(p[1]) + " 784: " + std::to_string(p[2]) +
           " 700: " + std::to_string(p[3]);
}

// Each note of the chord at least 30 times as strong as 700 Hz (the pager's
// voice over a tone would be about as strong as a note).
bool chord_without_pager(const std::vector<double>& p)
{
    for (int i = 0; i < 3; i++)
        if (p[i] <= 0 || p[i] < 30 * p[3])
            return false;
    return true;
}

class page_tones_daemon : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", "202 203"}, {"perm", "*"}});
        copy_audio();
    }
};

TEST_F(page_tones_daemon, members_hear_the_begin_tone_the_pager_and_the_end_tone)
{
    // Two seconds of A-law silence, then three of 700 Hz made by sox, as the
    // pager's capture.
    std::string tone = folder() + "/pager.al";
    command_output("sox -n -r 8000 -c 1 -t al '" + tone + "' synth 3 sine " + std::to_string(pager_hz) + " vol 0.5");
    std::ifstream in(tone, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(samples.size(), 24000u);
    samples = std::string(16000, '\xd5') + samples;
    std::string pager_pcap = folder() + "/pager.pcap";
    std::string member_pcap = folder() + "/member.pcap";
    ASSERT_TRUE(write_rtp_pcap_bytes(pager_pcap, 250, 0x40,
                                     [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; }));
    ASSERT_TRUE(write_rtp_pcap_bytes(member_pcap, 50, 0xc0, [](int, int) { return (unsigned char)0xd5; }));

    int pager_media = free_media_port();
    int media[2] = {free_media_port(), free_media_port()};
    tshark_capture at_pager;
    ASSERT_TRUE(at_pager.start(folder(), "pager-media", pager_media));
    tshark_capture at_member[2];
    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(at_member[i].start(folder(), "member-media" + std::to_string(i), media[i]));
    std::string folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(202 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[i],
                                 {"-key", "pcap", member_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(media[i]),
                                  "-d", "200"});
        ASSERT_GT(phones[i], 0);
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "450", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(pager_media)});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 202 + i << "\n" << slurp_file(folders[i] + "/sipp.txt");
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    at_pager.stop();
    for (tshark_capture& c : at_member)
        c.stop();

    // 1 s of A-law, inside the 1.1-s tones (the end tone runs down the
    // notes: all three lie in its last second).
    const size_t piece = 8000;
    for (int i = 0; i < 2; i++) {
        std::string heard = heard_stream(at_member[i]);
        ASSERT_GT(heard.size(), 4 * piece) << 202 + i << "\n" << log_text();
        std::string name = folder() + "/member" + std::to_string(i);
        std::vector<double> begin = powers_of(heard.substr(0, piece), name + "-begin.al");
        std::vector<double> middle =
            powers_of(heard.substr(piece * 2, heard.size() - piece * 3 - piece / 2), name + "-middle.al");
        std::vector<double> end = powers_of(heard.substr(heard.size() - piece), name + "-end.al");
        EXPECT_TRUE(chord_without_pager(begin)) << 202 + i << " begin " << shown(begin);
        EXPECT_TRUE(chord_without_pager(end)) << 202 + i << " end " << shown(end);
        for (int n = 0; n < 3; n++)
            EXPECT_GT(middle[3], 100 * middle[n]) << 202 + i << " middle " << shown(middle);
    }
    std::vector<double> pager = powers_of(heard_stream(at_pager), folder() + "/pager-heard.al");
    for (int n = 0; n < 3; n++)
        EXPECT_GT(pager[n], 10 * pager[3]) << "the pager " << shown(pager);
}

}  // namespace page_tones_daemon_test
