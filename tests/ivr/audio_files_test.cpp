// The prompt and tone files the build makes (<build>/audio): every prompt
// that the sources and the audio table name, the rule-built families and the
// optional prompts are there as mono 8000 Hz 16-bit PCM WAV files of
// reasonable length and level; a daemon started on them takes "en" as its
// audio and tone language.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/wav_file.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"
#include "tests/ivr/tone_bands.h"

namespace audio_files_test {

// Collects expected file names and holds the built WAV files against them. The names come from the
// tables under audio/, from loops that rebuild the rule-made ones and from text searches in the
// C++ sources, so a prompt newly named there is covered without touching the tests. read_wav turns
// a file into wav_facts and expect_prompt_file compares those with limits; names from the loops
// and the searches are only checked for presence. The last test starts a daemon and reads back the
// settings it wrote.
const std::string audio_dir = std::string(PBX_BIN_DIR) + "/../audio";
const std::string source_dir = PBX_SOURCE_DIR;

// A file that can't be opened gives an empty string, not an error, so callers notice it through
// their own size or header checks.
std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first column of a table under audio/.
std::vector<std::string> table_names(const std::string& file, int column)
{
    std::vector<std::string> out;
    std::istringstream in(read_all(source_dir + "/audio/" + file));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string field;
        // Reads and overwrites `field` until the wanted column, counted from 0, is the one left in
        // it.
        for (int i = 0; i <= column; i++)
            std::getline(fields, field, '\t');
        out.push_back(field);
    }
    return out;
}

