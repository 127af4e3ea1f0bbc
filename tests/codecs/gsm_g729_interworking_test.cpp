// GSM 06.10, WAV49 and G.729A against independent coders: ffmpeg decodes what
// our encoder sends (its own GSM and G.729 decoders, not libgsm or bcg729),
// and our decoder reads the WAV49 blocks that sox writes into a WAV file, fed
// one RTP payload of 65 octets at a time. Each result is compared with the
// original signal.
#include <gtest/gtest.h>

#include <cstdio>

#include "audio_tools.h"
#include "codecs/codec_table.h"
#include "codecs/transcoder.h"

namespace gsm_g729_interworking_test {

const int max_delay = 80;
const int settle = 400;

class gsm_g729_interworking : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_codec_table(str("0 8 3 18 2 9"));
        signal = sox_test_signal(dir, 8000);
        ASSERT_FALSE(signal.empty());
        signal.resize(signal.size() / 320 * 320);
        ASSERT_TRUE(write_samples(dir.file("signal.raw"), signal));
    }

    // The signal coded by our encoder in 20 ms packets, all packets in a row.
    std::vector<uint8_t> encode_ours(int codec) const
    {
        transcoder t;
        std::vector<uint8_t> out;
        for (size_t at = 0; at + 160 <= signal.size(); at += 160) {
            str payload;
            t.encode(payload, codec, to_str(std::vector<int16_t>(signal.begin() + at, signal.begin() + at + 160)));
            std::vector<uint8_t> bytes = to_bytes(payload);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }

    // ffmpeg's decoding of a raw file of the given format, or empty.
    std::vector<int16_t> ffmpeg_decode(const std::string& format, const std::vector<uint8_t>& coded) const
    {
        std::string in = dir.file("coded." + format);
        if (!write_bytes(in, coded))
            return {};
        std::string out = dir.file(format + ".raw");
        if (run_tool(dir, "ffmpeg -y -f " + format + " -i '" + in + "' -f s16le -ar 8000 -ac 1 '" + out + "'") != 0)
            return {};
        return read_samples(out);
    }

    scratch_dir dir;
    std::vector<int16_t> signal;
};

// The bytes of the "data" chunk of a RIFF WAVE file, or empty.
std::vector<uint8_t> wave_data(const std::vector<uint8_t>& file)
{
    auto le32 = [&](size_t at) {
        return (uint32_t)file[at] | (uint32_t)file[at + 1] << 8 | (uint32_t)file[at + 2] << 16 |
               (uint32_t)file[at + 3] << 24;
    };
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF")
        return {};
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size = le32(at + 4);
        if (std::string(file.begin() + at, file.begin() + at + 4) == "data")
            return std::vector<uint8_t>(file.begin() + at + 8, file.begin() + std::min(file.size(), at + 8 + size));
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST_F(gsm_g729_interworking, ffmpeg_decodes_our_gsm_and_g729a)
{
    struct row {
        const char* name;
        int codec;
        const char* ffmpeg_format;
        size_t octets_per_packet;   // of 20 ms
        double min_snr;     // dB; a wrong bit order or framing gives about 0
    };
    const row rows[] = {
        {"GSM", codec_gsm, "gsm", 33, 8.0},
        {"G.729A", codec_g729, "g729", 20, 5.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> ours = encode_ours(r.codec);
        ASSERT_EQ(ours.size(), signal.size() / 160 * r.octets_per_packet);
        std::vector<int16_t> decoded = ffmpeg_decode(r.ffmpeg_format, ours);
        ASSERT_GE(decoded.size(), signal.size() - 160);
        double snr = snr_db(signal, decoded, max_delay, settle);
        std::printf("%s: ours decoded by ffmpeg, SNR %.1f dB\n", r.name, snr);
        EXPECT_GT(snr, r.min_snr);
    }
}

TEST_F(gsm_g729_interworking, we_decode_wav49_written_by_sox)
{
    std::string wav = dir.file("sox.wav");
    ASSERT_EQ(run_tool(dir, "sox -D -t raw -r 8000 -e signed-integer -b 16 -c 1 '" + dir.file("signal.raw") +
                                "' -e gsm-full-rate '" + wav + "'"),
              0);
    std::vector<uint8_t> blocks = wave_data(read_bytes(wav));
    ASSERT_EQ(blocks.size(), signal.size() / 320 * 65);

    transcoder t;
    std::vector<int16_t> ours;
    for (size_t at = 0; at + 65 <= blocks.size(); at += 65) {
        str samples;
        t.decode(samples, codec_gsm, to_str(std::vector<uint8_t>(blocks.begin() + at, blocks.begin() + at + 65)),
                 true);
        std::vector<int16_t> got = to_samples(samples);
        ASSERT_EQ(got.size(), 320u);
        ours.insert(ours.end(), got.begin(), got.end());
    }
    // ffmpeg's own reading of the same file: ours must be as good.
    ASSERT_EQ(run_tool(dir, "ffmpeg -y -i '" + wav + "' -f s16le -ar 8000 -ac 1 '" + dir.file("wav49.raw") + "'"), 0);
    double theirs = snr_db(signal, read_samples(dir.file("wav49.raw")), max_delay, settle);
    double snr = snr_db(signal, ours, max_delay, settle);
    std::printf("WAV49 from sox: SNR ours %.1f dB, ffmpeg %.1f dB\n", snr, theirs);
    EXPECT_GT(snr, 8.0);
    EXPECT_GT(snr, theirs - 1.0);
}

} // namespace
