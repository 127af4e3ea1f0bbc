// From outside, the announcements a caller hears while waiting in ACD queue
// 500 (`gap_time` "20 5", `readpos` "true", its only agent not registered,
// the music a steady tone made by sox): three callers are in the queue when
// 41 calls; 41's music falls about five seconds after the queue answered,
// the queue plays "there are", the spoken 3 and "callers ahead" (the log's
// "Play" line), and the music comes back to its full level; the next fall
// comes twenty seconds after the announcement ended. sox measures the levels
// of what reached 41's media port (tshark on lo). A welcome plays over the
// lowered music before the music comes at its full level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/g711.h"
#include "hunt_daemon.h"
#include "ivr/announcements.h"
#include "tests/common/tshark_capture.h"

namespace acd_announcements_daemon_test {

// The packets at the port as (seconds after the first one, payload).
struct timed_payload {
    double at;
    std::string payload;
};

std::vector<timed_payload> timed_payloads(const tshark_capture& capture)
{
    std::vector<timed_payload> out;
    for (const std::string& line : capture.rtp_fields({"frame.time_relative", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2 || f[1].empty())
            continue;
        out.push_back({atof(f[0].c_str()), tshark_bytes(f[1])});
    }
    for (size_t i = 1; i < out.size(); i++)
        out[i].at -= out[0].at;
    if (!out.empty())
        out[0].at = 0;
    return out;
}

// The PCMA bytes that arrived between the two times.
std::string between(const std::vector<timed_payload>& packets, double from, double to)
{
    std::string bytes;
    for (const timed_payload& p : packets)
        if (p.at >= from && p.at < to)
            bytes += p.payload;
    return bytes;
}

double rms(const std::string& alaw)
{
    double sum = 0;
    for (unsigned char c : alaw) {
        double s = g711_alaw_decode(c);
        sum += s * s;
    }
    return alaw.empty() ? 0 : std::sqrt(sum / alaw.size());
}

class acd_announcements_daemon : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        copy_audio();
        // The music: a steady 440 Hz tone, so that its level is the gain's.
        std::string moh = dir + "/audio_moh/moh.wav";
        std::string command =
            "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + moh + "' synth 60 sine 440 vol 0.5";
        ASSERT_EQ(system(command.c_str()), 0) << command;
        for (int caller : {44, 45, 46})
            write_account_rows(dir, caller, 1, "extensions", std::to_string(caller), {{"mb_enable", "false"}});
        write_account_rows(dir, 500, 1, "acds", "500", queue_cells());
    }

    // The RMS amplitude sox reports for the PCMA bytes.
    double sox_rms(const std::string& alaw, const std::string& name)
    {
        std::string file = folder() + "/" + name + ".al";
        FILE* f = fopen(file.c_str(), "wb");
        if (!f)
            return -1;
        fwrite(alaw.data(), 1, alaw.size(), f);
        fclose(f);
        std::string out = command_output("sox -t al -r 8000 -c 1 '" + file + "' -n stat 2>&1");
        size_t at = out.find("RMS     amplitude:");
        return at == std::string::npos ? -1 : atof(out.c_str() + at + 18);
    }

    // The seconds the prompt files of a "Play" line last, by soxi.
    double prompt_seconds(const std::string& line) const
    {
        double total = 0;
        size_t at = line.find("Play ");
        std::string files = at == std::string::npos ? line : line.substr(at + 5);
        for (size_t from = 0; from < files.size();) {
            size_t end = files.find(' ', from);
            if (end == std::string::npos)
                end = files.size();
            std::string file = files.substr(from, end - from);
            from = end + 1;
            if (!file.empty())
                total += atof(command_output("soxi -D '" + dir + "/" + file + "'").c_str());
        }
        return total;
    }

    pid_t start_caller(int caller, int listen_ms, int media_port, std::string& out_folder)
    {
        return start_queue_caller("uac_queue_caller_listening.xml", "caller" + std::to_string(caller),
                                  std::to_string(caller), std::to_string(caller), "500", listen_ms, out_folder,
                                  media_port, {"-timeout", "60s"});
    }

    int count_log(const std::string& part) const { return count_in_log(part); }
    // The queue's `acds` cells.
    virtual row_cells queue_cells() const { return {{"agents", "201"}, {"gap_time", "20 5"}, {"readpos", "true"}}; }
};

