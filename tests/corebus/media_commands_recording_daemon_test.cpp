// SetRecording on the running daemon, the files read by soxi and by their
// bytes: a plain recording is 16-bit PCM at 8000 Hz mono behind a 44-byte
// header, a compressed one GSM 6.10 (format 49, blocks of 65 bytes) behind a
// 60-byte header with a fact chunk; every size in the header matches the
// file, and each holds as much sound as the audio the leg received, to
// within one 40-ms GSM block (the file itself runs from the start of the
// recording to its end, on the media clock). Where recordings/ cannot be made the daemon says so in
// its log and tells the application of no file.
#include <algorithm>
#include <cstdlib>

#include "tests/common/command_output.h"
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_commands_recording_daemon_test {

using namespace rtp_receive_fixture;

const char* const pcmu_callee = "tests/corebus/scenarios/media_bridge_uas.xml";
// Two seconds of audio, and what a GSM block holds.
const int sent_packets = 100;
const int sent_samples = sent_packets * 160;
const int block_samples = 320;
// The peak of the tone sent (sox's "vol 0.5").
const int tone_level = 16384;

uint32_t le32_at(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return (uint8_t)bytes[at] | (uint32_t)(uint8_t)bytes[at + 1] << 8 | (uint32_t)(uint8_t)bytes[at + 2] << 16 |
           (uint32_t)(uint8_t)bytes[at + 3] << 24;
}
uint32_t le16_at(const std::string& bytes, size_t at)
{
    return at + 2 > bytes.size() ? 0 : (uint8_t)bytes[at] | (uint32_t)(uint8_t)bytes[at + 1] << 8;
}

class media_commands_recording : public media_commands_daemon_test {
protected:
    std::string soxi(const std::string& option, const std::string& file)
    {
        std::string out = command_output("soxi " + option + " '" + dir + "/" + file + "' 2>&1");
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    // The samples of the recording, as sox decodes it, that carry the tone:
    // the 10-ms blocks of the media clock that reach half its level (GSM
    // leaves a murmur well below that after a loud sound ends).
    int sounding_samples(const std::string& file)
    {
        std::string raw = top() + "/decoded.s16";
        std::string command = "sox '" + dir + "/" + file + "' -t s16 '" + raw + "'";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        std::string s = slurp_file(raw);
        int sounding = 0;
        for (size_t block = 0; 160 * (block + 1) <= s.size(); block++) {
            int loudest = 0;
            for (size_t i = 80 * block; i < 80 * (block + 1); i++)
                loudest = std::max(loudest, std::abs((int16_t)((uint8_t)s[2 * i] | (uint8_t)s[2 * i + 1] << 8)));
            if (loudest > tone_level / 2)
                sounding += 80;
        }
        return sounding;
    }
    // The same tone as PCMU RTP into each leg in 20-ms packets: the first
    // few at once, so that the leg holds a little audio ahead and a late
    // wake-up of this thread leaves no gap in it, then at the pace of the
    // clock, each packet at its own time.
    // Samples the sender could not deliver in time (see send_tone).
    int late_samples = 0;
    void send_tone(std::vector<media_callee*> to)
    {
        std::string file = top() + "/tone.ul";
        ASSERT_EQ(system(("sox -n -r 8000 -c 1 -t ul '" + file + "' synth 2 sine 440 vol 0.5").c_str()), 0);
        std::string samples = slurp_file(file);
        ASSERT_EQ(samples.size(), (size_t)sent_samples);
        for (media_callee* c : to)
            c->media.set(ip_adr(loopback(), c->pbx_media_port()));
        const int ahead = 4;
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        late_samples = 0;
        for (int n = 0; n < sent_packets; n++) {
            if (n >= ahead)
                std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * (n - ahead + 1)));
            // A wake-up of this thread later than the audio held ahead
            // leaves the leg without audio for the rest of the wait: on a
            // loaded host that silence is this sender's, not the recorder's.
            auto now = std::chrono::steady_clock::now();
            long long dry_ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count() - 20 * (ahead + 1);
            if (n >= ahead && dry_ms > 0)
                late_samples += 8 * (int)dry_ms;
            last = now;
            rtp_header h;
            h.seq = 1 + n;
            h.ts = 160u * (uint32_t)(1 + n);
            for (media_callee* c : to)
                c->media.send(rtp_packet(h, str(samples.data() + 160 * n, 160)));
        }
    }
};

