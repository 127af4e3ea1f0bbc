// From outside, a call between two extensions put on hold and taken back:
// 41's re-INVITEs with a=sendonly and a=sendrecv are answered and reach the
// application as hold events; while 41 holds, 42 hears the domain's music
// on hold (the built-in row's file of the music directory, the bare
// built-in name from the working directory, the row the domain names, or
// the entry an administrator uploads on reg_moh.htm and chooses on the
// domain settings form) and
// 41 gets nothing but a comfort-noise packet every 100 packet intervals;
// once 41 takes the call back each phone gets the other's voice, and 41's
// BYE ends both legs.
// tshark on lo sees what reaches each phone's media port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"
#include "tests/common/pcap_voice.h"
#include "tests/common/tshark_capture.h"

namespace call_hold_daemon_test {

// The music file as sox encodes it in A-law, twice over: the daemon plays it
// in a loop, so a packet may hold its end and its start.
std::string music_bytes(const std::string& wav)
{
    std::string once = command_output("sox '" + wav + "' -t al - 2>/dev/null");
    return once + once;
}

// The sample an A-law code stands for (ITU-T G.711), 16-bit scale.
int alaw_sample(unsigned char code)
{
    code ^= 0x55;
    int value = (code & 0x0f) << 4;
    int segment = (code & 0x70) >> 4;
    value += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        value <<= segment - 1;
    return (code & 0x80) ? value : -value;
}

// Two codes for the same sound: equal, or a step of the scale apart (an
// encoder may round a sample near a step either way).
bool alaw_close(unsigned char a, unsigned char b)
{
    int x = alaw_sample(a), y = alaw_sample(b);
    int larger = std::max(std::abs(x), std::abs(y));
    return std::abs(x - y) <= larger / 8 + 16;
}

// A payload of the music at full volume: it stands in the music, sample by
// sample within a step of the scale, and it is not near silence (every
// quiet stretch of the file would match a silent packet).
bool is_music(const std::string& payload, const std::string& music)
{
    if (payload.size() < 80)
        return false;
    size_t loud = 0;
    for (unsigned char c : payload)
        if (std::abs(alaw_sample(c)) > 256)
            loud++;
    if (loud < payload.size() / 4)
        return false;
    // Anchors: pieces of 4 bytes; each place one of them stands in the
    // music exactly is a candidate for the whole payload.
    for (size_t anchor = 0; anchor + 4 <= payload.size(); anchor += 4) {
        std::string piece = payload.substr(anchor, 4);
        for (size_t at = music.find(piece); at != std::string::npos; at = music.find(piece, at + 1)) {
            if (at < anchor || at - anchor + payload.size() > music.size())
                continue;
            size_t start = at - anchor, i = 0;
            while (i < payload.size() && alaw_close((unsigned char)payload[i], (unsigned char)music[start + i]))
                i++;
            if (i == payload.size())
                return true;
        }
    }
    return false;
}


// The comfort-noise payload a held stream carries.
const unsigned char comfort_noise[32] = {0x0a, 0x00, 0x1b, 0x35, 0x4e, 0x67, 0x7f, 0x95, 0xaa, 0xbd, 0xcd,
                                         0xdc, 0xe8, 0xf2, 0xf8, 0xfd, 0xfe, 0xfd, 0xf8, 0xf2, 0xe8, 0xdc,
                                         0xcd, 0xbd, 0xaa, 0x95, 0x7f, 0x67, 0x4e, 0x35, 0x1b, 0x00};

// Where the domain's music comes from: the music rows the daemon starts with,
// the file the held party must hear and the one it must not. The files are
// there in each case: the build's audio_moh/moh.wav, a sox-made sweep as
// moh.wav in the working directory and a sox-made tone as audio_moh/tango.wav.
struct music_rows {
    const char* label;
    // localhost's `moh`; nullptr: there is no music row at all; "": the web
    // pages make the row "Jazz" and choose it; else the rows are 1 "Jazz" of
    // other.org and 2 "Tango" of localhost
    const char* domain_moh;
    const char* heard;
    const char* not_heard;
};

void PrintTo(const music_rows& rows, std::ostream* out)
{
    *out << rows.label;
}

const music_rows music_cases[] = {
    // The built-in row "file:moh.wav" the start-up check writes: a file of
    // the music directory.
    {"built_in_row", nullptr, "audio_moh/moh.wav", "moh.wav"},
    // The id of other.org's row, no row of its own by that id nor a shared
    // one: the built-in bare name, opened in the working directory.
    {"no_row_of_its_own", "1", "moh.wav", "audio_moh/moh.wav"},
    // The name of its own row, as the schema and the domain export carry it.
    {"row_by_name", "Tango", "audio_moh/tango.wav", "moh.wav"},
    // The system administrator uploads a 440 Hz tone as "Jazz" on reg_moh.htm
    // and the domain settings form chooses it by name.
    {"made_on_the_pages", "", "audio_moh/jazz.wav", "moh.wav"},
};

class call_hold_daemon : public extension_call_daemon_test, public ::testing::WithParamInterface<music_rows> {
protected:
    // The phones speak PCMA.
    std::string extra_settings() const override
    {
        // The administrator's password is "pw".
        return "<codec_preference>8</codec_preference><ring180>true</ring180><packet_size>20</packet_size>"
               "<pw_pass>8fe4c11451281c094a6578e6ddbf5eed</pw_pass>";
    }
    // The music comes from the audio set the build makes, or from the sweep.
    void prepare_directory() override
    {
        extension_call_daemon_test::prepare_directory();
        copy_audio();
        std::string sweep =
            "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + dir + "/moh.wav' synth 2 sine 300-1500 vol 0.5";
        ASSERT_EQ(system(sweep.c_str()), 0) << sweep;
        std::string tone = "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + dir +
                           "/audio_moh/tango.wav' synth 2 sine 2500 vol 0.5";
        ASSERT_EQ(system(tone.c_str()), 0) << tone;
        if (GetParam().domain_moh && *GetParam().domain_moh) {
            write_row_file(dir, "mohs", 1,
                           {{"name", "Jazz"}, {"type", "file"}, {"file", "jazz.wav"}, {"string", "file:jazz.wav"},
                            {"domain", "2"}});
            write_row_file(dir, "mohs", 2,
                           {{"name", "Tango"}, {"type", "file"}, {"file", "tango.wav"}, {"string", "file:tango.wav"},
                            {"domain", "1"}});
            write_domain_rows(dir, 1, "localhost", {{"moh", GetParam().domain_moh}});
        }
    }
    // As the system administrator on the pages: uploads a 440 Hz tone as the
    // music entry "Jazz" (reg_moh.htm's form) and makes it localhost's music
    // (the domain settings form); true once both are stored.
    bool make_jazz_on_the_pages()
    {
        std::string base = "http://127.0.0.1:" + std::to_string(http_port);
        std::string wav = folder() + "/jazz-upload.wav";
        std::string tone = "sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + wav + "' synth 2 sine 440 vol 0.5";
        if (system(tone.c_str()) != 0)
            return false;
        std::string visitor = curl_answer("'" + base + "/'").session_cookie();
        std::string admin = curl_answer("-H 'Cookie: session=" + visitor +
                                        "' -d 'login_account=admin&login_password=pw&login_type=system&login=1' '" +
                                        base + "/login.htm'")
                                .session_cookie();
        std::string cookie = "-H 'Cookie: session=" + admin + "' ";
        curl_answer(cookie + "-F savemoh=true -F moh= -F name=Jazz -F type=file -F file=jazz.wav -F domain= " +
                    "-F 'upload=@" + wav + ";filename=jazz.wav' '" + base + "/reg_moh.htm'");
        curl_answer(cookie + "--data-raw 'gotodomain=1' '" + base + "/dom_index.htm'");
        curl_answer(cookie + "--data-raw 'editdomain=1&moh=Jazz' '" + base + "/dom_settings.htm'");
        return slurp_file(dir + "/audio_moh/jazz.wav") == slurp_file(wav) &&
               slurp_file(dir + "/domains/1.xml").find("<moh>Jazz</moh>") != std::string::npos;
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

TEST_P(call_hold_daemon, the_held_party_hears_music_the_holder_comfort_noise_and_the_take_back_both_voices)
{
    SCOPED_TRACE(GetParam().label);
    if (GetParam().domain_moh && !*GetParam().domain_moh) {
        ASSERT_TRUE(make_jazz_on_the_pages()) << log_text();
    }
    std::string voice = pcap_voice_bytes();
    ASSERT_GT(voice.size(), 8000u);
    std::string music = music_bytes(dir + "/" + GetParam().heard);
    std::string other_music = music_bytes(dir + "/" + GetParam().not_heard);
    ASSERT_GT(music.size(), 16000u) << GetParam().heard;
    ASSERT_GT(other_music.size(), 16000u) << GetParam().not_heard;
    int caller_media = free_media_port();
    int phone_media = free_media_port();
    tshark_capture at_phone, at_caller;
    at_phone.launch(folder(), "phone-media", phone_media);
    at_caller.launch(folder(), "caller-media", caller_media);
    ASSERT_TRUE(at_phone.wait_capturing()) << slurp_file(at_phone.log);
    ASSERT_TRUE(at_caller.wait_capturing()) << slurp_file(at_caller.log);

    // 42 speaks from the answer until the BYE, however late the take-back
    // comes: the voice three times over (21 s).
    std::string phone_voice_file = folder() + "/phone-voice.pcap";
    ASSERT_TRUE(write_repeated_voice_pcap(phone_voice_file, 3));
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_playing.xml", phone_folder,
                                         {"-key", "pcap", phone_voice_file, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(phone_media)});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/calls/scenarios/uac_extension_call_held.xml", sipp_port, folder(), sip_port,
                      {"-key", "pcap", pcap_voice_file, "-mi", "127.0.0.1", "-mp", std::to_string(caller_media)});
    ASSERT_GT(sipp, 0);

