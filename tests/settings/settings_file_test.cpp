// pbx.xml on disk: the exact bytes written, xmllint's opinion of them, round
// trips, what a load takes from the file, and the refusal to save over a file
// that could not be read. Also the export document and the default restore.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../runtime/test_dir.h"
#include "settings/settings_hooks.h"
#include "settings/settings.h"
#include "runtime/files.h"

namespace {

// Drives the settings store through real files in the working directory: it writes pbx.xml by hand
// or through a save, loads it, and compares store, file bytes and log lines. A load begins with
// the defaults and lays the file's values over them; a file that exists but cannot be used also
// blocks later saves, so it stays as it was. The export and the default restore are checked at the
// end, the restore through hooks that only record what they are given.
class settings_file : public temp_dir_test {
protected:
    // The hook table is global, so it is cleared even when a test stopped halfway; otherwise the
    // next test would call this one's recorders.
    void TearDown() override
    {
        settings_hook_table = {};
        temp_dir_test::TearDown();
    }



    // rfind with position 0 matches only at the start of a line, so the text after the prefix may
    // vary.
    static bool any_log_starts_with(const std::string& prefix)
    {
        for (const std::string& line : logged())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

// The file as it must be, built here independently of the writer: each key of
// the catalogue table in number order, its value with the five characters
// replaced, an empty value as an empty-element tag.
std::string expected_file(const std::map<int, std::string>& overrides)
{
    struct row {
        int id;
        const char* key;
        const char* value;
    };
    static const row rows[] = {
#define SETTING(id, key, value, secret) {id, #key, value},
#include "settings/settings_catalogue.def"
#undef SETTING
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config>";
    for (const row& r : rows) {
        auto o = overrides.find(r.id);
        // An override replaces the default by number, and an empty override gives the
        // empty-element form just as an empty default does.
        std::string v = o == overrides.end() ? r.value : o->second;
        if (v.empty()) {
            out += "<" + std::string(r.key) + "/>";
            continue;
        }
        std::string escaped;
        for (char c : v) {
            // Works on the original characters in one pass, so the ampersand that starts a
            // replacement is not itself replaced.
            switch (c) {
            case '\'': escaped += "&apos;"; break;
            case '"': escaped += "&quot;"; break;
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
            }
        }
        out += "<" + std::string(r.key) + ">" + escaped + "</" + r.key + ">";
    }
    return out + "</pbx-config>";
}

TEST_F(settings_file, first_save_writes_every_key_byte_for_byte)
{
    ASSERT_TRUE(load_settings());
    // Loading without a file succeeds on the defaults and must not create one; the file appears
    // with the first save.
    EXPECT_EQ(access("pbx.xml", F_OK), -1);
    ASSERT_TRUE(set_setting(63, "Tom's <\"PBX\"> & more", true));
    std::string content = slurp("pbx.xml");
    EXPECT_EQ(content, expected_file({{63, "Tom's <\"PBX\"> & more"}}));
    EXPECT_NE(content.find("<log_level>5</log_level>"), std::string::npos);
    EXPECT_NE(content.find("<reboot/>"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat("pbx.xml", &st), 0);
    // The mask drops the file type bits. The file holds passwords, so only its owner may read or
    // write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(settings_file, xmllint_accepts_the_file)
{
    ASSERT_TRUE(load_settings());
    ASSERT_TRUE(set_setting(63, "'\"&<>", true));
    ASSERT_TRUE(set_setting(95, "p&ss<w>rd", true));
    int rc = system("xmllint --noout pbx.xml 2>xmllint.err");
    // system gives -1 when no child could be started, and the shell exits with 127 when the
    // command is not found. Both are told apart from a real complaint by xmllint.
    ASSERT_NE(rc, -1);
    ASSERT_NE(WEXITSTATUS(rc), 127) << "xmllint is not installed (package libxml2-utils)";
    EXPECT_EQ(WEXITSTATUS(rc), 0) << slurp("xmllint.err");
}

TEST_F(settings_file, values_survive_save_and_load)
{
    ASSERT_TRUE(load_settings());
    struct case_t {
        int id;
        const char* value;
    };
    // Value 95 already looks like an escaped character and must be unescaped only once. Value 77
    // has a CR LF, which an XML parser would normally reduce to a bare LF.
    const case_t cases[] = {
        {63, "'\"&<>"}, {95, "&amp;lt;"}, {26, ""}, {0, "9"}, {8, "a b  c"}, {207, "<pw>"}, {174, "x->y"},
        {77, "line1\r\nline2"},
    };
    for (const case_t& c : cases)
        set_setting(c.id, c.value, false);
    ASSERT_TRUE(save_settings());
    // Makes the store differ from the file, so a load that did nothing would fail the comparison.
    set_setting_raw(63, "changed");
    ASSERT_TRUE(load_settings());
    for (const case_t& c : cases)
        EXPECT_EQ(text(get_setting(c.id)), c.value) << c.id;
}

// A port given on the command line holds for the run, through reloads of
// pbx.xml; saves and exports carry the file's value, which a set on purpose
// changes, while the run value stays in force.
TEST_F(settings_file, value_for_the_run_holds_through_loads_and_is_never_saved_or_exported)
{
    put("pbx.xml", "<pbx-config><ip_http_port>8000</ip_http_port></pbx-config>");
    ASSERT_TRUE(load_settings());
    set_setting_for_run(setting_ip_http_port, "8080");
    EXPECT_EQ(text(get_setting(setting_ip_http_port)), "8080");
    // Saves the whole file because of another setting. The port has to go out as 8000 from the
    // file, not as the 8080 in force.
    ASSERT_TRUE(set_setting(setting_log_level, "7", true));
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(setting_ip_http_port)), "8080");
    EXPECT_EQ(text(get_setting(setting_log_level)), "7");
    std::string exported = text(export_configuration_xml());
    EXPECT_NE(exported.find("<SetSetting name=\"ip_http_port\">8000</SetSetting>"), std::string::npos);
    EXPECT_EQ(exported.find("8080"), std::string::npos);
    // Changes the stored value only: the file gets 8081 while reads keep answering 8080.
    ASSERT_TRUE(set_setting(setting_ip_http_port, "8081", true));
    EXPECT_EQ(text(get_setting(setting_ip_http_port)), "8080");
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(setting_ip_http_port)), "8080");
    EXPECT_NE(text(read_file("pbx.xml", true)).find("<ip_http_port>8081</ip_http_port>"), std::string::npos);
    // Lifting the run value uncovers the stored one, here 8081, without another load.
    end_setting_for_run(setting_ip_http_port);
    EXPECT_EQ(text(get_setting(setting_ip_http_port)), "8081");
}

TEST_F(settings_file, load_takes_known_keys_in_any_case_and_the_last_duplicate)
{
    // One file for several rules: an upper-case key is taken, an attribute is ignored, the later
    // sys_name wins, an unknown element does no harm, and mailbox_call goes to its own variable
    // instead of a numbered setting.
    put("pbx.xml",
        "<?xml version=\"1.0\"?>\n<!-- hand made -->\n<pbx-config>\n  <LOG_LEVEL>7</LOG_LEVEL>\n"
        "  <sys_name attr=\"x\">first</sys_name>\n  <sys_name>second</sys_name>\n  <unknown>u</unknown>\n"
        "  <mailbox_call>mc</mailbox_call>\n</pbx-config>\n");
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(0)), "7");
    EXPECT_EQ(text(get_setting(63)), "second");
    EXPECT_EQ(text(legacy_mailbox_call), "mc");
    EXPECT_EQ(text(get_setting(1)), "log-$.txt");
}

