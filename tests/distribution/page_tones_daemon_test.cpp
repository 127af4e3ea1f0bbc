// From outside, the sound of a live page: 41 pages group 450 (`ext` "202
// 203", sipp phones answering by themselves), silent for two seconds (as a
// person waits for the tone) and then speaking a 700 Hz PCMA tone for three.
// sox reads the audio tshark captured at each member: it opens with the
// begin tone (523, 659 and 784 Hz) and no 700 Hz, then carries the pager's
// 700 Hz, and closes with the end tone (the same three notes) after the
// pager's BYE. The pager hears the begin tone and never its own voice back.
// (Each member is joined to the pager's audio as it answers: a pager
// speaking at once is heard over the begin tone.) And when 203 rings for
// five seconds: the begin tone reaches 202 three seconds (±0.5) after its
// INVITE, and 203 joins without a tone, hearing the pager and the end tone.
// A pager hanging up during the begin tone ends the page without an end tone.
// A recorded page reaches the members between the tones and is then deleted;
// one nobody can take is reported by mail and deleted; two recorded at once
// are delivered one after the other. Without the begin
// tone's file the page starts at once.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/common/pcap_voice.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace page_tones_daemon_test {

const int pager_hz = 700;
const std::vector<int> chord = {523, 659, 784};

bool silent(const std::string& payload)
{
    return payload.find_first_not_of(payload.empty() ? '\0' : payload[0]) == std::string::npos;
}

// What a phone heard: the payloads as one A-law stream, without the packets
// of one repeated byte (silence) before the first sound and after the last,
// and the capture time of the first sound (seconds since the epoch).
struct heard_audio {
    std::string stream;
    double first_sound = -1;
};

heard_audio heard_at(const tshark_capture& capture)
{
    std::vector<std::string> payloads;
    std::vector<double> times;
    for (const std::string& line : capture.rtp_fields({"frame.time_epoch", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2)
            continue;
        times.push_back(atof(f[0].c_str()));
        payloads.push_back(tshark_bytes(f[1]));
    }
    size_t first = 0, last = payloads.size();
    while (first < last && silent(payloads[first]))
        first++;
    while (last > first && silent(payloads[last - 1]))
        last--;
    heard_audio heard;
    for (size_t i = first; i < last; i++)
        heard.stream += payloads[i];
    if (first < last)
        heard.first_sound = times[first];
    return heard;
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
    // The system notices go to admin@localhost and stay in the spool.
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><email_from>pbx@localhost</email_from>"
               "<email_global>true</email_global><email_list_performance>admin@localhost</email_list_performance>";
    }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", "202 203"}, {"perm", "*"}});
        write_account_rows(dir, 451, 1, "hoots", "451", {{"ext", "202 203"}, {"perm", "*"}, {"record", "true"}});
        copy_audio();
    }

    // 1 s of A-law: inside the 1.1-s tones (the end tone runs down the
    // notes: all three lie in its last second).
    static const size_t piece = 8000;

    heard_audio pager, members[2];
    std::string member_trace[2];

    // 41 pages the group: silent for silent_ms, then 700 Hz up to hold_ms,
    // when it hangs up; 202 and 203 ring for ring_ms each before answering.
    // The pager's capture: silent_ms of A-law silence, then 700 Hz made by
    // sox up to hold_ms; "" when it could not be made.
    std::string pager_capture(int silent_ms, int hold_ms)
    {
        std::string tone = folder() + "/pager.al";
        int tone_ms = hold_ms - silent_ms;
        if (tone_ms > 0)
            command_output("sox -n -r 8000 -c 1 -t al '" + tone + "' synth " + std::to_string(tone_ms / 1000.0) +
                           " sine " + std::to_string(pager_hz) + " vol 0.5");
        std::ifstream in(tone, std::ios::binary);
        std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (samples.size() != (size_t)tone_ms * 8)
            return "";
        samples = std::string((size_t)silent_ms * 8, '\xd5') + samples;
        std::string pager_pcap = folder() + "/pager.pcap";
        if (!write_rtp_pcap_bytes(pager_pcap, hold_ms / 20, 0x40,
                                  [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; }))
            return "";
        return pager_pcap;
    }

    void page(int silent_ms, int hold_ms, const int ring_ms[2], const std::string& group = "450")
    {
        std::string pager_pcap = pager_capture(silent_ms, hold_ms);
        ASSERT_NE(pager_pcap, "");
        std::string member_pcap = folder() + "/member.pcap";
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
                                      "-d", std::to_string(ring_ms[i])});
            ASSERT_GT(phones[i], 0);
        }
        sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                          {"-key", "to", group, "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                           std::to_string(pager_media), "-d", std::to_string(hold_ms)});
        EXPECT_EQ(sipp_result(), 0) << failure_text();
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 202 + i << "\n" << slurp_file(folders[i] + "/sipp.txt");
        EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
        at_pager.stop();
        for (tshark_capture& c : at_member)
            c.stop();
        pager = heard_at(at_pager);
        for (int i = 0; i < 2; i++) {
            members[i] = heard_at(at_member[i]);
            member_trace[i] = sipp_messages(folders[i]);
        }
    }

    std::vector<double> first_second(int member)
    {
        return powers_of(members[member].stream.substr(0, piece), folder() + "/first.al");
    }
    std::vector<double> last_second(int member)
    {
        const std::string& s = members[member].stream;
        return powers_of(s.substr(s.size() - piece), folder() + "/last.al");
    }
};