    EXPECT_TRUE(wait_hold_event("sendonly", 20)) << log_text();
    EXPECT_TRUE(wait_hold_event("sendrecv", 20)) << log_text();
    EXPECT_EQ(sipp_result(), 0) << "41 holds, takes back and hangs up\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 answers and gets the BYE\n"
                                            << slurp_file(phone_folder + "/sipp.txt") << log_text();
    at_phone.stop();
    at_caller.stop();

    // 42's phone: 41 sends nothing before the take-back, so the music it
    // hears comes from the daemon alone; 41's voice follows the take-back.
    int music_packets = 0, other_music_packets = 0, caller_voice = 0;
    for (const std::string& p : captured_payloads(at_phone)) {
        if (is_pcap_voice(p, voice))
            caller_voice++;
        else if (is_music(p, music))
            music_packets++;
        else if (is_music(p, other_music))
            other_music_packets++;
    }
    // Six seconds of hold, the first two of them fading in: more than a
    // second of 20-ms packets of the file at full volume (its quiet ends of
    // notes left out).
    EXPECT_GT(music_packets, 50) << "packets of " << GetParam().heard << " while 41 holds\n" << log_text();
    EXPECT_EQ(other_music_packets, 0) << "packets of " << GetParam().not_heard << "\n" << log_text();
    EXPECT_GT(caller_voice, 25) << "packets of 41's voice after the take-back\n" << log_text();