TEST_F(settings_file, legacy_recording_elements_are_noted_even_when_empty)
{
    put("pbx.xml", "<pbx-config><record_end/></pbx-config>");
    // The flag is global, so it is cleared first; only this load can then have set it. It is
    // needed because an empty element cannot be told from a missing one by its value.
    legacy_recording_seen = false;
    ASSERT_TRUE(load_settings());
    EXPECT_TRUE(legacy_recording_seen);
    EXPECT_TRUE(legacy_record_end.empty());
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(slurp("pbx.xml").find("record_end"), std::string::npos);
}

TEST_F(settings_file, a_reload_starts_from_the_defaults)
{
    put("pbx.xml", "<pbx-config><sys_name>a</sys_name></pbx-config>");
    ASSERT_TRUE(load_settings());
    // A raw set stays in memory. The file has no log_level, so the reload must bring back the
    // default 5 and not keep the 1.
    set_setting_raw(0, "1");
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(0)), "5");
    EXPECT_EQ(text(get_setting(63)), "a");
}

// An existing file that cannot be used: defaults, an ALERT line, no save over it.
TEST_F(settings_file, unusable_file_is_never_overwritten)
{
    struct case_t {
        const char* name;
        const char* content;
    };
    // Three of the contents carry a log_level of 9, so reading 5 afterwards proves that nothing
    // was taken from them. The root name must match in case, unlike the keys inside it.
    const case_t cases[] = {
        {"root in capitals", "<?xml version=\"1.0\"?>\r\n<PBX-CONFIG><log_level>9</log_level></PBX-CONFIG>"},
        {"truncated", "<?xml version=\"1.0\"?>\r\n<pbx-config><log_level>9</log_level><sys_na"},
        {"no element", "just text"},
        {"other root", "<config><log_level>9</log_level></config>"},
    };
    for (const case_t& c : cases) {
        put("pbx.xml", c.content);
        // Empties the log under its mutex, so the ALERT of one case cannot satisfy the check of
        // the next.
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        EXPECT_FALSE(load_settings()) << c.name;
        EXPECT_EQ(text(get_setting(0)), "5") << c.name;
        EXPECT_TRUE(any_log_starts_with("ALERT: Settings file pbx.xml cannot be parsed")) << c.name;
        // False reports the refused save, not a refused change: the store already holds 6 while
        // the file keeps its bytes.
        EXPECT_FALSE(set_setting(0, "6", true)) << c.name;
        EXPECT_EQ(text(get_setting(0)), "6") << c.name;
        EXPECT_FALSE(save_settings()) << c.name;
        EXPECT_EQ(slurp("pbx.xml"), c.content) << c.name;
    }
}

