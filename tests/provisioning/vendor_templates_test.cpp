// The built-in templates of the other vendors' phones, expanded as the phone
// that asks for them gets them: extension 201 and extension 202 bound to one
// phone, a domain address book of 30 entries, the zone Europe/Berlin and the
// dial plan "germany". Each vendor's boot sequence of names finds its entry
// (and only its entry) in pnp.xml; every file comes out non-empty with no
// directive left; XML files pass xmllint and the text files a small reader of
// their vendor's line syntax; the keys that carry the account, password,
// registrar, ports, zone and dial plan hold 201's values (202's on the second
// line); a changed parameter shows in the next file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/caller_identity.h"
#include "accounts/timezones.h"
#include "accounts/tz_parameters.h"
#include "provisioning/device_identification.h"
#include "provisioning/pnp_loader.h"
#include "provisioning/provisioning_definitions.h"
#include "provisioning/vendor_dial_plans.h"
#include "tests/common/command_output.h"
#include "tests/provisioning/template_fixture.h"
#include "tests/provisioning/vendor_templates_table.h"

namespace vendor_templates_test {

using namespace template_fixture;
using namespace vendor_templates_table;

// Row number of the second account in the tables. The address book rows whose user is "7" belong
// to it, and it comes second in the id list given to render, so its values are expected on the
// phone's second line.
const int account_202 = 7;

// Each test works on the shipped pnp.xml, dialplans.xml and templates, not on copies written for
// the test, so an edit to one of those shows up here. The dial plans and the entry definitions are
// program-wide, which is why SetUp fills them and TearDown empties them again.
class vendor_templates : public template_test {
protected:
    std::string name_201, name_202;

    void SetUp() override
    {
        template_test::SetUp();
        mkdir("html", 0700);
        mkdir("pnp_parms", 0700);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the dial plans are loaded below. A named stream could still hold part of
        // the text in its buffer at that point.
        std::ofstream("html/dialplans.xml") << source_file("dialplans.xml");
        vendor_dial_plans.clear();
        load_vendor_dial_plans();
        load_pnp_entries(str_of(source_file("pnp.xml")));
        // One hour ahead in winter and a further hour in summer, 3600 + 3600 = 7200 seconds, from
        // the last week of March to the last week of October. The `$tz:` words of the expected
        // values are computed from this zone, so changing it changes them too.
        read_timezones(str("<timezones><zone name=\"Europe/Berlin\"><gmt_offset>3600</gmt_offset>"
                           "<dst_offset>3600</dst_offset><dst_start_month>3</dst_start_month>"
                           "<dst_start_day_of_week>1</dst_start_day_of_week>"
                           "<dst_start_week_of_month>last</dst_start_week_of_month>"
                           "<dst_start_time>2:00</dst_start_time><dst_stop_month>10</dst_stop_month>"
                           "<dst_stop_day_of_week>1</dst_stop_day_of_week>"
                           "<dst_stop_week_of_month>last</dst_stop_week_of_month>"
                           "<dst_stop_time>3:00</dst_stop_time></zone></timezones>"));
        extensions.set(3, column::tz, "Europe/Berlin", false, false);
        domains.set(1, column::dp, "germany", false, false);
        // The ampersand is there on purpose: copied unescaped into an XML file it would make
        // xmllint fail.
        set_cells(extensions, 4, {{"first_name", "Bo"}, {"display_name", "Bo & Co"}});
        // Key 1 a line, key 2 a busy lamp (201's profile in the fixture);
        // buddies 202 and 203 (the fixture's).
        address_book();
        // The expected names are asked from the function that forms display names, so `$name201`
        // and `$name202` in the expected values follow its rule instead of repeating it.
        name_201 = text_of(get_account_display_name(account_201));
        name_202 = text_of(get_account_display_name(account_202));
        // Twelve hex digits without separators. The same address is used for the files of all
        // vendors, since render picks the entry by name and not by the vendor of the address.
        variables[str("mac")] = str("0004F21A2B3C");
    }

    void TearDown() override
    {
        // The next test of this program starts without these definitions.
        vendor_dial_plans.clear();
        // The default is a variable of its own, so clearing the plans does not reset it.
        default_vendor_dial_plan = str();
        install_definitions(provisioning_definitions());
        template_test::TearDown();
    }

