// The pieces of an auto attendant's menu prompts (pauses, one option, the
// welcome recording by service flags) and its recordings in recordings/:
// file names, deleting, reading and the two page variables.
#include <sys/stat.h>

#include <fstream>

#include "ivr/attendant_recordings.h"
#include "db/column_names.h"
#include "ivr/prompt_pieces.h"
#include "ivr_fixture.h"

namespace prompt_pieces_and_recordings_test {

class prompt_pieces : public ivr_test {
protected:
    // Writes to attendants row 4, the row these tests pass as the second argument to the functions
    // under test.
    static void att(const char* column, const char* value) { attendants.set(4, column, value, false, false); }
};

TEST_F(prompt_pieces, gaps_become_pauses)
{
    // From 1 to 5 each step adds 10, made of as many space20 as fit and then a space10: 5 gives 20
    // + 20 + 10. An empty gap and the out-of-range 7 both give space20, while "x" counts as 0 and
    // gives space5.
    const std::pair<const char*, const char*> cases[] = {
        {"", "space20"}, {"0", "space5"}, {"1", "space10"}, {"2", "space20"}, {"3", "space20 space10"},
        {"4", "space20 space20"}, {"5", "space20 space20 space10"}, {"7", "space20"}, {"x", "space5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(get_gap_prompt(c.first)), c.second) << "gap " << c.first;
}

TEST_F(prompt_pieces, an_option_is_its_pause_word_and_keys)
{
    // Digits are spoken one file each and "#" gets none, so "12#" ends with the files for 1 and 2.
    // With no gap set yet, the pause is space20.
    att(column::input_4, "12#");
    att(column::prompt_4, "sales");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_4, column::input_4, column::gap_4)),
              " space20 $a/sales.wav $a/bi_1.wav $a/bi_2.wav");
    att(column::gap_4, "0");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_4, column::input_4, column::gap_4)),
              " space5 $a/sales.wav $a/bi_1.wav $a/bi_2.wav");
    // Without a digit there is no key to announce, so the whole option vanishes, pause and word
    // included. An empty prompt below has the same effect.
    att(column::input_4, "#");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_4, column::input_4, column::gap_4)), "");
    att(column::input_4, "3");
    att(column::prompt_4, "");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_4, column::input_4, column::gap_4)), "");
}

TEST_F(prompt_pieces, the_language_option_speaks_the_other_language)
{
    // The prompt value "lang" selects the language option, which needs exactly one key. "12"
    // therefore gives nothing, although a second language is set.
    att(column::prompt_1, "lang");
    att(column::input_1, "12");
    att(column::second_lang, "de");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_1, column::input_1, column::gap_1)), "");
    att(column::input_1, "9");
    att(column::second_lang, "");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_1, column::input_1, column::gap_1)), "");
    att(column::second_lang, "de");
    // The lines below address this row as 1, so the test stops here if new_row gives another
    // number.
    ASSERT_EQ(cobjs.new_row(false), 1);
    cobjs.set(1, column::lang, "en", false, false);
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_1, column::input_1, column::gap_1)),
              " audio_de/bi_for_language.wav audio_de/bi_press_9.wav");
    // The offer follows the language in the cobjs row: with "en" it is audio_de, and with "de" it
    // turns to audio_en.
    cobjs.set(1, column::lang, "de", false, false);
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_1, column::input_1, column::gap_1)),
              " audio_en/bi_for_language.wav audio_en/bi_press_9.wav");
    // With no first language to switch to, the second is offered even though the row's language is
    // already "de".
    att(column::first_lang, "");
    EXPECT_EQ(text_of(get_option_prompt(1, 4, column::prompt_1, column::input_1, column::gap_1)),
              " audio_de/bi_for_language.wav audio_de/bi_press_9.wav");
}

TEST_F(prompt_pieces, a_welcome_file_applies_by_its_service_flag)
{
    str file;
    EXPECT_FALSE(get_welcome_file(1, 4, column::wf1, column::wc1, file));   // no file
    att(column::wf1, "recordings/att1_16.wav");
    EXPECT_FALSE(get_welcome_file(1, 4, column::wf1, column::wc1, file));   // no condition
    // An empty condition column name means no condition at all, unlike the named but empty wc1
    // column above, which rejects the file.
    EXPECT_TRUE(get_welcome_file(1, 4, column::wf1, str(), file));
    EXPECT_EQ(text_of(file), "recordings/att1_16.wav");
    att(column::wc1, "night");
    EXPECT_FALSE(get_welcome_file(1, 4, column::wf1, column::wc1, file));   // flag off
    srvflags.set(1, column::state, "true", false, false);
    // Cleared so that the next check cannot pass on the path left by the earlier call.
    file = str();
    EXPECT_TRUE(get_welcome_file(1, 4, column::wf1, column::wc1, file));
    EXPECT_EQ(text_of(file), "recordings/att1_16.wav");
    EXPECT_FALSE(get_welcome_file(2, 4, column::wf1, column::wc1, file));   // the flag is of another domain
    // An account that is not a service flag, even with a srvflags row of its id.
    att(column::wc1, "123");
    EXPECT_FALSE(get_welcome_file(1, 4, column::wf1, column::wc1, file));
}