TEST_F(settings_file, unreadable_file_is_never_overwritten)
{
    // A directory under the file's name exists but cannot be read as a file, and this works even
    // when the tests run as root, where permission bits would not stop the read.
    ASSERT_EQ(mkdir("pbx.xml", 0700), 0);
    EXPECT_FALSE(load_settings());
    EXPECT_TRUE(any_log_starts_with("ALERT: Settings file pbx.xml cannot be read"));
    EXPECT_FALSE(save_settings());
    struct stat st;
    ASSERT_EQ(stat("pbx.xml", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(settings_file, saving_resumes_once_the_file_is_fixed_or_gone)
{
    put("pbx.xml", "<pbx-config><log_level>9</log_level>");
    EXPECT_FALSE(load_settings());
    EXPECT_FALSE(save_settings());
    put("pbx.xml", "<pbx-config><log_level>8</log_level></pbx-config>");
    EXPECT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(0)), "8");
    EXPECT_TRUE(save_settings());

    // Blocks saving a second time, now to show that removing the file is enough: the save below
    // succeeds without a load in between, and writes the defaults the failed load left.
    put("pbx.xml", "<PBX-CONFIG/>");
    EXPECT_FALSE(load_settings());
    ASSERT_EQ(unlink("pbx.xml"), 0);
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(slurp("pbx.xml"), expected_file({}));
}

TEST_F(settings_file, empty_file_counts_as_missing)
{
    put("pbx.xml", "");
    EXPECT_TRUE(load_settings());
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(slurp("pbx.xml"), expected_file({}));
}

TEST_F(settings_file, settings_file_name_may_name_another_path)
{
    str old = settings_file_name;
    // The name is global and is looked up at each load and save, so it has to be put back before
    // the next test.
    settings_file_name = "conf/alt.xml";
    ASSERT_TRUE(load_settings());
    EXPECT_TRUE(set_setting(63, "alt", true));
    settings_file_name = old;
    EXPECT_EQ(slurp("conf/alt.xml"), expected_file({{63, "alt"}}));
}

TEST_F(settings_file, export_has_one_set_setting_per_number)
{
    ASSERT_TRUE(load_settings());
    set_setting_raw(63, "a&b");
    std::string doc = text(export_configuration_xml());
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<Config><SetSetting name=\"log_level\">5</SetSetting>", 0), 0u);
    size_t count = 0;
    for (size_t at = doc.find("<SetSetting "); at != std::string::npos; at = doc.find("<SetSetting ", at + 1))
        count++;
    // The export has an element for each number, including those without a key, which appear with
    // an empty name; pbx.xml leaves them out.
    EXPECT_EQ(count, (size_t)setting_count);
    EXPECT_NE(doc.find("<SetSetting name=\"log_event_tls\">true</SetSetting>"), std::string::npos);
    EXPECT_NE(doc.find("<SetSetting name=\"\"></SetSetting>"), std::string::npos);
    EXPECT_NE(doc.find("<SetSetting name=\"sys_name\">a&amp;b</SetSetting>"), std::string::npos);
    // The closing tag is 9 characters long, so nothing may follow it, not even a line end.
    EXPECT_EQ(doc.substr(doc.size() - 9), "</Config>");
}

