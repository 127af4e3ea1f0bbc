// The settings form of the system administrator, in-process: the password
// pairs, the skipped and unknown fields, the administrator's name, the host
// file rewrites and their order, pbx.xml written once per form, and the field
// names of the reg_ settings pages against the catalogue: every name is a
// key (or one of the pair and button fields), every administrator-set key is
// on a page, and every field a page shows round-trips through the form.
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "../runtime/test_dir.h"
#include "settings/process_state.h"
#include "tests/webadmin/settings_pages.h"
#include "settings/settings.h"
#include "webadmin/system_settings_form.h"

namespace system_settings_form_test {

// Filled by the three recorders below in call order, so a test can compare both which host files
// were rewritten and in what sequence. It is shared by the whole program, hence the clearing in
// SetUp and before each row that checks it.
std::vector<std::string> host_rewrites;

void record_network() { host_rewrites.push_back("network"); }
void record_dhcp() { host_rewrites.push_back("dhcp"); }
void record_dns() { host_rewrites.push_back("dns"); }

// Both conversions pass an explicit length instead of relying on a terminating zero.
std::string text(const str& s) { return std::string(s.data(), (size_t)s.length()); }
str str_of(const std::string& s) { return str(s.data(), (int)s.size()); }

std::string setting(int id) { return text(get_setting(id)); }

// Builds the argument of save_system_settings. The map sorts by name, so the order in which a test
// lists its fields is lost, and a name listed twice keeps its last value.
std::map<str, str> form(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::map<str, str> out;
    for (const auto& [name, value] : fields)
        out[str_of(name)] = str_of(value);
    return out;
}

// Each test gets loaded settings, recording hooks in place of the real host file writers, and an
// inotify watch on the directory holding pbx.xml. Tests then post forms through
// save_system_settings and compare the settings in memory, the file and the recorded rewrites.
class system_settings_form : public temp_dir_test {
protected:
    // Copy of the whole hook table, put back in TearDown so that the recorders do not stay
    // installed for later tests of the same process.
    process_hooks saved_hooks;
    int watch = -1;

    void SetUp() override
    {
        temp_dir_test::SetUp();
        ASSERT_TRUE(load_settings());
        saved_hooks = process_hook_table;
        process_hook_table.write_host_network_config = record_network;
        process_hook_table.write_dhcp_server_config = record_dhcp;
        process_hook_table.write_dns_server_config = record_dns;
        host_rewrites.clear();
        // Non-blocking, because settings_file_writes reads until the queue is empty; a blocking
        // descriptor would hang there once the last event was taken.
        watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        // The directory is watched rather than the file, since a watch on pbx.xml would stay with
        // the old inode after a rename over it. IN_MOVED_TO reports such a replacement and
        // IN_CLOSE_WRITE a write in place; merely reading the file raises neither.
        ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }

    void TearDown() override
    {
        close(watch);
        process_hook_table = saved_hooks;
        temp_dir_test::TearDown();
    }