class attendant_recordings : public ivr_test {
protected:
    static void put(const std::string& path, const std::string& content)
    {
        // The result is ignored because the folder may already exist from an earlier put.
        mkdir("recordings", 0700);
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the caller goes on.
        std::ofstream(path, std::ios::binary) << content;
    }
    static bool exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
};

TEST_F(attendant_recordings, columns_name_their_files)
{
    // The digits after "wf" are kept as written, so wf3 and wf03 name different files. Anything
    // but digits there gives an empty name, which keeps a text like "../x" out of the path.
    const std::pair<const char*, const char*> cases[] = {
        {"wavfile", "recordings/att17.wav"}, {"wf3", "recordings/att3_17.wav"}, {"wf03", "recordings/att03_17.wav"},
        {"wfx", ""}, {"welcome", ""}, {"wf", ""}, {"wf../x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(attendant_column_file(17, c.first)), c.second) << c.first;
}

TEST_F(attendant_recordings, deleting_removes_the_file_and_empties_the_column)
{
    put("recordings/att2_16.wav", "RIFF");
    attendants.set(4, column::wf2, "recordings/att2_16.wav", true, false);
    // The account's users row leads to the attendants row: account 16 has id 4, so row 4 loses its
    // wf2 value.
    delete_attendant_recording(16, column::wf2);
    EXPECT_FALSE(exists("recordings/att2_16.wav"));
    EXPECT_EQ(cell(attendants, 4, "wf2"), "");
    // A missing file is logged and the column still emptied.
    attendants.set(4, column::wf3, "recordings/att3_16.wav", true, false);
    delete_attendant_recording(16, column::wf3);
    EXPECT_EQ(count_lines("Cannot remove file recordings/att3_16.wav"), 1);
    EXPECT_EQ(cell(attendants, 4, "wf3"), "");
    // No attendants row (users id 0): the file goes, no row is written.
    users.set(16, column::id, "0", false, false);
    put("recordings/att2_16.wav", "RIFF");
    // Taken before the call, so that a row added anywhere in the table shows up, not only one at
    // 0.
    int rows = attendants.row_count();
    delete_attendant_recording(16, column::wf2);
    EXPECT_FALSE(exists("recordings/att2_16.wav"));
    EXPECT_EQ(attendants.row_count(), rows);
    EXPECT_FALSE(attendants.has_row(0));
    // A column that names no file touches nothing.
    put("recordings/att16.wav", "RIFF");
    // "welcome" maps to an empty file name, so the account's own att16.wav has to survive.
    delete_attendant_recording(16, "welcome");
    EXPECT_TRUE(exists("recordings/att16.wav"));
}

TEST_F(attendant_recordings, reading_and_page_variables_need_content)
{
    EXPECT_EQ(text_of(read_attendant_recording(16, "wavfile")), "");
    EXPECT_EQ(text_of(emit_attendant_wav_link(16, "wavfile", "att.htm")), "");
    // An empty file counts as no recording: both page variables stay empty, just as when the file
    // is missing.
    put("recordings/att16.wav", "");
    EXPECT_EQ(text_of(emit_attendant_wav_link(16, "wavfile", "att.htm")), "");
    EXPECT_EQ(text_of(emit_attendant_wav_file(16, "wavfile")), "");
    put("recordings/att16.wav", "RIFFdata");
    EXPECT_EQ(text_of(read_attendant_recording(16, "wavfile")), "RIFFdata");
    EXPECT_EQ(text_of(emit_attendant_wav_file(16, "wavfile")), "recordings/att16.wav");
    // The link has two parts: one plays the recording, the other returns to the page named in the
    // third argument with deletewav=true, after a confirmation.
    EXPECT_EQ(text_of(emit_attendant_wav_link(16, "wavfile", "att.htm")),
              "<a href=\"playback.wav?file=wavfile\" target=\"_blank\"><img src=\"img/speaker.gif\"/></a>"
              "<a href=\"att.htm?deletewav=true&file=wavfile\" onclick=\"return confirm_delete();\">"
              "<img src=\"img/delete.gif\" /></a>");
    // A page name from the request cannot leave its attribute.
    std::string link = text_of(emit_attendant_wav_link(16, "wavfile", "x\"><b>"));
    // The quote and angle brackets come out percent-encoded as %22, %3E and %3C, so the href
    // attribute does not end early.
    EXPECT_NE(link.find("href=\"x%22%3E%3Cb%3E?deletewav=true"), std::string::npos) << link;
    // Catches a raw copy of the page name anywhere else in the link, which the check above would
    // not notice.
    EXPECT_EQ(link.find("<b>"), std::string::npos) << link;
}

}  // namespace prompt_pieces_and_recordings_test