TEST_F(page_tones_daemon, members_hear_the_begin_tone_the_pager_and_the_end_tone)
{
    const int ring_ms[2] = {200, 200};
    page(2000, 5000, ring_ms);
    for (int i = 0; i < 2; i++) {
        const std::string& heard = members[i].stream;
        ASSERT_GT(heard.size(), 4 * piece) << 202 + i << "\n" << log_text();
        std::vector<double> begin = first_second(i), end = last_second(i);
        std::vector<double> middle =
            powers_of(heard.substr(piece * 2, heard.size() - piece * 3 - piece / 2), folder() + "/middle.al");
        EXPECT_TRUE(chord_without_pager(begin)) << 202 + i << " begin " << shown(begin);
        EXPECT_TRUE(chord_without_pager(end)) << 202 + i << " end " << shown(end);
        for (int n = 0; n < 3; n++)
            EXPECT_GT(middle[3], 100 * middle[n]) << 202 + i << " middle " << shown(middle);
    }
    std::vector<double> heard = powers_of(pager.stream, folder() + "/pager-heard.al");
    for (int n = 0; n < 3; n++)
        EXPECT_GT(heard[n], 10 * heard[3]) << "the pager " << shown(heard);
}

TEST_F(page_tones_daemon, a_member_still_ringing_at_three_seconds_joins_later_without_a_tone)
{
    const int ring_ms[2] = {200, 5000};
    page(4500, 8000, ring_ms);
    ASSERT_GT(members[0].stream.size(), 2 * piece) << log_text();
    ASSERT_GT(members[1].stream.size(), 2 * piece) << log_text();
    double invited = sipp_first_time(member_trace[0], true, "INVITE");
    ASSERT_GT(invited, 0) << member_trace[0];
    EXPECT_NEAR(members[0].first_sound - invited, 3.0, 0.5) << "the begin tone at the timer";
    std::vector<double> begin = first_second(0);
    EXPECT_TRUE(chord_without_pager(begin)) << "202 begin " << shown(begin);
    // 203 answers at 5 s, after the begin tone: the pager first, no note.
    std::vector<double> joined = first_second(1);
    for (int n = 0; n < 3; n++)
        EXPECT_GT(joined[3], 30 * joined[n]) << "203 joined " << shown(joined);
    for (int i = 0; i < 2; i++) {
        std::vector<double> end = last_second(i);
        EXPECT_TRUE(chord_without_pager(end)) << 202 + i << " end " << shown(end);
    }
}

// 41 hangs up 0.7 s after the answer, while the begin tone plays: the whole
// call ends, each member gets its BYE and hears no end tone (less than 1.3 s
// of sound in all: the begin tone is 1.1 s, with the end tone it would be
// 1.5 s or more).
TEST_F(page_tones_daemon, a_pager_leaving_during_the_begin_tone_ends_the_page_without_an_end_tone)
{
    const int ring_ms[2] = {200, 200};
    page(700, 700, ring_ms);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(count_requests(member_trace[i], "BYE"), 1) << member_trace[i];
        EXPECT_GT(members[i].stream.size(), 0u) << 202 + i << " heard the begin tone";
        EXPECT_LT(members[i].stream.size(), (size_t)10400) << 202 + i << " heard more than the begin tone";
    }
}