    // 41, holding: one comfort-noise packet every 100 intervals of 20 ms and
    // nothing else, though 42 speaks meanwhile; 42's voice after the take-back.
    std::vector<tshark_rtp_packet> to_caller = tshark_rtp_packets(at_caller);
    std::vector<size_t> noise;
    for (size_t i = 0; i < to_caller.size(); i++)
        if (to_caller[i].payload_type == 13)
            noise.push_back(i);
    ASSERT_GE(noise.size(), 2u) << "comfort noise while 41 holds\n" << log_text();
    std::string noise_payload((const char*)comfort_noise, sizeof comfort_noise);
    for (size_t n = 0; n < noise.size(); n++) {
        const tshark_rtp_packet& p = to_caller[noise[n]];
        EXPECT_EQ(p.payload, noise_payload) << n;
        EXPECT_TRUE(p.marker) << n;
        if (n == 0)
            continue;
        const tshark_rtp_packet& before = to_caller[noise[n - 1]];
        EXPECT_EQ(noise[n], noise[n - 1] + 1) << "nothing between two comfort-noise packets";
        EXPECT_EQ((p.seq - before.seq + 65536) % 65536, 1) << n;
        EXPECT_EQ((p.ts - before.ts) & 0xFFFFFFFFul, 100u * 160u) << "the timestamp runs on while held";
    }
    int phone_voice = 0;
    for (size_t i = noise.back() + 1; i < to_caller.size(); i++)
        if (is_pcap_voice(to_caller[i].payload, voice))
            phone_voice++;
    EXPECT_GT(phone_voice, 25) << "packets of 42's voice after the take-back\n" << log_text();

    // The BYE ended both legs.
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(music_sources, call_hold_daemon, ::testing::ValuesIn(music_cases),
                         [](const ::testing::TestParamInfo<music_rows>& info) { return std::string(info.param.label); });

}  // namespace call_hold_daemon_test