    // How often pbx.xml was (re)placed since the last call.
    int settings_file_writes()
    {
        int writes = 0;
        // Aligned for inotify_event because the events are used in place through a cast.
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        // Drains the queue, so the next call counts from here. On an empty queue read returns -1
        // and the loop ends.
        while ((got = read(watch, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const inotify_event* event = (const inotify_event*)p;
                // The name is padded with zero bytes, which the conversion to std::string drops.
                // Other names in the directory, such as a temporary file later renamed to pbx.xml,
                // are not counted.
                if (event->len > 0 && std::string(event->name) == "pbx.xml")
                    writes++;
                // Events vary in size: the fixed header is followed by len bytes of name and
                // padding.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return writes;
    }

    // A file that cannot be opened gives an empty string, not an error.
    std::string settings_file()
    {
        std::ifstream in(dir + "/pbx.xml", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

const char abc_md5[] = "900150983cd24fb0d6963f7d28e17f72";

// Eight asterisks stand for a password left as shown. If the first field holds them, the stored
// value stays whatever the second says; otherwise both fields must be present and equal. Two equal
// empty fields clear the password.
TEST_F(system_settings_form, the_password_pairs_store_only_what_both_fields_confirm)
{
    set_setting(setting_pw_pass, "0123456789abcdef0123456789abcdef", false);
    set_setting(setting_email_pass, "smtp-old", false);
    struct row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string pw_pass;       // after the form
        std::string email_pass;
    } rows[] = {
        {"both shown unchanged", {{"pw_pass1", "********"}, {"pw_pass2", "********"},
                                  {"email_pass", "********"}, {"email_pass2", "********"}},
         "0123456789abcdef0123456789abcdef", "smtp-old"},
        {"first unchanged, second typed", {{"pw_pass1", "********"}, {"pw_pass2", "abc"},
                                           {"email_pass", "********"}, {"email_pass2", "x"}},
         "0123456789abcdef0123456789abcdef", "smtp-old"},
        {"different", {{"pw_pass1", "abc"}, {"pw_pass2", "abd"}, {"email_pass", "s1"}, {"email_pass2", "s2"}},
         "0123456789abcdef0123456789abcdef", "smtp-old"},
        {"second field missing", {{"pw_pass1", "abc"}, {"email_pass", "s1"}},
         "0123456789abcdef0123456789abcdef", "smtp-old"},
        {"confirmed", {{"pw_pass1", "abc"}, {"pw_pass2", "abc"}, {"email_pass", "s</x>&\""},
                       {"email_pass2", "s</x>&\""}},
         abc_md5, "s</x>&\""},
        // The administrator's digest is set through its pair only.
        {"the digest posted", {{"pw_pass", "ffffffffffffffffffffffffffffffff"}, {"email_pass2", "zz"}},
         abc_md5, "s</x>&\""},
        {"emptied on purpose", {{"pw_pass1", ""}, {"pw_pass2", ""}, {"email_pass", ""}, {"email_pass2", ""}},
         "", ""},
    };
    // The rows run in order on the same settings and build on each other: "the digest posted"
    // expects the MD5 that "confirmed" stored, not the starting value. Moving or inserting a row
    // can change what later rows must expect.
    for (const row& r : rows) {
        save_system_settings(form(r.fields));
        EXPECT_EQ(setting(setting_pw_pass), r.pw_pass) << r.what;
        EXPECT_EQ(setting(setting_email_pass), r.email_pass) << r.what;
    }
}

TEST_F(system_settings_form, a_differing_pair_still_stores_the_other_fields)
{
    set_setting(setting_pw_pass, abc_md5, false);
    save_system_settings(form({{"pw_pass1", "abc"}, {"pw_pass2", "abd"}, {"log_level", "7"},
                               {"sys_name", "north"}, {"save", "true"}}));
    EXPECT_EQ(setting(setting_pw_pass), abc_md5);
    EXPECT_EQ(setting(setting_log_level), "7");
    EXPECT_EQ(setting(setting_sys_name), "north");
    // The checks above read the settings in memory; this one shows that the value also reached the
    // file.
    EXPECT_NE(settings_file().find("<log_level>7</log_level>"), std::string::npos) << settings_file();
}

// A name is refused when it is empty or has text both before and after its first @, as a@b and
// n@@h do. With nothing before it (@x, @@y) or nothing after it (z@) the name is accepted. A
// refused name leaves the previous one, so n@@h still expects z@ from the row before.
TEST_F(system_settings_form, the_administrator_name_keeps_out_domain_accounts_and_empty_names)
{
    struct row {
        const char* posted;
        const char* stored;   // pw_user afterwards (it starts as "admin")
    } rows[] = {
        {"root", "root"},     {"a@b", "root"},     {"", "root"},         {"@x", "@x"},
        {"@@y", "@@y"},       {"z@", "z@"},        {"n@@h", "z@"},       {"admin", "admin"},
    };
    set_setting(setting_pw_user, "admin", false);
    for (const row& r : rows) {
        save_system_settings(form({{"pw_user", r.posted}}));
        EXPECT_EQ(setting(setting_pw_user), r.stored) << r.posted;
    }
}

TEST_F(system_settings_form, unknown_and_form_only_fields_change_nothing)
{
    // An empty form is saved first so that the baseline is the file as a save leaves it; the later
    // comparison is byte for byte.
    save_system_settings(form({}));
    std::string before = settings_file();
    ASSERT_FALSE(before.empty());
    // The second field of either password pair, posted without its first, counts among the fields
    // that change nothing.
    save_system_settings(form({{"nosuch", "1"}, {"save", "1"}, {"session", "x"}, {"save.x", "3"},
                               {"pw_pass2", "a"}, {"email_pass2", "b"}}));
    EXPECT_EQ(settings_file(), before);
    // Keys are matched without regard to case, as the settings file's are.
    save_system_settings(form({{"LOG_LEVEL", "3"}}));
    EXPECT_EQ(setting(setting_log_level), "3");
}

TEST_F(system_settings_form, pbx_xml_is_written_once_per_form_with_every_field)
{
    // Discards the events left over from SetUp, so that the count below covers this one form.
    settings_file_writes();
    save_system_settings(form({{"log_level", "7"}, {"sys_name", "a</x>&\"b"}, {"http_rate", "9"},
                               {"email_smtp", "127.0.0.1"}, {"cdr_keep", "30d"}}));
    EXPECT_EQ(settings_file_writes(), 1);
    std::string file = settings_file();
    for (const char* element : {"<log_level>7</log_level>", "<sys_name>a&lt;/x&gt;&amp;&quot;b</sys_name>",
                                "<http_rate>9</http_rate>", "<email_smtp>127.0.0.1</email_smtp>",
                                "<cdr_keep>30d</cdr_keep>"})
        EXPECT_NE(file.find(element), std::string::npos) << element << "\n" << file;
    // Read back from the file: the value is the one posted.
    set_setting(setting_sys_name, "other", false);
    // Memory holds "other" at this point, so the comparison passes only if loading takes the value
    // from the file and undoes the escaping.
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(setting(setting_sys_name), "a</x>&\"b");
}

// Rewrites come in the order network, dhcp, dns, at most once each per form. The row with
// dns_forwarder2, dhcp_interface and eth0_dhcp lists its fields the other way round and still
// expects that order. The two interfaces differ: eth1_dhcp triggers all three rewrites, eth0_dhcp
// the network one alone.
TEST_F(system_settings_form, host_files_are_rewritten_for_the_fields_that_feed_them)
{
    struct row {
        std::vector<std::pair<std::string, std::string>> fields;
        std::vector<std::string> rewrites;
    } rows[] = {
        {{{"eth1_dhcp", "dhcp"}}, {"network", "dhcp", "dns"}},
        {{{"eth0_address", "10.0.0.2"}}, {}},
        {{{"eth0_dhcp", "static"}}, {"network"}},
        {{{"dhcp_interface", "eth1"}}, {"dhcp"}},
        {{{"dns_domain_name", "lan"}}, {"dhcp"}},
        {{{"dns_forwarder1", "10.0.0.1"}}, {"dns"}},
        {{{"dns_forwarder2", ""}, {"dhcp_interface", "eth0"}, {"eth0_dhcp", "dhcp"}}, {"network", "dhcp", "dns"}},
        // Posted unchanged still counts.
        {{{"dns_forwarder2", ""}}, {"dns"}},
        {{{"dhcp_range_start", "10.0.0.50"}, {"dns_server1", "10.0.0.1"}}, {}},
    };
    for (const row& r : rows) {
        host_rewrites.clear();
        save_system_settings(form(r.fields));
        EXPECT_EQ(host_rewrites, r.rewrites) << r.fields.front().first;
    }
}

// Form fields exempt from the plain rule that a field's value is stored under its own name.
// email_pass is a setting as well, but what is stored depends on email_pass2.
const std::set<std::string> pair_fields = {"pw_pass1", "pw_pass2", "email_pass", "email_pass2", "save"};

// Keys no page offers: pw_pass is set through its pair; the program writes
// version and the three language lists itself; the provisioning secrets of
// new domains are never sent to a browser.
const std::set<std::string> not_on_a_page = {"pw_pass", "version", "languages_web", "languages_tones",
                                             "languages_audio", "domain_prov_pass", "domain_prov_pin"};

TEST_F(system_settings_form, every_field_of_the_pages_is_a_key_and_every_key_is_on_one_page)
{
    std::vector<settings_page> pages = settings_pages();
    // Guards against a wrong source directory or pattern: with few or no pages found, the loops
    // below would have little to check.
    ASSERT_GE(pages.size(), 17u);
    std::map<std::string, std::string> page_of;
    for (const settings_page& page : pages) {
        for (const std::string& name : page.names) {
            if (pair_fields.count(name) == 0)
                EXPECT_NE(find_setting_id(str_of(name)), setting_unknown) << page.page << ": " << name;
            // save is on every page and the second password fields merely accompany the first, so
            // these are left out of the one-page rule.
            if (name == "save" || name == "pw_pass2" || name == "email_pass2")
                continue;
            // emplace keeps an existing entry, so for a repeated name the iterator still points at
            // the earlier page and the message can give both.
            auto [it, fresh] = page_of.emplace(name, page.page);
            EXPECT_TRUE(fresh) << name << " on " << it->second << " and " << page.page;
        }
        EXPECT_NE(std::find(page.names.begin(), page.names.end(), "save"), page.names.end()) << page.page;
    }
    for (int id = 0; id < setting_count; id++) {
        // Ids whose name is empty have no key that a page could offer, and are skipped.
        std::string key = text(get_setting_name(id));
        if (key.empty() || not_on_a_page.count(key) != 0)
            continue;
        // A map holds a name at most once, so this finds keys on no page; keys on two pages were
        // caught by emplace above.
        EXPECT_EQ(page_of.count(key), 1u) << key << " is on no settings page";
    }
    // pw_pass is exempt in the loop, so the field that stands in for it is checked separately.
    EXPECT_EQ(page_of.count("pw_pass1"), 1u);
}

// A value of its own for every field; the codec list reads back only the
// codecs it knows.
std::string posted_value(const std::string& name)
{
    // log_level, for example, is posted as "v log_level </x>&\"". The name inside the value
    // exposes two fields being mixed up, and the markup characters exercise the escaping in
    // pbx.xml.
    return name == "codec_preference" ? "8 0" : "v " + name + " </x>&\"";
}

// Each page is posted as one form, as a browser would send it. The two fields of a password pair
// get different values here, because each value contains its field's name, so the pairs do not
// match and are not compared.
TEST_F(system_settings_form, every_field_a_page_shows_round_trips_through_the_form)
{
    for (const settings_page& page : settings_pages()) {
        std::map<str, str> fields;
        for (const std::string& name : page.names)
            fields[str_of(name)] = str_of(posted_value(name));
        host_rewrites.clear();
        save_system_settings(fields);
        for (const std::string& name : page.names) {
            // pw_user has acceptance rules of its own, which the test of the administrator's name
            // covers.
            if (pair_fields.count(name) != 0 || name == "pw_user")
                continue;
            EXPECT_EQ(setting(find_setting_id(str_of(name))), posted_value(name)) << page.page << ": " << name;
        }
        // The first comparison saw the values in memory; after reloading, the same values must
        // come back from pbx.xml.
        ASSERT_TRUE(load_settings()) << page.page;
        for (const std::string& name : page.names)
            if (pair_fields.count(name) == 0 && name != "pw_user")
                EXPECT_EQ(setting(find_setting_id(str_of(name))), posted_value(name)) << "read back: " << name;
    }
}

}  // namespace system_settings_form_test