// The names the rules of the announcements build.
std::vector<std::string> family_names()
{
    std::vector<std::string> out;
    // 0 to 23 each have their own file, so bi_20 comes from this loop and the tens below start at
    // 30.
    for (int i = 0; i <= 23; i++)
        out.push_back("bi_" + std::to_string(i));
    for (int t = 30; t <= 90; t += 10)
        out.push_back("bi_" + std::to_string(t));
    // Every day takes the suffix "th", also bi_1th, bi_2th and bi_3th; these are file names, not
    // English ordinals.
    for (int d = 1; d <= 31; d++)
        out.push_back("bi_" + std::to_string(d) + "th");
    for (const char* m : {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"})
        out.push_back(std::string("bi_") + m);
    for (int k = 0; k <= 9; k++)
        out.push_back("bi_press_" + std::to_string(k));
    for (const char* n : {"bi_press_star", "bi_press_pound", "bi_100", "bi_1000", "bi_2000", "bi_1n", "bi_1f",
                          "bi_star", "bi_pound", "bi_plus", "bi_minus", "bi_dot"})
        out.push_back(n);
    return out;
}

// Every "$a/", "$t/" and "$m/" file named in the product's sources, as
// "audio_en/<name>.wav" or "audio_moh/<name>.wav".
std::set<std::string> source_literals()
{
    std::set<std::string> out;
    // Group 1 is the folder letter, group 2 the bare name. Only names written out in full match;
    // one put together at run time does not.
    const std::regex literal(R"(\$([atm])/([A-Za-z0-9_]+)\.wav)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_dir)) {
        std::string path = entry.path().string();
        // Cutting one character more than source_dir removes the slash, so the prefixes below are
        // compared from the top of the tree.
        std::string rel = path.substr(source_dir.size() + 1);
        if (rel.rfind("tests/", 0) == 0 || rel.rfind("build", 0) == 0 || rel.rfind(".git", 0) == 0)
            continue;
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::string text = read_all(path);
        // "$a/" and "$t/" both lead to audio_en; only "$m/" leads to audio_moh. The set drops
        // names used in several places.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            out.insert(((*it)[1] == "m" ? "audio_moh/" : "audio_en/") + (*it)[2].str() + ".wav");
    }
    return out;
}

// The optional prompts that the language scan looks for.
std::vector<std::string> optional_names()
{
    std::string text = read_all(source_dir + "/settings/languages.cpp");
    // The array is read as source text, so this marker must match its declaration to the letter.
    // If it is gone, substr throws and the test fails.
    size_t from = text.find("optional_prompts[] = {");
    size_t to = text.find("};", from);
    std::vector<std::string> out;
    const std::regex quoted("\"([a-z0-9_]+)\"");
    std::string list = text.substr(from, to - from);
    for (std::sregex_iterator it(list.begin(), list.end(), quoted), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

struct wav_facts {
    bool header_ok = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    double seconds = 0;
    // Stays at -200 for a file without samples or with pure silence, far below the limit for
    // prompts.
    double rms_dbfs = -200;
};

wav_facts read_wav(const std::string& path)
{
    wav_facts f;
    std::string bytes = read_all(path);
    str text(bytes.data(), (int)bytes.size());
    // The size check keeps the fixed offsets below inside the file and the subtraction of 44 from
    // wrapping around.
    f.header_ok = check_wav_header(text) && bytes.size() >= 44;
    if (!f.header_ok)
        return f;
    f.format = wav_le16(text, 20);
    f.channels = wav_le16(text, 22);
    f.rate = (int)wav_le32(text, 24);
    f.bits = wav_le16(text, 34);
    // The plain 44-byte header: "data" right after "fmt ".
    if (bytes.compare(36, 4, "data") != 0) {
        f.header_ok = false;
        return f;
    }
    // Everything after the header counts as 16-bit samples at 8000 Hz, whatever the header says;
    // expect_prompt_file checks rate and bits separately. Six seconds are 48000 samples, a file of
    // 96044 bytes.
    size_t samples = (bytes.size() - 44) / 2;
    f.seconds = (double)samples / 8000.0;
    double sum = 0;
    for (size_t i = 0; i < samples; i++) {
        // Low byte first. Without the uint8_t casts a low byte from 0x80 up could be sign-extended
        // and overwrite the high byte.
        int16_t s = (int16_t)((uint8_t)bytes[44 + 2 * i] | ((uint8_t)bytes[45 + 2 * i] << 8));
        sum += (double)s * s;
    }
    // The logarithm of zero is kept out. A root mean square of about 328 gives 20 * log10(0.01),
    // or -40 dBFS.
    if (samples > 0 && sum > 0)
        f.rms_dbfs = 20 * std::log10(std::sqrt(sum / (double)samples) / 32768.0);
    return f;
}

// A failed ASSERT leaves only this function, so the calling loop goes on and one bad header
// doesn't hide the files after it.
void expect_prompt_file(const std::string& rel, double min_seconds, double max_seconds)
{
    wav_facts f = read_wav(audio_dir + "/" + rel);
    ASSERT_TRUE(f.header_ok) << rel;
    EXPECT_EQ(f.format, wav_format_pcm) << rel;
    EXPECT_EQ(f.channels, 1) << rel;
    EXPECT_EQ(f.rate, 8000) << rel;
    EXPECT_EQ(f.bits, 16) << rel;
    EXPECT_GE(f.seconds, min_seconds) << rel;
    EXPECT_LE(f.seconds, max_seconds) << rel;
    EXPECT_GT(f.rms_dbfs, -40.0) << rel;
}

TEST(audio_files, every_spoken_prompt_is_a_mono_8000_hz_pcm_file_of_speech)
{
    std::vector<std::string> names = table_names("en.tsv", 0);
    // With an unreadable table the loop would check nothing and pass; this stops that.
    ASSERT_GT(names.size(), 300u);
    for (const std::string& name : names)
        expect_prompt_file("audio_en/" + name + ".wav", 0.3, 8.0);
}

TEST(audio_files, families_optional_prompts_and_source_literals_are_all_there)
{
    std::vector<std::string> optional = optional_names();
    // An exact count, so it has to change together with the array in settings/languages.cpp.
    ASSERT_EQ(optional.size(), 96u);
    std::set<std::string> wanted;
    for (const std::string& n : family_names())
        wanted.insert("audio_en/" + n + ".wav");
    for (const std::string& n : optional)
        wanted.insert("audio_en/" + n + ".wav");
    std::set<std::string> literals = source_literals();
    ASSERT_FALSE(literals.empty());
    wanted.insert(literals.begin(), literals.end());
    for (const std::string& rel : wanted)
        EXPECT_TRUE(std::filesystem::is_regular_file(audio_dir + "/" + rel)) << rel;
}

TEST(audio_files, tones_and_music_are_there_with_their_lengths)
{
    std::vector<std::string> where = table_names("tones.tsv", 0);
    // Both columns are read with the same row filter, so where[i] and names[i] belong to the same
    // row.
    std::vector<std::string> names = table_names("tones.tsv", 1);
    ASSERT_EQ(where.size(), names.size());
    for (size_t i = 0; i < names.size(); i++)
        expect_prompt_file((where[i] == "m" ? "audio_moh/" : "audio_en/") + names[i] + ".wav", 0.25, 8.0);
    // Ringback: 2 s on, 4 s off, one cycle.
    EXPECT_DOUBLE_EQ(read_wav(audio_dir + "/audio_en/ringback.wav").seconds, 6.0);
    // Only presence is asked for here, no length or level.
    EXPECT_TRUE(std::filesystem::is_regular_file(audio_dir + "/audio_moh/moh.wav"));
}

// The sounds of two sines hold both, and nothing of the other sounds'.
TEST(audio_files, two_tone_sounds_hold_both_frequencies)
{
    const struct {
        const char* file;
        int first, second;
    } sounds[] = {
        {"audio_en/ringback.wav", 440, 480},
        {"audio_en/busy.wav", 480, 620},
        {"audio_moh/bi_gong1.wav", 220, 330},
        {"audio_moh/bi_gong2.wav", 196, 294},
    };
    for (const auto& sound : sounds) {
        // A frequency shared with another sound must not count as foreign: ringback has 480 in
        // common with busy, so its list is 620, 220, 330, 196 and 294.
        std::vector<int> others;
        for (const auto& other : sounds)
            for (int f : {other.first, other.second})
                if (f != sound.first && f != sound.second)
                    others.push_back(f);
        // Passed to the check and printed when it fails, to show what was measured.
        std::string powers;
        EXPECT_TRUE(holds_two_tone("'" + audio_dir + "/" + sound.file + "'", sound.first, sound.second, others,
                                   powers))
            << sound.file << "\n" << powers;
    }
}

class audio_daemon : public daemon_test {};

TEST_F(audio_daemon, daemon_on_the_files_has_english_audio_and_tones)
{
    copy_audio();
    // Neither element names a language yet, so an "en" found later was filled in by the daemon.
    write_settings("<languages_audio></languages_audio><languages_tones></languages_tones>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    // pbx.xml is read only after this log line; read earlier, it could still hold the settings
    // written above.
    ASSERT_TRUE(wait_log("Working Directory is ", 20)) << err();
    std::string settings = slurp_file(dir + "/pbx.xml");
    EXPECT_NE(settings.find("<languages_audio>en</languages_audio>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<languages_tones>en</languages_tones>"), std::string::npos) << settings;
}

}  // namespace audio_files_test
