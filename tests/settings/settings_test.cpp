// The settings store: reads and writes by number, side effects, key lookups,
// the computed codec preference and the masked change log.
#include "../runtime/test_dir.h"
#include "settings/settings_hooks.h"
#include "settings/settings.h"

namespace {

using settings_store = temp_dir_test;

// Exercises the store in memory: a value goes in through set_setting, which also runs side effects
// such as log level, log categories and hooks, or through set_setting_raw, which only stores it.
// Tests use the raw form to prepare a state without disturbing what they measure. Log level,
// categories, limit and hooks are global, so tests set the ones they depend on before checking
// them. Each test loads first, to start from known defaults.
int codec_updates = 0;
std::vector<std::string> syslog_servers;

void count_codec_update()
{
    codec_updates++;
}

void record_syslog(const str& server)
{
    str s = server;
    syslog_servers.emplace_back(s.data(), (size_t)s.length());
}

TEST_F(settings_store, ids_outside_the_range_read_empty_and_are_ignored)
{
    ASSERT_TRUE(load_settings());
    EXPECT_TRUE(get_setting(-1).empty());
    EXPECT_TRUE(get_setting(setting_count).empty());
    // True although nothing is stored: with no save asked for, an unknown number is not reported
    // as a failure.
    EXPECT_TRUE(set_setting(setting_count, "x", false));
    set_setting_raw(-1, "x");
    EXPECT_TRUE(get_setting_name(300).empty());
}

TEST_F(settings_store, reads_in_place_answer_as_the_copy_would)
{
    ASSERT_TRUE(load_settings());
    set_setting_raw(0, "7");
    set_setting_raw(1, "True");
    set_setting_raw(2, "");
    set_setting_raw(3, "12abc");
    struct case_t {
        int id;
        const char* compared;
    };
    // Ids outside the range and the computed codec list (141) included.
    const case_t cases[] = {{0, "7"},  {0, "8"},    {1, "true"}, {1, "True"}, {2, ""},     {2, "x"},
                            {3, "12"}, {-1, ""},    {-1, "x"},   {setting_count, ""}, {141, "x"},  {141, ""}};
    for (const case_t& c : cases) {
        str value = get_setting(c.id);
        EXPECT_EQ(setting_equals(c.id, c.compared), value == c.compared) << c.id << " " << c.compared;
        EXPECT_EQ(setting_equals_nocase(c.id, c.compared), value.equals_nocase(c.compared))
            << c.id << " " << c.compared;
        EXPECT_EQ(get_setting_int(c.id), value.to_int()) << c.id;
    }
    EXPECT_TRUE(setting_equals(0, "7"));
    EXPECT_TRUE(setting_equals_nocase(1, "TRUE"));
    EXPECT_FALSE(setting_equals(1, "true"));
    // Conversion stops at the first character that is not a digit, so 12abc reads as 12.
    EXPECT_EQ(get_setting_int(3), 12);
    EXPECT_FALSE(get_setting(141).empty()) << "the computed codec list is not the stored value";
    EXPECT_TRUE(setting_equals(141, get_setting(141)));
}

TEST_F(settings_store, find_setting_id_cases)
{
    ASSERT_TRUE(load_settings());
    struct case_t {
        const char* key;
        int id;
    };
    // An empty key finds 23, the lowest number without a name. A trailing blank is not trimmed,
    // and a part of a key is no match.
    const case_t cases[] = {
        {"log_level", 0}, {"LOG_LEVEL", 0}, {"Log_Filename", 1}, {"", 23}, {"no_such_key", setting_unknown},
        {"log_level ", setting_unknown}, {"tls", setting_unknown},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(find_setting_id(c.key), c.id) << c.key;
}

TEST_F(settings_store, set_stores_and_raw_skips_side_effects)
{
    ASSERT_TRUE(load_settings());
    set_log_level(5);
    EXPECT_TRUE(set_setting(0, "7", false));
    EXPECT_EQ(text(get_setting(0)), "7");
    EXPECT_EQ(get_log_level(), 7);
    set_setting_raw(0, "2");
    EXPECT_EQ(text(get_setting(0)), "2");
    // Still 7 from the set above: the raw write of 2 changed the stored value, not the level in
    // force.
    EXPECT_EQ(get_log_level(), 7);
}

TEST_F(settings_store, log_category_switches)
{
    ASSERT_TRUE(load_settings());
    set_log_level(9);
    struct case_t {
        int id;
        const char* value;
        std::vector<int> off;       // categories off afterwards
    };
    // Only the exact lower-case word false switches categories off; False, no and an empty value
    // leave them on. Setting 16 governs two categories, 5 and 11.
    const case_t cases[] = {
        {16, "false", {5, 11}},
        {16, "False", {}},
        {12, "false", {1}},
        {12, "no", {}},
        {19, "false", {14}},
        {25, "false", {13}},
        {11, "false", {0}},
        {11, "", {}},
    };
    for (const case_t& c : cases) {
        for (int k = 0; k < 15; k++)
            set_log_category(k, true);
        // Stores true beforehand, so that each case is a real change; setting an equal value would
        // run no side effect.
        for (int id = 11; id <= 25; id++)
            set_setting_raw(id, "true");
        set_setting(c.id, c.value, false);
        for (int k = 0; k < 15; k++) {
            bool off = std::find(c.off.begin(), c.off.end(), k) != c.off.end();
            EXPECT_EQ(log_enabled(k, 0), !off) << c.id << "=" << c.value << " category " << k;
        }
    }
}

TEST_F(settings_store, loading_a_configuration_switches_only_category_5_for_web)
{
    ASSERT_TRUE(load_settings());
    set_setting_raw(16, "false");
    // Starts with all categories off, so those on afterwards were switched on by
    // apply_log_settings. Category 11 comes on here although setting 16 is false, while a
    // set_setting of 16 would turn it off.
    for (int k = 0; k < 15; k++)
        set_log_category(k, false);
    apply_log_settings();
    EXPECT_FALSE(log_enabled(5, 0));
    EXPECT_TRUE(log_enabled(11, 0));
    EXPECT_TRUE(log_enabled(0, 0));
    EXPECT_TRUE(log_enabled(14, 0));
}

TEST_F(settings_store, apply_log_settings_sets_level_limit_and_file)
{
    ASSERT_TRUE(load_settings());
    set_setting_raw(0, "3");
    set_setting_raw(2, "2");
    apply_log_settings();
    EXPECT_EQ(get_log_level(), 3);
    for (int i = 0; i < 5; i++)
        log_message(0, 0, str::format("m%d", i), str::null);
    // Setting 2 limits the log to 2 entries, so of the five messages written two remain.
    EXPECT_EQ(count_log_entries(), 2);
    set_log_limit(100);
}

TEST_F(settings_store, side_effects_run_only_on_a_change)
{
    ASSERT_TRUE(load_settings());
    settings_hook_table.codec_preference_changed = count_codec_update;
    settings_hook_table.configure_syslog = record_syslog;
    // Equal to the default, so the hook must stay silent; the next set is the first real change.
    set_setting(141, "0 8 9 18 2 3", false);
    EXPECT_EQ(codec_updates, 0);
    set_setting(141, "8 0", false);
    EXPECT_EQ(codec_updates, 1);
    set_setting(256, "10.0.0.5", false);
    set_setting(256, "10.0.0.5", false);
    set_setting(256, "", false);
    // The repeated address is reported once, and clearing it is a change of its own that passes an
    // empty server.
    EXPECT_EQ(syslog_servers, (std::vector<std::string>{"10.0.0.5", ""}));
    settings_hook_table = {};
}

TEST_F(settings_store, same_value_with_save_rewrites_the_file_without_side_effect)
{
    ASSERT_TRUE(load_settings());
    // Differs from the stored 5 on purpose: if saving the same value ran the side effect, the
    // level would jump from 2 to 5.
    set_log_level(2);
    // Expects the unlink to fail, which proves that no file exists before the save.
    ASSERT_EQ(unlink("pbx.xml"), -1);
    EXPECT_TRUE(set_setting(0, "5", true));
    EXPECT_EQ(get_log_level(), 2);
    EXPECT_EQ(access("pbx.xml", F_OK), 0);
}

TEST_F(settings_store, codec_preference_keeps_known_codecs_in_order)
{
    ASSERT_TRUE(load_settings());
    struct case_t {
        const char* stored;
        const char* read;
    };
    // Names and numbers both become numbers: "g729 ulaw 101 foo 8" gives 18 0 8, with 101 and foo
    // dropped. Names match in any case, PCMU is not a known one, and a repeated codec is kept
    // twice.
    const case_t cases[] = {
        {"0 8 9 18 2 3", "0 8 9 18 2 3"},
        {"PCMU alaw g729", "8 18"},
        {"alaw 101 ulaw", "8 0"},
        {"g729 ulaw 101 foo 8", "18 0 8"},
        {"  GSM   g722  G726 ", "3 9 2"},
        {"-8 8 8", "8 8"},
        {"", ""},
        {"101", ""},
    };
    for (const case_t& c : cases) {
        set_setting_raw(141, c.stored);
        EXPECT_EQ(text(get_setting(141)), c.read) << c.stored;
        EXPECT_EQ(text(compute_codec_preference()), c.read) << c.stored;
    }
}

TEST_F(settings_store, change_log_masks_secrets)
{
    ASSERT_TRUE(load_settings());
    set_setting(95, "hunter2", false);
    set_setting(207, "mailpass", false);
    set_setting(73, "community9", false);
    set_setting(63, "office", false);
    std::vector<std::string> expected = {
        "Setting pw_pass changed to ********", "Setting email_pass changed to ********",
        "Setting ip_snmp_community changed to ********", "Setting sys_name changed to office"};
    // Compares the whole log, so the load itself must write no line, and no secret may appear in
    // any other.
    EXPECT_EQ(logged(), expected);
    // An empty secret stays empty in the log, so clearing a password can be told from setting one.
    EXPECT_EQ(text(setting_value_for_log(95, "")), "");
    EXPECT_EQ(text(get_setting(95)), "hunter2");
}

TEST_F(settings_store, get_all_settings_maps_names_to_values)
{
    ASSERT_TRUE(load_settings());
    set_setting_raw(63, "box");
    std::map<str, str> all;
    get_all_settings(all);
    // The map is keyed by name, so all numbers without a key fall together into one empty entry.
    EXPECT_EQ(all.size(), 255u);     // 254 key names and the empty one
    EXPECT_EQ(text(all["sys_name"]), "box");
    EXPECT_EQ(text(all["port_begin"]), "49152");
}

} // namespace