// Records the hook calls in order, with a prefix telling which of the two hooks was called.
std::vector<std::string> applied;

void apply_document(const str& text)
{
    applied.push_back("xml:" + std::string(text.data(), (size_t)text.length()));
}

void restore_tar(const str& text)
{
    applied.push_back("tar:" + std::string(text.data(), (size_t)text.length()));
}

// Answers for one name only and gives an empty text for others, which stands for no built-in file.
str builtin_default(const str& name)
{
    return name == "default.tar" ? str("builtin-tar") : str();
}

TEST_F(settings_file, restore_default_configuration_picks_document_or_archive)
{
    ASSERT_TRUE(load_settings());
    settings_hook_table.apply_configuration_document = apply_document;
    settings_hook_table.restore_configuration_tar = restore_tar;

    applied.clear();
    str old = default_config_name;
    default_config_name = "";
    EXPECT_FALSE(restore_default_configuration());
    EXPECT_TRUE(any_log_starts_with("Cannot restore default configuration because there is no filename for this."));

    default_config_name = "default.tar";
    // The name is set now, but there is neither a file on disk nor a hook that supplies a built-in
    // one.
    EXPECT_FALSE(restore_default_configuration());
    EXPECT_TRUE(any_log_starts_with(
        "Cannot restore default configuration because the default configuration cannot be found."));

    settings_hook_table.builtin_file_text = builtin_default;
    EXPECT_TRUE(restore_default_configuration());
    // The file on disk is preferred to the built-in text, and its content decides how it is
    // applied: it starts as XML, so it goes to the document hook in spite of its .tar name.
    put("default.tar", "<?xml version=\"1.0\"?><Config/>");
    EXPECT_TRUE(restore_default_configuration());
    EXPECT_TRUE(any_log_starts_with("Restoring default configuration"));
    std::vector<std::string> expected = {"tar:builtin-tar", "xml:<?xml version=\"1.0\"?><Config/>"};
    EXPECT_EQ(applied, expected);
    // The recording hooks save nothing, so the file shows that the restore itself saves the
    // settings.
    EXPECT_EQ(access("pbx.xml", F_OK), 0);
    default_config_name = old;
}

} // namespace