    // 18 entries of 201's own and 12 of the domain; three of 202's and two of
    // another domain that 201's phone must not list.
    static void address_book()
    {
        adrbook.clear();
        // Rows 1 to 18 are 201's own, 19 to 30 have no user and so belong to the whole domain, 31
        // to 33 are 202's, and 34 and 35 lie in domain 2. Only the first 30 may reach 201's phone.
        // Each first name holds `&`, `<` and `>` to test the escaping, and row 1 alone has a speed
        // dial, "*12".
        for (int i = 1; i <= 35; i++) {
            std::string n = std::to_string(i);
            std::string user = i <= 18 ? "5" : i <= 30 ? "" : i <= 33 ? "7" : "";
            std::string domain = i <= 33 ? "1" : "2";
            set_cells(adrbook, i, {{"domain", domain}, {"user", user}, {"first", "F" + n + " & <co>"},
                                   {"name", "L" + n}, {"number", "5" + n}, {"speed", i == 1 ? "*12" : ""}});
        }
    }

    std::string render(const std::string& entry, const std::vector<int>& ids)
    {
        auto defs = current_definitions();
        auto e = defs->pnp_entries.find(str_of(entry));
        if (e == defs->pnp_entries.end())
            return "";
        return text_of(expand_pnp_template(str_of(source_file(entry)), str_of(entry), e->second.encoding, ids,
                                           variables, 1));
    }