TEST_F(acd_announcements_daemon, three_callers_ahead_are_announced_under_lowered_music)
{
    std::string folders[4];
    pid_t callers[4];
    int n = 0;
    for (int caller : {44, 45, 46}) {
        callers[n] = start_caller(caller, 42000, free_media_port(), folders[n]);
        ASSERT_GT(callers[n], 0);
        n++;
        // One after the other, so that each has a start of its own.
        for (int i = 0; i < 100 && count_log("ACD: Entering queue 500") < n; i++)
            usleep(100000);
        ASSERT_EQ(count_log("ACD: Entering queue 500"), n) << log_text();
    }
    int media = free_media_port();
    tshark_capture at_caller;
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", media));
    callers[3] = start_caller(41, 34000, media, folders[3]);
    ASSERT_GT(callers[3], 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(sipp_exit_code(callers[i], 60), 0) << slurp_file(folders[i] + "/sipp.txt") << log_text();
    at_caller.stop();

    // say_number gives "$a/<file>"; the log names the language's folder.
    std::string spoken_three = text_of(say_number(3)).substr(3);
    std::vector<std::string> three;
    for (const std::string& line : played())
        if (line.find("pb_there_are.wav") != std::string::npos &&
            line.find("/" + spoken_three + " ") != std::string::npos)
            three.push_back(line);
    // Only 41 had three ahead of it (44 none, 45 one, 46 two).
    ASSERT_EQ(three.size(), 1u) << log_text();
    EXPECT_NE(three[0].find("pb_callers_ahead.wav"), std::string::npos) << three[0];

    std::vector<timed_payload> packets = timed_payloads(at_caller);
    ASSERT_GT(packets.size(), 500u) << log_text();
    double full = sox_rms(between(packets, 2.0, 4.5), "full");
    double low = sox_rms(between(packets, 6.6, 7.0), "low");
    double back = sox_rms(between(packets, 15.0, 18.0), "back");
    EXPECT_GT(full, 0.05);
    EXPECT_LT(low, full / 3) << full << " " << low;
    EXPECT_NEAR(back, full, full / 5) << full << " " << back;
    // The fall begins five seconds after the answer.
    double fall = -1;
    for (double t = 3.0; t < 9.0 && fall < 0; t += 0.1)
        if (rms(between(packets, t, t + 0.1)) < 0.9 * rms(between(packets, 2.0, 4.5)))
            fall = t;
    EXPECT_NEAR(fall, 5.0, 0.5);
    // The announcement plays two seconds later, and the next fall comes
    // twenty seconds after it ended.
    double length = prompt_seconds(three[0]);
    ASSERT_GT(length, 1.0) << three[0];
    double next = -1;
    for (double t = 7.0 + length + 10; t < 33.0 && next < 0; t += 0.1)
        if (rms(between(packets, t, t + 0.1)) < 0.9 * rms(between(packets, 2.0, 4.5)))
            next = t;
    EXPECT_NEAR(next, 7.0 + length + 20, 0.5) << length;
}

// Two recordings of the queue (`wavfile1` and `wavfile3`), no count of the
// callers ahead, an announcement every 3 s after the first at 2 s: a lone
// caller hears them in turn.
class acd_recordings_daemon : public acd_announcements_daemon {
protected:
    row_cells queue_cells() const override
    {
        return {{"agents", "201"}, {"gap_time", "3 2"}, {"wavfile1", "$a/pb_hold.wav"},
                {"wavfile3", "$a/pb_hold_redirect.wav"}};
    }
};

TEST_F(acd_recordings_daemon, the_recordings_take_turns)
{
    std::string caller_folder;
    pid_t caller = start_caller(41, 24000, free_media_port(), caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    std::vector<std::string> heard;
    for (const std::string& line : played())
        if (line.find("pb_hold") != std::string::npos)
            heard.push_back(line.substr(line.rfind('/') + 1));
    ASSERT_GE(heard.size(), 3u) << log_text();
    EXPECT_EQ(heard[0], "pb_hold.wav");
    EXPECT_EQ(heard[1], "pb_hold_redirect.wav");
    EXPECT_EQ(heard[2], "pb_hold.wav");
    EXPECT_EQ(count_in_log("pb_hold_wait.wav"), 0);
}

// 201 rings while 41 waits (nobody answers; 41 hangs up after sixteen
// seconds, room for two announcements on a slow machine): with a ringback
// tone (`ringback` empty) no announcement plays, with `ringback` "false" the
// music and the announcements go on.
class acd_ringing_daemon : public acd_announcements_daemon, public ::testing::WithParamInterface<const char*> {
protected:
    row_cells queue_cells() const override
    {
        return {{"agents", "201"}, {"gap_time", "3 2"}, {"wavfile1", "$a/pb_hold.wav"}, {"ringback", GetParam()}};
    }
};

TEST_P(acd_ringing_daemon, announcements_go_on_while_agents_ring_only_without_a_ringback_tone)
{
    std::string phone_folder;
    pid_t phone = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    std::string caller_folder;
    pid_t caller = start_caller(41, 16000, free_media_port(), caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_requests(sipp_messages(phone_folder), "INVITE"), 1);
    int announcements = 0;
    for (const std::string& line : played())
        announcements += line.find("pb_hold.wav") != std::string::npos;
    if (std::string(GetParam()) == "false")
        EXPECT_GE(announcements, 2) << log_text();
    else
        EXPECT_EQ(announcements, 0) << log_text();
}

INSTANTIATE_TEST_SUITE_P(ringback, acd_ringing_daemon, ::testing::Values("", "false"));

// A welcome (`wavfile0`, a 3-s 1000 Hz tone made by sox) before the queue
// (its only agent not registered, no announcement within the call): 41
// first hears the welcome, with the music at an eighth of its own level
// under it, then the music alone at its full level (the 440 Hz tone's own
// RMS). sox separates the two tones by band on what reached
// 41's media port.
class acd_welcome_daemon : public acd_announcements_daemon {
protected:
    row_cells queue_cells() const override
    {
        return {{"agents", "201"}, {"gap_time", "60 60"}, {"wavfile0", "$a/acd_test_welcome.wav"}};
    }

    // The RMS amplitude of the PCMA bytes within a band of Hz.
    double band_rms(const std::string& alaw, const std::string& name, int low, int high)
    {
        std::string file = folder() + "/" + name + ".al";
        FILE* f = fopen(file.c_str(), "wb");
        if (!f)
            return -1;
        fwrite(alaw.data(), 1, alaw.size(), f);
        fclose(f);
        std::string out = command_output("sox -t al -r 8000 -c 1 '" + file + "' -n sinc " + std::to_string(low) +
                                         "-" + std::to_string(high) + " stat 2>&1");
        size_t at = out.find("RMS     amplitude:");
        return at == std::string::npos ? -1 : atof(out.c_str() + at + 18);
    }
};

TEST_F(acd_welcome_daemon, the_welcome_plays_over_low_music_then_the_music_comes_at_full_level)
{
    std::string welcome = dir + "/audio_en/acd_test_welcome.wav";
    std::string command =
        "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + welcome + "' synth 3 sine 1000 vol 0.5";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    std::string caller_folder;
    int media = free_media_port();
    tshark_capture at_caller;
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", media));
    pid_t caller = start_caller(41, 12000, media, caller_folder);
    ASSERT_GT(caller, 0);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    at_caller.stop();
    EXPECT_EQ(count_log("acd_test_welcome.wav"), 1) << log_text();

    std::vector<timed_payload> packets = timed_payloads(at_caller);
    ASSERT_GT(packets.size(), 400u) << log_text();
    // The music's own level: a sine of amplitude 0.5.
    const double full = 0.5 / std::sqrt(2.0);
    std::string during = between(packets, 0.5, 2.5);
    std::string after = between(packets, 6.0, 10.0);
    double prompt = band_rms(during, "welcome-prompt", 900, 1100);
    double music_under = band_rms(during, "welcome-music", 300, 600);
    double prompt_after = band_rms(after, "music-prompt", 900, 1100);
    double music = band_rms(after, "music", 300, 600);
    EXPECT_GT(prompt, full / 2) << log_text();
    // Under the welcome the music plays at an eighth (8192 of 65536).
    EXPECT_NEAR(music_under, full / 8, full / 24) << music_under;
    EXPECT_LT(prompt_after, full / 20) << prompt_after;
    EXPECT_NEAR(music, full, full / 5) << music;
}

}  // namespace acd_announcements_daemon_test