TEST_F(media_commands_recording, recordings_are_wav_files_of_what_was_received)
{
    media_callee& plain = add_callee(pcmu_callee, "plain");
    media_callee& gsm = add_callee(pcmu_callee, "gsm");
    media_callee& lost = add_callee(pcmu_callee, "lost");
    std::string slot_plain = call("rec-plain", plain);
    ASSERT_FALSE(slot_plain.empty()) << log_text() << plain.messages();
    std::string slot_gsm = call("rec-gsm", gsm);
    ASSERT_FALSE(slot_gsm.empty()) << log_text() << gsm.messages();
    std::string slot_lost = call("rec-lost", lost);
    ASSERT_FALSE(slot_lost.empty()) << log_text() << lost.messages();
    // A file where the folder should be: nothing can be made below it. (The
    // start-up made the folder, for its index file.)
    ASSERT_EQ(system(("rm -rf '" + dir + "/recordings'").c_str()), 0);
    write_text_file(dir + "/recordings", "not a folder");

    bus.send_command("<sns:SetRecording>" + leg(slot_plain) +
                     "<ID>r</ID><RecordFile>kept/plain.wav</RecordFile></sns:SetRecording>");
    bus.send_command("<sns:SetRecording>" + leg(slot_gsm) +
                     "<ID>r</ID><RecordFile>kept/gsm.wav</RecordFile><RecordCompress>true</RecordCompress>"
                     "</sns:SetRecording>");
    bus.send_command("<sns:SetRecording>" + leg(slot_lost) +
                     "<ID>r</ID><RecordFile>recordings/lost.wav</RecordFile></sns:SetRecording>");
    // The test bus reads commands every 10 ms: these are taken long before
    // the audio starts.
    bus.read_for(300);
    send_tone({&plain, &gsm, &lost});
    ASSERT_FALSE(HasFatalFailure());
    // The audio held ahead goes into the files before they are closed.
    bus.read_for(300);
    for (const std::string& slot : {slot_plain, slot_gsm, slot_lost})
        bus.send_command("<sns:SetRecording>" + leg(slot) + "<ID>r</ID><RecordFile></RecordFile></sns:SetRecording>");

    EXPECT_NE(bus.wait_for("<sns:FileWritten><File>kept/plain.wav</File>", 10), "") << log_text();
    EXPECT_NE(bus.wait_for("<sns:FileWritten><File>kept/gsm.wav</File>", 10), "") << log_text();
    EXPECT_TRUE(wait_log("Could not write WAV file recordings/lost.wav", 5)) << log_text();
    bus.read_for(500);
    EXPECT_TRUE(bus.lines_with("recordings/lost.wav").empty());
    EXPECT_EQ(slurp_file(dir + "/recordings"), "not a folder");

    std::string plain_bytes = slurp_file(dir + "/kept/plain.wav");
    EXPECT_EQ(soxi("-t", "kept/plain.wav"), "wav");
    EXPECT_EQ(soxi("-r", "kept/plain.wav"), "8000");
    EXPECT_EQ(soxi("-c", "kept/plain.wav"), "1");
    EXPECT_EQ(soxi("-b", "kept/plain.wav"), "16");
    EXPECT_EQ(soxi("-e", "kept/plain.wav"), "Signed Integer PCM");
    ASSERT_GT(plain_bytes.size(), 44u);
    EXPECT_EQ(plain_bytes.substr(36, 4), "data");
    EXPECT_EQ(le32_at(plain_bytes, 4), plain_bytes.size() - 8);
    EXPECT_EQ(le32_at(plain_bytes, 40), plain_bytes.size() - 44);
    int plain_samples = atoi(soxi("-s", "kept/plain.wav").c_str());
    EXPECT_EQ((size_t)plain_samples * 2, plain_bytes.size() - 44);
    int plain_sounding = sounding_samples("kept/plain.wav");
    EXPECT_LE(plain_sounding, sent_samples + block_samples);
    EXPECT_GE(plain_sounding, sent_samples - block_samples - late_samples) << late_samples << " samples sent late";

    std::string gsm_bytes = slurp_file(dir + "/kept/gsm.wav");
    EXPECT_EQ(soxi("-e", "kept/gsm.wav"), "GSM");
    EXPECT_EQ(soxi("-r", "kept/gsm.wav"), "8000");
    EXPECT_EQ(soxi("-c", "kept/gsm.wav"), "1");
    ASSERT_GT(gsm_bytes.size(), 60u);
    EXPECT_EQ(le16_at(gsm_bytes, 20), 49u);
    EXPECT_EQ(le16_at(gsm_bytes, 32), 65u);
    EXPECT_EQ(gsm_bytes.substr(40, 4), "fact");
    EXPECT_EQ(gsm_bytes.substr(52, 4), "data");
    EXPECT_EQ(le32_at(gsm_bytes, 4), gsm_bytes.size() - 8);
    EXPECT_EQ(le32_at(gsm_bytes, 56), gsm_bytes.size() - 60);
    EXPECT_EQ((gsm_bytes.size() - 60) % 65, 0u);
    uint32_t gsm_samples = le32_at(gsm_bytes, 48);
    EXPECT_EQ(gsm_samples, (gsm_bytes.size() - 60) / 65 * block_samples);
    EXPECT_EQ(soxi("-s", "kept/gsm.wav"), std::to_string(gsm_samples));
    int gsm_sounding = sounding_samples("kept/gsm.wav");
    EXPECT_LE(gsm_sounding, sent_samples + block_samples);
    EXPECT_GE(gsm_sounding, sent_samples - block_samples - late_samples) << late_samples << " samples sent late";
}

}
