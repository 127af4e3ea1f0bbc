// The audio language scan on a fixture tree in a temporary working directory,
// the optional prompts it notes, and the music-on-hold source text.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "../runtime/test_dir.h"
#include "settings/languages.h"
#include "settings/settings.h"

namespace {

// Builds small trees of audio directories in the working directory, loads the settings and checks
// what the scan made of them: the languages in settings 181 and 182, and the prompts that
// audio_prompt_exists then reports. The scan runs inside load_settings, so a test has to create
// its directories and files before that call. Prompts can also be noted one at a time through
// note_prompt_file, without a load. The last test stands apart and only checks how a music-on-hold
// string is put together.
class audio_languages : public temp_dir_test {
protected:
    static void dir(const char* path)
    {
        ASSERT_EQ(mkdir(path, 0700), 0);
    }
    // Reads fields until the first empty one and sorts them, so a check does not depend on the
    // order in which the scan met the directories: "fr de" and "de fr" both give de, fr.
    static std::vector<std::string> words(const str& list)
    {
        std::vector<std::string> out;
        for (int i = 0;; i++) {
            str w = list.field(i, ' ');
            if (w.empty())
                break;
            out.push_back(text(w));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(audio_languages, scan_finds_tone_and_prompt_languages)
{
    dir("audio_de");
    put("audio_de/ringback.wav", "RIFF");
    dir("audio_fr");
    put("audio_fr/ringback.wav", "RIFF");
    put("audio_fr/bi_1.wav", "RIFF");
    put("audio_fr/aa_sales.wav", "RIFF");
    put("audio_fr/mb_saved2.wav", "");
    put("audio_fr/custom.wav", "RIFF");
    // Has the same two files as a real language, yet moh must appear in neither list.
    dir("audio_moh");
    put("audio_moh/ringback.wav", "RIFF");
    put("audio_moh/bi_1.wav", "RIFF");
    put("audio_it", "a file, not a directory");
    dir("audio_es");
    // An empty ringback.wav does not make es a language; the file needs content.
    put("audio_es/ringback.wav", "");
    dir("sounds_nl");
    put("sounds_nl/ringback.wav", "RIFF");

    ASSERT_TRUE(load_settings());
    EXPECT_EQ(words(get_setting(181)), (std::vector<std::string>{"de", "fr"}));
    // Only fr qualifies here: de has the ringback tone but no prompt files.
    EXPECT_EQ(text(get_setting(182)), "fr");

    struct case_t {
        const char* prompt;
        const char* language;
        bool exists;
    };
    const case_t cases[] = {
        {"aa_sales", "fr", true},
        {"$a/aa_sales.wav", "fr", true},
        {"aa_sales", "de", false},
        {"mb_saved2", "fr", false},       // zero-length file
        {"$a/mb_saved2.wav", "fr", false},
        {"custom", "fr", false},           // not on the list of optional prompts
        {"aa_support", "fr", false},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(audio_prompt_exists(c.prompt, c.language), c.exists) << c.prompt << " " << c.language;
}

TEST_F(audio_languages, without_language_directories_the_loaded_values_stay)
{
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(181)), "en");
    EXPECT_EQ(text(get_setting(182)), "en");
    // Neither audio_en nor audio_de exists, so "en de" from the file must come through the scan
    // unchanged.
    put("pbx.xml", "<pbx-config><languages_audio>en de</languages_audio></pbx-config>");
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(182)), "en de");
}

TEST_F(audio_languages, prompts_found_once_stay_available)
{
    dir("audio_en");
    put("audio_en/bi_1.wav", "RIFF");
    put("audio_en/mb_to_move2.wav", "RIFF");
    ASSERT_TRUE(load_settings());
    EXPECT_TRUE(audio_prompt_exists("$a/mb_to_move2.wav", "en"));
    // The reload finds the file gone, but a prompt noted by the earlier load is not forgotten.
    ASSERT_EQ(unlink("audio_en/mb_to_move2.wav"), 0);
    ASSERT_TRUE(load_settings());
    EXPECT_TRUE(audio_prompt_exists("mb_to_move2", "en"));
}

TEST_F(audio_languages, note_prompt_file_needs_content)
{
    dir("audio_xx");
    // One byte is enough: the size counts here, not a valid RIFF header.
    put("audio_xx/aa_bar.wav", "R");
    put("audio_xx/aa_bus.wav", "");
    note_prompt_file("aa_bar", "xx");
    note_prompt_file("aa_bus", "xx");
    EXPECT_TRUE(audio_prompt_exists("aa_bar", "xx"));
    EXPECT_FALSE(audio_prompt_exists("aa_bus", "xx"));
}

TEST_F(audio_languages, moh_string)
{
    struct case_t {
        const char* kind;
        const char* parameter;
        const char* result;
    };
    // wavein drops its parameter, file loses the blanks and line end around the name, and an empty
    // parameter leaves out the colon as well.
    const case_t cases[] = {
        {"wavein", "ignored", "wavein"},
        {"file", " music.wav \t\r\n", "file:music.wav"},
        {"file", "", "file"},
        {"url", "http://x/y", "url:http://x/y"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(text(make_moh_string(c.kind, c.parameter)), c.result) << c.kind;
}

} // namespace
