// G.711 mu-law and A-law against sox, which implements the same standard
// independently: every code word decodes to sox's value and codes back.
#include <gtest/gtest.h>

#include "audio_tools.h"
#include "codecs/g711.h"

namespace {

// Compares the G.711 functions with sox in both directions, then checks chosen values and the
// order of the codes. Each law pairs a decoder and an encoder with the sox file type of the same
// coding, so one loop body tests both laws. The second test makes its input with our own decoder,
// so its results mean most when the first test passes. The last two tests run without sox.
struct law {
    const char* name;
    const char* sox_type;
    int16_t (*decode)(uint8_t);
    uint8_t (*encode)(int16_t);
};

const law laws[] = {
    {"mu-law", "ul", g711_ulaw_decode, g711_ulaw_encode},
    {"A-law", "al", g711_alaw_decode, g711_alaw_encode},
};

TEST(g711, every_code_decodes_as_sox_does)
{
    scratch_dir dir;
    std::vector<uint8_t> codes(256);
    for (int c = 0; c < 256; c++)
        codes[c] = (uint8_t)c;
    // The file holds each byte value once, in order, so sample c of the sox output is the decoding
    // of code c.
    ASSERT_TRUE(write_bytes(dir.file("codes"), codes));
    for (const law& l : laws) {
        SCOPED_TRACE(l.name);
        std::string out = dir.file(std::string(l.sox_type) + ".raw");
        ASSERT_EQ(run_tool(dir, std::string("sox -D -t ") + l.sox_type + " -r 8000 -c 1 '" +
                                    dir.file("codes") + "' -t raw -e signed-integer -b 16 '" + out + "'"),
                  0);
        std::vector<int16_t> expected = read_samples(out);
        // A missing or short output must stop the test here, since the loop below reads 256
        // entries.
        ASSERT_EQ(expected.size(), 256u);
        for (int c = 0; c < 256; c++)
            EXPECT_EQ(l.decode((uint8_t)c), expected[c]) << "code " << c;
    }
}

TEST(g711, decoded_values_code_back_as_sox_codes_them)
{
    scratch_dir dir;
    for (const law& l : laws) {
        SCOPED_TRACE(l.name);
        std::vector<int16_t> values(256);
        for (int c = 0; c < 256; c++)
            values[c] = l.decode((uint8_t)c);
        ASSERT_TRUE(write_samples(dir.file("values.raw"), values));
        std::string out = dir.file(std::string("back.") + l.sox_type);
        ASSERT_EQ(run_tool(dir, std::string("sox -D -t raw -e signed-integer -b 16 -r 8000 -c 1 '") +
                                    dir.file("values.raw") + "' -t " + l.sox_type + " '" + out + "'"),
                  0);
        std::vector<uint8_t> sox_codes = read_bytes(out);
        ASSERT_EQ(sox_codes.size(), 256u);
        for (int c = 0; c < 256; c++) {
            uint8_t ours = l.encode(values[c]);
            // mu-law has two zeros (0xFF and 0x7F); both decode to 0, which codes as +0.
            uint8_t expected = (l.decode == g711_ulaw_decode && c == 0x7F) ? 0xFF : (uint8_t)c;
            // Both encoders are held to the same expected code, so a failure shows which side
            // differs. A-law needs no exception, as its smallest values are 8 and -8, with codes
            // of their own.
            EXPECT_EQ(ours, expected) << "code " << c;
            EXPECT_EQ(sox_codes[c], expected) << "sox, code " << c;
        }
    }
}

TEST(g711, values_of_note)
{
    // A code stands for a range of samples, so 1000 becomes 0xCE and comes back as 988. Near zero
    // the mu-law steps are 8 apart: -3 goes to 0, while -4, halfway to -8, goes to the larger
    // magnitude. The extremes matter because -32768 has no positive counterpart in 16 bits.
    struct {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"mu-law of 1000", g711_ulaw_encode(1000), 0xCE},
        {"0xCE decodes (standard sign and bias)", g711_ulaw_decode(0xCE), 988},
        {"mu-law of -1000", g711_ulaw_encode(-1000), 0x4E},
        {"mu-law of 0", g711_ulaw_encode(0), 0xFF},
        {"mu-law of -3 (rounds to 0)", g711_ulaw_encode(-3), 0xFF},
        {"mu-law of -4", g711_ulaw_encode(-4), 0x7E},
        {"mu-law of 32767 (clipped)", g711_ulaw_encode(32767), 0x80},
        {"mu-law of -32768 (clipped)", g711_ulaw_encode(-32768), 0x00},
        {"0x80 decodes", g711_ulaw_decode(0x80), 32124},
        {"0x00 decodes", g711_ulaw_decode(0x00), -32124},
        {"A-law of 0", g711_alaw_encode(0), 0xD5},
        {"A-law of -8", g711_alaw_encode(-8), 0x55},
        {"A-law of 32767", g711_alaw_encode(32767), 0xAA},
        {"A-law of -32768", g711_alaw_encode(-32768), 0x2A},
        {"0xD5 decodes", g711_alaw_decode(0xD5), 8},
        {"0xAA decodes", g711_alaw_decode(0xAA), 32256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Coding is monotonic: a larger sample never gets a code word of a smaller value.
TEST(g711, coding_is_monotonic_over_all_samples)
{
    for (const law& l : laws) {
        SCOPED_TRACE(l.name);
        // Lies below every 16-bit value, so the first sample always passes.
        int previous = -40000;
        // The counter is an int because an int16_t could never exceed 32767 and the loop would not
        // end.
        for (int s = -32768; s <= 32767; s++) {
            int value = l.decode(l.encode((int16_t)s));
            // Equal values are allowed, since neighbouring samples share a code. The first failure
            // ends the test instead of printing thousands.
            ASSERT_GE(value, previous) << "sample " << s;
            previous = value;
        }
    }
}

} // namespace
