// Audio, tone and web languages: the extension, then its domain, then the
// setting, then "en".
#include <gtest/gtest.h>

#include "accounts/languages.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "settings/settings.h"

namespace languages_test {

// Follows the language lookups down their levels by writing the cells of extension 1 and domain 1
// and the three settings directly. SetUp empties the settings after the tables are loaded, so an
// "en" in a result can only be the last fallback. The settings are shared with other tests, so
// TearDown gives the web language a value again.
class languages : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        load();
        for (int id : {setting_language_audio, setting_language_tones, setting_language_web})
            set_setting_raw(id, str());
    }
    void TearDown() override
    {
        set_setting_raw(setting_language_web, "en");
        accounts_test::TearDown();
    }
};

TEST_F(languages, all_empty_is_english)
{
    EXPECT_EQ(text_of(get_account_audio_language(1, 1)), "en");
    EXPECT_EQ(text_of(get_domain_audio_language(1)), "en");
    EXPECT_EQ(text_of(get_domain_audio_language_of_account(1)), "en");
    EXPECT_EQ(text_of(get_domain_tone_language(1)), "en");
    EXPECT_EQ(text_of(get_account_web_language(1)), "en");
    EXPECT_EQ(text_of(get_domain_web_language(1)), "en");
    EXPECT_EQ(text_of(get_system_web_language()), "en");
}

TEST_F(languages, each_level_passes_to_the_next)
{
    struct case_t {
        const char* extension;
        const char* domain;
        const char* setting;
        const char* expected;
    };
    // Each row empties one more level from the left, and the three languages differ, so the answer
    // shows which level gave it.
    const case_t cases[] = {
        {"de", "fr", "es", "de"}, {"", "fr", "es", "fr"}, {"", "", "es", "es"}, {"", "", "", "en"},
    };
    for (const case_t& c : cases) {
        extensions.set(1, column::lang_web, c.extension, false, false);
        extensions.set(1, column::lang_audio, c.extension, false, false);
        domains.set(1, column::lang_web, c.domain, false, false);
        domains.set(1, column::lang_audio, c.domain, false, false);
        domains.set(1, column::lang_tones, c.domain, false, false);
        set_setting_raw(setting_language_web, c.setting);
        set_setting_raw(setting_language_audio, c.setting);
        set_setting_raw(setting_language_tones, c.setting);
        EXPECT_EQ(text_of(get_account_web_language(1)), c.expected) << c.extension << c.domain << c.setting;
        EXPECT_EQ(text_of(get_account_audio_language(1, 1)), c.expected);
        // The expected value for lookups that skip the extension. In the first row this is "fr",
        // although the extension says "de". Testing the first character treats an empty text as
        // not set.
        std::string domain_level = *c.domain ? c.domain : (*c.setting ? c.setting : "en");
        EXPECT_EQ(text_of(get_domain_audio_language_of_account(1)), domain_level) << "the extension is not asked";
        EXPECT_EQ(text_of(get_domain_tone_language(1)), domain_level);
        // Domain 3 gets no language in this test, so the second row gives "es" from the setting
        // here and not the "fr" of domain 1.
        EXPECT_EQ(text_of(get_account_audio_language(1, 3)), *c.extension ? c.extension : (*c.setting ? c.setting : "en"))
            << "the domain the caller passes";
    }
}

}  // namespace languages_test
