// The catalogue as the store serves it: one check per row of the data table
// (generated from settings_catalogue.def, the same table the catalogue is built
// from), plus independent checks of its size and of values quoted elsewhere.
#include "../runtime/test_dir.h"
#include "settings/settings.h"

namespace {

// Compares the catalogue as the settings functions serve it with two sources: rows expanded from
// the shared definition file, and numbers, keys and values typed here by hand. The first shows
// that nothing is lost or shifted on the way to the store, the second notices a change in the
// definition file itself. Each test calls load_settings first and puts no pbx.xml in place, so the
// values read are the defaults.
struct row {
    int id;
    const char* key;
    const char* value;
    bool secret;
};

// SETTING has to be defined before the include, which expands to one initializer per row; #key
// turns the bare key into a string. A change in the macro's parameters must be made here too.
const row table_rows[] = {
#define SETTING(id, key, value, secret) {id, #key, value, secret},
#include "settings/settings_catalogue.def"
#undef SETTING
};

using settings_catalogue = temp_dir_test;

TEST_F(settings_catalogue, every_row_is_served_by_number_and_by_key)
{
    ASSERT_TRUE(load_settings());
    for (const row& r : table_rows) {
        EXPECT_EQ(text(get_setting_name(r.id)), r.key) << r.id;
        EXPECT_EQ(find_setting_id(r.key), r.id) << r.key;
        // Keys are found in any case, so the upper-case form must lead to the same number.
        EXPECT_EQ(find_setting_id(str(r.key).to_upper()), r.id) << r.key;
        EXPECT_EQ(text(get_setting(r.id)), r.value) << r.key;
        EXPECT_EQ(setting_catalogue_entry(r.id).secret, r.secret) << r.key;
    }
}

TEST_F(settings_catalogue, numbers_without_a_key_are_empty)
{
    ASSERT_TRUE(load_settings());
    // These numbers lie inside the valid range but have no row in the table, so both name and
    // value read as empty.
    const int nameless[] = {23, 36, 54, 55, 56, 57, 58, 190};
    for (int id : nameless) {
        EXPECT_TRUE(get_setting_name(id).empty()) << id;
        EXPECT_TRUE(get_setting(id).empty()) << id;
    }
    // Every other number has a key.
    const int keys = setting_count - (int)(sizeof nameless / sizeof nameless[0]);
    // The key count is reached in three ways: by the catalogue, by the rows of the table and by
    // counting names over the whole range. Giving a key to a nameless number means taking it out
    // of the list above.
    EXPECT_EQ(setting_catalogue_key_count(), keys);
    EXPECT_EQ(sizeof(table_rows) / sizeof(table_rows[0]), (size_t)keys);
    int named = 0;
    for (int id = 0; id < setting_count; id++)
        named += !get_setting_name(id).empty();
    EXPECT_EQ(named, keys);
}

TEST_F(settings_catalogue, values_quoted_by_other_parts)
{
    ASSERT_TRUE(load_settings());
    struct case_t {
        const char* key;
        int id;
        const char* value;
    };
    // Number, key and default are written out by hand, so renumbering a setting or changing its
    // default fails here even when the definition file agrees with itself.
    const case_t cases[] = {
        {"log_level", 0, "5"},           {"log_filename", 1, "log-$.txt"}, {"log_length", 2, "100"},
        {"log_keep", 3, "3"},            {"port_begin", 83, "49152"},      {"codec_preference", 141, "0 8 9 18 2 3"},
        {"ip_http_port", 67, "80"},      {"ip_https_port", 68, "443"},     {"thread_stack_size", 257, "4"},
        {"syslog_server_ip", 256, ""},   {"reboot", 26, ""},               {"pw_user", 94, "admin"},
        {"pw_trusted", 96, "127.0.0.1 [::1]"}, {"max_tcp_length", 226, "16777216"},
        {"record_location", 176, "$r/$o/$a/$d-$t-$i-$n.wav"}, {"cdr_field_seperator", 172, ","},
        {"code_version", 62, "*#5120943#"}, {"languages_audio", 182, "en"}, {"eth1_dhcp", 235, "dhcp"},
        {"dns_forwarder2", 250, ""},     {"email_list_performance", 199, ""}, {"web_client_delay", 227, "60"},
        // What the loops and listeners read: accept pacing, thread limits, the CSTA idle time.
        {"http_rate", 90, "5"},          {"http_threads", 91, "50"},       {"sip_rate", 92, "2"},
        {"sip_threads", 93, "100"},      {"nat_tcp", 147, "180"},          {"pw_pass", 95, ""},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(find_setting_id(c.key), c.id) << c.key;
        EXPECT_EQ(text(get_setting(c.id)), c.value) << c.key;
    }
    // For 184 and 192 the test requires only that a default is present, not which one.
    EXPECT_FALSE(get_setting(184).empty());
    EXPECT_FALSE(get_setting(192).empty());
}

TEST_F(settings_catalogue, secrets_are_the_password_settings)
{
    std::vector<std::string> secrets;
    // Collects in number order, so the expected list must follow the numbers and not the alphabet.
    for (int id = 0; id < setting_count; id++)
        if (setting_catalogue_entry(id).secret)
            secrets.push_back(setting_catalogue_entry(id).key);
    std::vector<std::string> expected = {"ip_snmp_community", "pw_pass", "email_pass", "domain_prov_pass",
                                         "domain_prov_pin"};
    EXPECT_EQ(secrets, expected);
}

} // namespace
