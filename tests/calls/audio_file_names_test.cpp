// Prompt names become audio file paths in the call's languages, with the
// settings and then "en" behind an unknown leg.
#include <gtest/gtest.h>

#include "calls/audio_files.h"
#include "calls/command_builders.h"
#include "calls_fixture.h"
#include "db/column_names.h"
#include "db/schema.h"

namespace audio_file_names_test {

struct name_case {
    const char* label;
    const char* call_id;
    const char* files;
    const char* expanded;
};

// Leg 11: call in fr. Leg 22: call without a language in a domain whose
// audio is es and tones de. Leg 33: in a domain without languages.
// Settings: audio it, tones nl.
const name_case cases[] = {
    {"empty list", "11", "", ""},
    {"a lone $ stays", "11", "$", "$"},
    {"an unknown prefix stays", "11", "$x/y", "$x/y"},
    {"$a alone", "11", "$a", "audio_fr"},
    {"extra blanks before, between and after", "11", "  $a/hi.wav   $m/ding.wav  space10  ",
     "audio_fr/hi.wav audio_moh/ding.wav space10"},
    {"$a/ from the domain's lang_audio", "22", "$a/x.wav", "audio_es/x.wav"},
    {"$t/ from the domain's lang_tones", "22", "$t/ringback.wav", "audio_de/ringback.wav"},
    {"$t/ in a call of fr uses the tones, not the audio", "11", "$t/busy.wav", "audio_de/busy.wav"},
    {"a domain without languages falls back to the settings", "33", "$a/x $t/y", "audio_it/x audio_nl/y"},
    {"an unknown Call-ID falls back to the settings", "99", "$a/x $t/y", "audio_it/x audio_nl/y"},
    {"a line end cuts the word", "11", "a.wav\r\nb.wav c.wav", "a.wav c.wav"},
};

class audio_file_names : public calls_test {
protected:
    void SetUp() override
    {
        calls_test::SetUp();
        domains.set(1, column::lang_audio, "es", false, false);
        domains.set(1, column::lang_tones, "de", false, false);
        domains.set(2, column::name, "bare.example", false, false);
        int fr = add_call("fr", "1");
        int plain = add_call("", "1");
        int bare = add_call("", "2");
        add_leg("11", fr);
        add_leg("22", plain);
        add_leg("33", bare);
        set_setting_raw(setting_language_audio, str("it"));
        set_setting_raw(setting_language_tones, str("nl"));
    }

    static int add_call(const char* lang, const char* domain)
    {
        int id = cobjs.new_row(false);
        cobjs.set(id, column::lang, lang, false, false);
        cobjs.set(id, column::domain, domain, false, false);
        return id;
    }

    static void add_leg(const char* bus_name, int call)
    {
        int id = legs.new_row(false);
        legs.set(id, column::id, bus_name, false, false);
        legs.set(id, column::ref, str(call, 0), false, false);
    }
};

TEST_F(audio_file_names, table_of_lists)
{
    for (const name_case& c : cases)
        EXPECT_EQ(text_of(resolve_audio_file(c.call_id, c.files)), c.expanded) << c.label;
}

TEST_F(audio_file_names, unknown_call_without_settings_is_english)
{
    set_setting_raw(setting_language_audio, str());
    set_setting_raw(setting_language_tones, str());
    EXPECT_EQ(text_of(resolve_audio_file("99", "$a/x $t/y $m/z")), "audio_en/x audio_en/y audio_moh/z");
}

TEST_F(audio_file_names, moh_sources_follow_the_call_language)
{
    cobjs.set(1, column::lang, "de", false, false);
    sns_set_moh_file("11", "file:$a/hold.wav", 65536, 4);
    EXPECT_NE(take_body().find("<MOHFile>audio_de/hold.wav</MOHFile>"), std::string::npos);
    sns_set_moh_file("11", "file:jazz.wav", 65536, 4);
    EXPECT_NE(take_body().find("<MOHFile>audio_moh/jazz.wav</MOHFile>"), std::string::npos);
}

// Only a "file:" source names a file of the music directory: the bare
// built-in name a domain gets without a music row of its own or a shared
// one, streams and the empty source go as they are.
TEST_F(audio_file_names, sources_other_than_file_go_unchanged)
{
    sns_set_moh_file("11", "moh.wav", 65536, 4);
    EXPECT_NE(take_body().find("<MOHFile>moh.wav</MOHFile>"), std::string::npos);
    sns_set_moh_file("11", "rtp:40000", 65536, 4);
    EXPECT_NE(take_body().find("<MOHFile>rtp:40000</MOHFile>"), std::string::npos);
    sns_set_moh_file("11", "wavein", 65536, 4);
    EXPECT_NE(take_body().find("<MOHFile>wavein</MOHFile>"), std::string::npos);
    sns_set_moh_file("11", "", 0, -512);
    EXPECT_NE(take_body().find("<MOHFile></MOHFile>"), std::string::npos);
}

TEST_F(audio_file_names, played_files_are_logged_once_expanded)
{
    set_log_category(2, true);
    sns_set_dialog_state(0, "11", "$a/welcome.wav", false, false, false, "", false, 200, "Ok", "", false);
    EXPECT_EQ(count_lines_containing("Play audio_fr/welcome.wav"), 1);
    sns_set_dialog_state(0, "11", "", false, false, false, "", false, 200, "Ok", "", false);
    EXPECT_EQ(count_lines_containing("Play "), 1) << "an empty list is not logged";
    take_queued();
}

}  // namespace audio_file_names_test