    // Turns the placeholders of an expected value into real text. `$tz:` and `$dp:` words go
    // through the same lookups that serve zones and dial plans, so such a row proves that the
    // value reaches the right key of the file, not that the looked-up value itself is right.
    std::string fill(std::string value)
    {
        std::map<std::string, std::string> words = {
            {"$ip", "127.0.0.1"},         {"$udp", std::to_string(udp_port)}, {"$tls", std::to_string(tls_port)},
            {"$http", std::to_string(http_port)}, {"$name201", name_201},       {"$name202", name_202}};
        for (;;) {
            size_t tz = value.find("$tz:"), dp = value.find("$dp:");
            // npos is the largest size_t, so the minimum is the earlier of the two markers, or the
            // one that is present. It is npos only when neither is left.
            size_t at = std::min(tz, dp);
            if (at == std::string::npos)
                break;
            // The marker is four characters long, and the key behind it runs over letters, digits
            // and hyphens. In "$tz:abc-1;x" the key is "abc-1" and ";x" stays in the text. An
            // underscore would end a key.
            size_t end = at + 4;
            while (end < value.size() && (isalnum((unsigned char)value[end]) || value[end] == '-'))
                end++;
            std::string key = value.substr(at + 4, end - at - 4);
            std::string with = at == tz ? text_of(get_timezone_parameter(str("Europe/Berlin"), str_of(key),
                                                                         str("127.0.0.1")))
                                        : text_of(get_vendor_dial_plan(str("germany"), str_of(key)));
            value = value.substr(0, at) + with + value.substr(end);
        }
        // No word here is the beginning of another, so the order of replacement does not matter. A
        // new word such as "$name2" would break this, because the map sorts it first and it would
        // eat the start of "$name201".
        for (const auto& w : words)
            for (size_t at; (at = value.find(w.first)) != std::string::npos;)
                value.replace(at, w.first.size(), w.second);
        return value;
    }
};

TEST_F(vendor_templates, each_boot_name_finds_its_one_entry)
{
    auto defs = current_definitions();
    for (const vendor_boot& v : boot_sequences())
        for (const boot_name& b : v.names) {
            SCOPED_TRACE(std::string(v.vendor) + ": " + b.name);
            std::vector<std::string> matching;
            // The patterns are tried one by one as well as through the lookup below, because the
            // lookup returns a single entry and would hide a second one that also matches.
            for (const auto& e : defs->pnp_entries)
                if (!e.second.pattern.empty() && matches_file_pattern(str(b.name), e.second.pattern))
                    matching.push_back(text_of(e.first));
            // An empty entry in the table marks a name that must match nothing, so the expected
            // count is then 0.
            EXPECT_EQ(matching.size(), b.entry[0] ? 1u : 0u) << (matching.empty() ? "" : matching[0]);
            for (const char* protocol : {"tftp", "http", "https"}) {
                bool credentials = false;
                // A name marked tftp_only still has one matching pattern, but over http and https
                // the lookup must answer with an empty name.
                bool served = b.tftp_only ? std::string(protocol) == "tftp" : true;
                EXPECT_EQ(text_of(find_pnp_entry_for_mac(str(b.name), str(protocol), credentials)),
                          served ? b.entry : "")
                    << protocol;
            }
        }
    // Every template of the table has its entry, of the vendor of its MAC.
    EXPECT_EQ(text_of(vendor_of_mac(str("00085D1A2B3C"))), "aastra");
    // The six addresses share the tail 1A2B3C and differ in their first six digits, so the vendor
    // can only come from those.
    EXPECT_EQ(text_of(vendor_of_mac(str("0004F21A2B3C"))), "polycom");
    EXPECT_EQ(text_of(vendor_of_mac(str("001D7E1A2B3C"))), "cisco");
    EXPECT_EQ(text_of(vendor_of_mac(str("805EC01A2B3C"))), "yealink");
    EXPECT_EQ(text_of(vendor_of_mac(str("001FC11A2B3C"))), "unidata");
    EXPECT_EQ(text_of(vendor_of_mac(str("00409E1A2B3C"))), "tecom");
    for (const served_file& f : files) {
        auto e = defs->pnp_entries.find(str(f.entry));
        // This must be an ASSERT: the next line dereferences e, which is not allowed for the end
        // iterator.
        ASSERT_NE(e, defs->pnp_entries.end()) << f.entry;
        // The encoding decides how values are escaped on expansion. A text file has to have none,
        // or a name like "Bo & Co" could arrive with XML escapes in it.
        EXPECT_EQ(text_of(e->second.encoding), f.xml ? "xml" : "") << f.entry;
    }
}

// The readers of the line syntax take what the vendors write and nothing
// else, so a template that writes something else fails below.
TEST_F(vendor_templates, the_line_readers_refuse_unknown_syntax)
{
    // The refused text is the offending line itself, with "twice: " in front for a repeated key
    // and "no version line: " when the version header is absent. The two equals syntaxes differ in
    // the blanks around the sign, and each refuses the other's form.
    struct {
        const char* text;
        line_syntax syntax;
        const char* refused;
    } cases[] = {
        {"# c\n\nsip line1 user name: 201\nkey: \"a b\"\n", line_syntax::colon, ""},
        {"sip line1 user name 201\n", line_syntax::colon, "sip line1 user name 201"},
        {"a: 1\na: 2\n", line_syntax::colon, "twice: a: 2"},
        {"<a>x</a>\n", line_syntax::colon, "<a>x</a>"},
        {"#!version:1.0.0.1\n## c\naccount.1.user_name = 201\n", line_syntax::equals_spaced, ""},
        {"account.1.user_name = 201\n", line_syntax::equals_spaced, "no version line: account.1.user_name = 201"},
        {"#!version:1.0.0.1\naccount.1.user_name: 201\n", line_syntax::equals_spaced, "account.1.user_name: 201"},
        {"account1_user=201\n", line_syntax::equals_plain, ""},
        {"account1_user = 201\n", line_syntax::equals_plain, "account1_user = 201"},
        {"[section]\n", line_syntax::equals_plain, "[section]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_lines(c.text, c.syntax).refused, c.refused) << c.text;
    EXPECT_EQ(read_lines("key: \"a b\"\n", line_syntax::colon).values["key"], "a b");
}

// Runs in three steps: render and store each file, check the form of the XML files in one xmllint
// run, then compare the expected values, text files from the readings and XML files through one
// Python run.
TEST_F(vendor_templates, files_for_two_bound_accounts_hold_their_values)
{
    std::map<std::string, std::string> outputs;
    std::map<std::string, reading> readings;
    std::string xml_paths, queries;
    mkdir("out", 0700);
    for (const served_file& f : files) {
        SCOPED_TRACE(f.entry);
        std::string text = render(f.entry, {account_201, account_202});
        outputs[f.entry] = text;
        EXPECT_FALSE(text.empty());
        // Template directives are written in braces, so a brace left in the output means one was
        // not expanded. For the same reason no template may put a literal brace into its output.
        EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
        std::string path = dir + "/out/" + f.entry;
        std::ofstream(path) << text;
        // The phone that no account is bound to gets a file of the same form.
        std::string unbound = render(f.entry, {});
        EXPECT_EQ(unbound.find_first_of("{}"), std::string::npos) << unbound;
        std::ofstream(path + ".unbound") << unbound;
        if (f.xml) {
            xml_paths += " '" + path + "' '" + path + ".unbound'";
        } else {
            readings[f.entry] = read_lines(text, f.syntax);
            EXPECT_EQ(readings[f.entry].refused, "") << text;
            EXPECT_EQ(read_lines(unbound, f.syntax).refused, "") << unbound;
        }
    }
    // The exit code is echoed into the same output as the error text, so the comparison fails on a
    // bad exit code and on any message, even a mere warning.
    EXPECT_EQ(command_output("xmllint --noout" + xml_paths + " 2>&1; echo rc=$?"), "rc=0\n");

    std::vector<const expected_value*> xml_rows;
    for (const expected_value& v : expected_values) {
        // An entry missing from the files table counts as text. Its reading is then empty, and the
        // ASSERT below reports the key.
        bool xml = false;
        for (const served_file& f : files)
            if (std::string(f.entry) == v.entry)
                xml = f.xml;
        if (!xml) {
            SCOPED_TRACE(std::string(v.entry) + ": " + v.key);
            auto& values = readings[v.entry].values;
            ASSERT_TRUE(values.count(v.key)) << outputs[v.entry];
            EXPECT_EQ(values[v.key], fill(v.value));
            continue;
        }
        xml_rows.push_back(&v);
        // Queries are written in the order of xml_rows, a tab between path and query, and the
        // answers are matched to the rows by position. The script therefore has to print exactly
        // one line for each query, or all later rows are compared with the wrong answer.
        queries += dir + "/out/" + v.entry + "\t" + v.key + "\n";
    }
    std::ofstream("queries.txt") << queries;
    std::ofstream("query.py") << xml_query_script;
    std::istringstream answers(command_output("python3 query.py queries.txt 2>&1"));
    for (const expected_value* v : xml_rows) {
        std::string answer;
        std::getline(answers, answer);
        EXPECT_EQ(answer, fill(v->value)) << v->entry << ": " << v->key;
    }
}

TEST_F(vendor_templates, the_address_book_lists_all_thirty_entries_escaped)
{
    std::string text = render("polycom_adrbook.xml", {account_201, account_202});
    std::ofstream("directory.xml") << text;
    EXPECT_EQ(command_output("xmllint --noout directory.xml 2>&1; echo rc=$?"), "rc=0\n");
    EXPECT_NE(text.find("<fn>F1 &amp; &lt;co&gt;</fn>"), std::string::npos) << text;
    EXPECT_NE(text.find("<sd>12</sd>"), std::string::npos);
    // Three questions to the directory: the number of items, all last names joined by "|", and the
    // first name of the first item.
    std::ofstream("queries.txt") << dir + "/directory.xml\tcount:.//item\n" + dir + "/directory.xml\tall:.//item/ln\n" +
                                        dir + "/directory.xml\t.//item/fn\n";
    std::ofstream("query.py") << xml_query_script;
    std::string expected_names;
    for (int i = 1; i <= 30; i++)
        expected_names += (i > 1 ? "|L" : "L") + std::to_string(i);
    // The names must come in row order, L1 to L30. The last answer has passed through an XML
    // parser, so the escapes checked in the raw text above have become plain characters again.
    EXPECT_EQ(command_output("python3 query.py queries.txt 2>&1"), "30\n" + expected_names + "\nF1 & <co>\n");
}

TEST_F(vendor_templates, a_changed_parameter_shows_in_the_next_file)
{
    // The fragments reach from the key to the end of the value or a distinctive part of it, and go
    // through fill. For spa_transport this shows that TLS also changes the port, from `$udp` to
    // `$tls`.
    struct {
        const char* entry;
        const char* parameter;
        const char* value;
        const char* before;
        const char* after;
    } cases[] = {
        {"spa_phone.txt", "spa_codec", "G722", "<Preferred_Codec_1_ ua=\"na\">G711a<",
         "<Preferred_Codec_1_ ua=\"na\">G722<"},
        {"spa_phone.txt", "spa_transport", "TLS", "<Proxy_1_ ua=\"na\">127.0.0.1:$udp<",
         "<Proxy_1_ ua=\"na\">127.0.0.1:$tls<"},
        {"yealink_common.txt", "yealink_web", "0", "\nstatic.wui.http_enable = 1\n",
         "\nstatic.wui.http_enable = 0\n"},
        {"aastra.txt", "aastra_codecs", "payload=0;ptime=30;silsupp=off", "\nsip customized codec: payload=9;",
         "\nsip customized codec: payload=0;ptime=30;silsupp=off\n"},
        {"polycom_sip.xml", "polycom_g729", "0", "voice.codecPref.G729_AB=\"4\"", "voice.codecPref.G729_AB=\"0\""},
        {"sep_cnf.xml", "cisco_web", "1", "<webAccess>0</webAccess>", "<webAccess>1</webAccess>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        std::string before = render(c.entry, {account_201});
        EXPECT_NE(before.find(fill(c.before)), std::string::npos) << before;
        int row = pnp_parms.find_row(column::name, c.parameter);
        // The parameter must already have a row, which the test then changes. Changes stay in
        // place for the later cases, so those must not depend on an earlier parameter's old value.
        ASSERT_GT(row, 0);
        pnp_parms.set(row, column::value, c.value, false, false);
        std::string after = render(c.entry, {account_201});
        EXPECT_NE(after.find(fill(c.after)), std::string::npos) << after;
        // The old text has to be gone too, which catches a file that gains the new value but still
        // carries the old one elsewhere.
        EXPECT_EQ(after.find(fill(c.before)), std::string::npos);
    }
}

}  // namespace vendor_templates_test