// Group 451 records: 41 speaks 700 Hz for three seconds after the beep and
// hangs up; the delivery call then rings 202 and 203, which hear the begin
// tone, the recorded 700 Hz and the end tone; afterwards the message's row
// and its file are gone.
TEST_F(page_tones_daemon, a_recorded_page_is_delivered_between_the_tones_and_then_deleted)
{
    const int ring_ms[2] = {200, 200};
    page(500, 3500, ring_ms, "451");
    for (int i = 0; i < 2; i++) {
        const std::string& heard = members[i].stream;
        ASSERT_GT(heard.size(), 4 * piece) << 202 + i << "\n" << log_text();
        std::vector<double> begin = first_second(i), end = last_second(i);
        std::vector<double> middle =
            powers_of(heard.substr(piece * 3 / 2, heard.size() - piece * 3), folder() + "/middle.al");
        EXPECT_TRUE(chord_without_pager(begin)) << 202 + i << " begin " << shown(begin);
        EXPECT_TRUE(chord_without_pager(end)) << 202 + i << " end " << shown(end);
        for (int n = 0; n < 3; n++)
            EXPECT_GT(middle[3], 100 * middle[n]) << 202 + i << " message " << shown(middle);
        EXPECT_EQ(count_requests(member_trace[i], "INVITE"), 1) << member_trace[i];
    }
    EXPECT_TRUE(bus.wait_rows("messages", 0, 20)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
    std::string left = command_output("ls '" + dir + "/recordings' 2>/dev/null | grep '^msg'");
    EXPECT_EQ(left, "") << "the delivered recording is deleted";
}

// A recorded page to 451 whose members are not registered: the delivery
// finds nobody, the notice "Page playback failed" names the message's
// parties and the message is deleted.
TEST_F(page_tones_daemon, a_recorded_page_nobody_can_take_is_reported_and_deleted)
{
    std::string pager_pcap = pager_capture(500, 2000);
    ASSERT_NE(pager_pcap, "");
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "451", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port()), "-d", "2000"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    // Among the notices (the start notice too), the one of the failure.
    std::vector<spooled_mail> mails;
    for (int i = 0; i < 300 && mails.empty(); i++) {
        for (const spooled_mail& m : spooled_mails(dir))
            if (m.subject == "Page playback failed")
                mails.push_back(m);
        if (mails.empty())
            usleep(100000);
    }
    ASSERT_EQ(mails.size(), 1u) << log_text();
    EXPECT_NE(mails[0].to.find("admin@localhost"), std::string::npos) << mails[0].to;
    std::string text = mails[0].body;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n"))
        text.replace(at, 2, " ");
    EXPECT_NE(text.find("The system could not play back the message from"), std::string::npos) << mails[0].body;
    EXPECT_NE(text.find("41@localhost"), std::string::npos) << mails[0].body;
    EXPECT_NE(text.find("451@localhost"), std::string::npos) << mails[0].body;
    EXPECT_TRUE(bus.wait_rows("messages", 0, 20)) << log_text();
    EXPECT_EQ(command_output("ls '" + dir + "/recordings' 2>/dev/null | grep '^msg'"), "");
}

// Without "$m/page_begin.wav" the page starts at once: the line naming the
// file is logged once and the members hear the pager first, no note.
TEST_F(page_tones_daemon, a_missing_begin_tone_is_logged_and_the_page_starts_at_once)
{
    ASSERT_EQ(unlink((dir + "/audio_moh/page_begin.wav").c_str()), 0);
    const int ring_ms[2] = {200, 200};
    page(0, 4000, ring_ms);
    const std::string line = "File audio_moh/page_begin.wav not found for paging";
    EXPECT_EQ(count_in_log(line), 1) << log_text();
    for (int i = 0; i < 2; i++) {
        ASSERT_GT(members[i].stream.size(), 2 * piece) << 202 + i << "\n" << log_text();
        std::vector<double> first = first_second(i);
        for (int n = 0; n < 3; n++)
            EXPECT_GT(first[3], 30 * first[n]) << 202 + i << " first second " << shown(first);
    }
}

// Two pagers record to 451 at the same time: the two messages reach each
// member as two calls one after the other, the second INVITE only after
// the first call's BYE; then both messages are gone.
TEST_F(page_tones_daemon, two_recorded_pages_are_delivered_one_after_the_other)
{
    std::string pager_pcap = pager_capture(500, 2500);
    ASSERT_NE(pager_pcap, "");
    std::string member_pcap = folder() + "/member.pcap";
    ASSERT_TRUE(write_rtp_pcap_bytes(member_pcap, 50, 0xc0, [](int, int) { return (unsigned char)0xd5; }));
    std::string folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(202 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[i],
                                 {"-key", "pcap", member_pcap, "-d", "200", "-m", "2", "-timeout", "90s"});
        ASSERT_GT(phones[i], 0);
    }
    std::string second_folder = folder() + "/second-pager";
    mkdir(second_folder.c_str(), 0700);
    pid_t second = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", free_tcp_udp_port(), second_folder,
                              sip_port,
                              {"-key", "to", "451", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                               std::to_string(free_media_port()), "-d", "2500"});
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "451", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port()), "-d", "2500"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(second, 40), 0) << slurp_file(second_folder + "/sipp.txt");
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(sipp_exit_code(phones[i], 90), 0) << 202 + i << "\n" << slurp_file(folders[i] + "/sipp.txt");
        std::vector<double> invites, byes;
        std::set<std::string> requests;   // resends aside
        for (const sipp_timed_message& m : sipp_timed_messages(sipp_messages(folders[i]))) {
            if (!m.received || m.text.rfind("SIP/2.0 ", 0) == 0 ||
                !requests.insert(sip_request_key(m.text)).second)
                continue;
            if (m.text.rfind("INVITE ", 0) == 0)
                invites.push_back(m.at);
            if (m.text.rfind("BYE ", 0) == 0)
                byes.push_back(m.at);
        }
        ASSERT_EQ(invites.size(), 2u) << 202 + i;
        ASSERT_EQ(byes.size(), 2u) << 202 + i;
        EXPECT_GE(invites[1], byes[0]) << 202 + i << ": the second delivery came before the first ended";
    }
    EXPECT_TRUE(bus.wait_rows("messages", 0, 20)) << log_text();
}

}  // namespace page_tones_daemon_test
