// The maker's own phone files, expanded from the built-in files as the file
// generator does for extension 201 of the template fixture (with 202 on the
// same MAC for the d6x family): every XML file passes the project's RelaxNG
// schema (tests/provisioning/orva_config.rng) in one xmllint run, the
// configuration carries 201's name, password, registrar and the domain's
// dial plan, the keys list the button profile's keys in order, each dial-plan
// file its region's plan, and the boot file is lines of key=value naming the
// files by MAC. The 14 language files parse and hold exactly the keys of EN.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "provisioning/pnp_loader.h"
#include "provisioning/provisioning_definitions.h"
#include "provisioning/vendor_dial_plans.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/provisioning/template_fixture.h"

namespace orva_templates_test {

using template_fixture::account_201;

// Joined with each kind below into names such as orva_d2x_config.xml, three families times nine
// kinds, so 27 files. A new entry in either list changes the file names of three tests and the
// total expected of the boot file.
const char* const families[] = {"d2x", "d6x", "d7x"};
// The underscore in the dial-plan kinds belongs to the file name; the boot file writes the same
// kind with a hyphen in its keys.
const char* const kinds[] = {"config",      "keys",        "dialplan_na", "dialplan_eu", "dialplan_uk",
                             "dialplan_de", "dialplan_au", "firmware",    "settings"};
// The account id that generate() takes, not the extension: id 7 has to be the fixture's account
// with extension 202, as the d6x checks expect that number and its password.
const int account_202 = 7;
const std::string schema = std::string(PBX_SOURCE_DIR) + "/tests/provisioning/orva_config.rng";
const std::string builtin_dir = std::string(PBX_SOURCE_DIR) + "/builtin/files/";
const std::string orva_mac = "0ACA1E000201";

// The stream is a temporary, so the file is flushed and closed when the statement ends and an
// xmllint started afterwards reads it whole. Older content is replaced.
void write_text_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened gives an empty string and no error, so callers have to notice
// emptiness themselves, as generate() does for a template.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class orva_templates : public template_fixture::template_test {
protected:
    // The base fixture comes first, since the tables and variables changed here are its own. The
    // dial plans must be on disk before they are loaded, and the domain then picks one of them by
    // name.
    void SetUp() override
    {
        template_test::SetUp();
        // The dial plans from the override directory, as the store serves them.
        mkdir("html", 0700);
        write_text_file("html/dialplans.xml", read_file(builtin_dir + "dialplans.xml"));
        load_vendor_dial_plans();
        // This choice is what puts 110|112|0x.T into every configuration until a test sets another
        // plan for domain 1.
        domains.set(1, column::dp, "germany", false, false);
        // The MAC reaches the templates as a variable; it comes back in the device element and in
        // the mac= part of the file addresses.
        variables[str("mac")] = str(orva_mac.c_str());
    }

    void TearDown() override
    {
        // The plans are read once per process by design: leave none behind.
        vendor_dial_plans.clear();
        // The default plan is kept apart from the list of plans, so clearing the list alone would
        // leave it to the next test.
        default_vendor_dial_plan = str();
        template_test::TearDown();
    }

    // The built-in file expanded as the generator does, with the accounts.
    std::string generate(const std::string& name, const std::vector<int>& ids, const char* encoding = "xml")
    {
        str tmpl(read_file(builtin_dir + name).c_str());
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns a string. An empty template is reported here and the expansion
        // still runs.
        EXPECT_FALSE(tmpl.empty()) << name;
        return text_of(expand_pnp_template(tmpl, str(name.c_str()), str(encoding), ids, variables, 1));
    }
};

TEST_F(orva_templates, every_generated_file_passes_the_schema)
{
    // The two language files belong to no family; with the 27 family files they make 29 names.
    std::vector<std::string> names = {"orva_gui_lang.xml", "orva_web_lang.xml"};
    for (const char* family : families)
        for (const char* kind : kinds)
            names.push_back(std::string("orva_") + family + "_" + kind + ".xml");
    std::string files;
    for (const std::string& name : names) {
        // Only the d6x files are expanded with two accounts, so the schema also sees a
        // configuration with a second line.
        std::vector<int> ids = {account_201};
        if (name.find("_d6x_") != std::string::npos)
            ids.push_back(account_202);
        std::string generated = generate(name, ids);
        // This holds only while the templates contain no literal opening brace of their own; such
        // a brace would be reported as a directive.
        EXPECT_EQ(generated.find('{'), std::string::npos) << "a directive left over\n" << generated;
        write_text_file(dir + "/" + name, generated);
        // Each path is quoted for the shell and starts with a space, so the pieces can be strung
        // together behind the schema argument.
        files += " '" + dir + "/" + name + "'";
    }
    // One run for all; it names each file that validates.
    std::string out = command_output("xmllint --noout --relaxng '" + schema + "'" + files + " 2>&1");
    // xmllint reports its verdicts on stderr, hence the 2>&1. A good file is reported as its path
    // followed by "validates", a bad one as "fails to validate", so the searched text cannot match
    // a refusal.
    for (const std::string& name : names)
        EXPECT_NE(out.find(dir + "/" + name + " validates"), std::string::npos)
            << name << "\n" << out << "\n" << read_file(dir + "/" + name);

    // The schema is no sieve that lets anything through: a line without its
    // account and a key of an unknown type are refused.
    struct broken_case {
        const char* name;
        std::string from;
        std::string to;
    } broken[] = {
        {"orva_d2x_config.xml", "<account>201</account>", ""},
        {"orva_d6x_keys.xml", "type=\"blf\"", "type=\"bogus\""},
        {"orva_d7x_config.xml", "mac=\"" + orva_mac + "\"", "mac=\"00\""},
    };
    // Each case takes a file that has just validated and changes one place in it, so a refusal can
    // only come from that change.
    for (const broken_case& b : broken) {
        std::string text = read_file(dir + "/" + b.name);
        size_t at = text.find(b.from);
        // Stops the test when the text to change is not there: replace() would throw at npos, and
        // an unchanged file would say nothing about the schema.
        ASSERT_NE(at, std::string::npos) << b.name << "\n" << text;
        // Only the first occurrence is replaced; one bad element is enough for the whole file to
        // be refused.
        text.replace(at, b.from.size(), b.to);
        write_text_file(dir + "/broken.xml", text);
        std::string verdict = command_output("xmllint --noout --relaxng '" + schema + "' '" + dir +
                                             "/broken.xml' 2>&1");
        // The wording is asked for and not just a missing "validates", because a file that does
        // not parse at all or a command that does not start would lack that word too.
        EXPECT_NE(verdict.find("fails to validate"), std::string::npos) << b.name << "\n" << verdict;
    }
}

TEST_F(orva_templates, configuration_lines_keys_and_dial_plans)
{
    // The ports come from the fixture and may not be written as fixed numbers in the expected
    // texts.
    std::string udp = std::to_string(udp_port), tls = std::to_string(tls_port);
    std::string registrar = "<registrar host=\"127.0.0.1\" port=\"" + udp + "\"/>";
    struct config_case {
        const char* family;
        std::vector<int> ids;
        std::vector<std::string> accounts;
    } configs[] = {
        {"d2x", {account_201}, {"201"}},
        {"d6x", {account_201, account_202}, {"201", "202"}},
        {"d7x", {account_201}, {"201"}},
    };
    for (const config_case& c : configs) {
        std::string config = generate(std::string("orva_") + c.family + "_config.xml", c.ids);
        // Finds a line only when account is its first child. A line written otherwise is not
        // collected, and the comparison of the account lists then shows it as missing.
        std::regex line_re("<line index=\"(\\d+)\">\\s*<account>([^<]*)</account>");
        std::vector<std::string> seen;
        int index = 0;
        for (std::sregex_iterator it(config.begin(), config.end(), line_re), end; it != end; ++it) {
            // The indexes have to run 1, 2, ... without a gap, in the order of the accounts passed
            // in.
            EXPECT_EQ((*it)[1].str(), std::to_string(++index)) << c.family;
            seen.push_back((*it)[2].str());
        }
        // Comparing whole lists catches a missing line, an extra one and a wrong order: the d6x
        // must give exactly 201, then 202.
        EXPECT_EQ(seen, c.accounts) << config;
        // The plain literals are wrapped in std::string because the braced list needs one element
        // type. The display name A&B <"x"> is expected with its ampersand, brackets and quotes
        // escaped. Each part is looked for anywhere in the text, so this loop does not tell which
        // line of a d6x holds it.
        for (const std::string& part :
             {std::string("<password>sip-secret</password>"), registrar,
              "<outbound-proxy>sip:127.0.0.1:" + tls + ";transport=tls</outbound-proxy>",
              std::string("<display-name>A&amp;B &lt;&quot;x&quot;&gt;</display-name>"),
              std::string("<dialplan>110|112|0x.T</dialplan>"), std::string("<mailbox>*97201</mailbox>"),
              "<device mac=\"" + orva_mac + "\"", "<menus url=\"https://127.0.0.1:" + std::to_string(https_port) + "/orva/menu.xml?auth=basic\"/>",
              std::string("<admin user=\"padmin\" password=\"ppass\" pin=\"1357\" web-port=\"\"/>"),
              "/prov/orva_" + std::string(c.family) + "_keys.xml?mac=" + orva_mac + "\""})
            EXPECT_NE(config.find(part), std::string::npos) << c.family << ": " << part << "\n" << config;
    }
    // The second line of the d6x carries 202's password, not 201's.
    std::string d6x = generate("orva_d6x_config.xml", {account_201, account_202});
    // One unbroken stretch from account to password ties the password to 202's line. Line breaks
    // and indentation count, so a new layout of the template has to be followed here.
    EXPECT_NE(d6x.find("<account>202</account>\n      <domain>dom.test</domain>\n      <display-name>202</display-name>\n"
                       "      <auth-user>202</auth-user>\n      <password>other</password>"),
              std::string::npos)
        << d6x;

    // The fixture's profile: key 1 a line, key 2 a busy lamp (the last row of
    // that number wins); no other key.
    for (const char* family : families) {
        std::string keys = generate(std::string("orva_") + family + "_keys.xml", {account_201});
        // Matches only a key element that has these two attributes and nothing else.
        std::regex key_re("<key index=\"(\\d+)\" type=\"([a-z]+)\"/>");
        std::vector<std::string> listed;
        for (std::sregex_iterator it(keys.begin(), keys.end(), key_re), end; it != end; ++it)
            listed.push_back((*it)[1].str() + "=" + (*it)[2].str());
        // The order counts as well as the content, and a third key or a filler for an unused
        // position would fail.
        EXPECT_EQ(listed, (std::vector<std::string>{"1=line", "2=blf"})) << family << "\n" << keys;
    }

    // Each region's own plan, whatever the domain's.
    struct plan_case {
        const char* region;
        const char* plan;
    } plans[] = {
        {"na", "911|1[2-9]xx[2-9]xxxxxx|[2-9]xx[2-9]xxxxxx|011x.T"},
        {"eu", "112|00x.T|0[1-9]x.T"},
        {"uk", "999|112|0x.T"},
        {"de", "110|112|0x.T"},
        {"au", "000|112|0x.T"},
    };
    // The domain still has the plan germany from SetUp, so a file that followed the domain would
    // show 110|112|0x.T for na instead of the plan beginning with 911.
    for (const char* family : families)
        for (const plan_case& p : plans) {
            std::string file = generate(std::string("orva_") + family + "_dialplan_" + p.region + ".xml", {account_201});
            EXPECT_NE(file.find(std::string("<dialplan region=\"") + p.region + "\""), std::string::npos) << file;
            // The end of the opening tag and the closing tag enclose the plan, so the element must
            // hold exactly this text. Without them a longer plan that merely contains it would
            // pass.
            EXPECT_NE(file.find(std::string("\">") + p.plan + "</dialplan>"), std::string::npos) << file;
        }
    // A plan name that names no plan gives the default plan's rule for the
    // maker; no plan of the domain, none.
    domains.set(1, column::dp, "nosuch", false, false);
    // The plans are not loaded again between these expansions: the domain's plan name is looked up
    // each time a file is generated.
    EXPECT_NE(generate("orva_d2x_config.xml", {account_201}).find("<dialplan>x.T</dialplan>"), std::string::npos);
    domains.set(1, column::dp, "", false, false);
    EXPECT_NE(generate("orva_d2x_config.xml", {account_201}).find("<dialplan></dialplan>"), std::string::npos);
}

TEST_F(orva_templates, the_boot_file_names_every_file_by_the_mac)
{
    // The boot file is plain key=value text and is expanded with an empty encoding, not with xml.
    std::string boot = generate("orva_common.cfg", {account_201}, "");
    std::string http = "http://127.0.0.1:" + std::to_string(http_port) + "/prov";
    // A key cannot contain an equals sign, so a line is split at its first one; the values have
    // another in ?mac=. Underscores and capitals in a key make the line fail.
    std::regex line_re("([a-z0-9.-]+)=(.*)");
    std::map<std::string, std::string> values;
    std::istringstream in(boot);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, line_re)) << line;
        // Has to come before the assignment, which would overwrite the earlier value and hide the
        // repetition.
        EXPECT_EQ(values.count(m[1].str()), 0u) << "twice: " << line;
        values[m[1].str()] = m[2].str();
    }
    EXPECT_EQ(values["mac"], orva_mac);
    EXPECT_EQ(values["server"], http);
    for (const char* family : families)
        for (const char* kind : kinds) {
            // For d2x and dialplan_na the key becomes d2x.dialplan-na, while its value keeps the
            // underscore of the file name orva_d2x_dialplan_na.xml.
            std::string key = std::string(family) + "." + kind;
            std::replace(key.begin(), key.end(), '_', '-');
            // Looking up a missing key inserts an empty value, so a missing file shows up here by
            // its key and no longer in the total below.
            EXPECT_EQ(values[key], http + "/orva_" + family + "_" + kind + ".xml?mac=" + orva_mac) << key;
        }
    // The language files are the same for every phone, so this address carries no MAC.
    EXPECT_EQ(values["gui-languages"], http + "/orva_gui_lang.xml");
    // The MAC and the server, 27 family files and two language entries make 31; an unexpected
    // extra key raises the number.
    EXPECT_EQ(values.size(), 2u + 27u + 2u);
}

TEST_F(orva_templates, language_files_hold_the_keys_of_english)
{
    // Seven languages for each of the two kinds give the 14 files.
    const char* const languages[] = {"EN", "DE", "IT", "FR", "NL", "RU", "TR"};
    // Words that German writes as English does.
    const std::set<std::string> same_in_german = {"web.firmware", "web.status"};
    // Collects keys of lower-case letters, dots and underscores only. The text may be empty but
    // cannot contain markup.
    std::regex text_re("<text key=\"([a-z_.]+)\">([^<]*)</text>");
    for (const char* kind : {"gui", "web"}) {
        std::map<std::string, std::map<std::string, std::string>> texts;
        std::string files;
        for (const char* code : languages) {
            std::string name = std::string("orva/") + kind + "_lang_" + code + ".xml";
            // These files are read as they are and not passed through generate().
            std::string content = read_file(builtin_dir + name);
            std::string path = dir + "/" + kind + "_" + code + ".xml";
            write_text_file(path, content);
            files += " '" + path + "'";
            for (std::sregex_iterator it(content.begin(), content.end(), text_re), end; it != end; ++it) {
                EXPECT_EQ(texts[code].count((*it)[1].str()), 0u) << name << " twice " << (*it)[1].str();
                texts[code][(*it)[1].str()] = (*it)[2].str();
            }
            EXPECT_NE(content.find(std::string("code=\"") + code + "\""), std::string::npos) << name;
        }
        std::string out = command_output("xmllint --noout --relaxng '" + schema + "'" + files + " 2>&1");
        for (const char* code : languages)
            EXPECT_NE(out.find(dir + "/" + kind + "_" + code + ".xml validates"), std::string::npos) << out;
        // Without this lower limit, a pattern that matches nothing would leave all key sets empty
        // and therefore equal, and the test would pass.
        ASSERT_GT(texts["EN"].size(), 10u) << kind;
        for (const char* code : languages) {
            // Equal sets mean that a language neither lacks an English key nor has one that
            // English does not know.
            std::set<std::string> keys, english;
            for (const auto& t : texts[code])
                keys.insert(t.first);
            for (const auto& t : texts["EN"])
                english.insert(t.first);
            EXPECT_EQ(keys, english) << kind << " " << code;
        }
        // A German text equal to the English one counts as untranslated, except for the listed
        // words.
        for (const auto& t : texts["EN"]) {
            if (same_in_german.count(t.first) == 0) {
                EXPECT_NE(texts["DE"][t.first], t.second) << kind << " " << t.first;
            }
        }
    }
}

TEST_F(orva_templates, every_file_is_an_entry_of_the_maker_in_pnp_xml)
{
    load_pnp_entries(str(read_file(builtin_dir + "pnp.xml").c_str()));
    // A copy, because the definitions it comes from are replaced on the next line and the checks
    // below still need the entries.
    std::map<str, pnp_entry> entries = current_definitions()->pnp_entries;
    // Empty definitions and an empty parameter table are put back before the first check, so even
    // an ASSERT that ends the test early leaves nothing loaded for others.
    install_definitions(provisioning_definitions());
    pnp_parms.clear();
    std::vector<std::string> names = {"orva_gui_lang.xml", "orva_web_lang.xml"};
    for (const char* family : families)
        for (const char* kind : kinds)
            names.push_back(std::string("orva_") + family + "_" + kind + ".xml");
    for (const std::string& name : names) {
        auto it = entries.find(str(name.c_str()));
        // Has to stop the test, since the iterator is dereferenced right after it.
        ASSERT_NE(it, entries.end()) << name;
        const pnp_entry& e = it->second;
        EXPECT_EQ(text_of(e.encoding), "xml") << name;
        EXPECT_EQ(text_of(e.pattern), name);
        EXPECT_EQ(text_of(e.vendor), "orva") << name;
        EXPECT_TRUE(e.tftp && e.http && e.https) << name;
        // Only the configurations answer a profile subscription, one family each.
        bool config = name.find("_config.xml") != std::string::npos;
        EXPECT_EQ(text_of(e.pnp_vendor), config ? "^orva$" : "") << name;
        // In orva_d2x_config.xml the two characters from position 5 are d2, which gives the
        // pattern ^d2. with a final dot that takes any character.
        EXPECT_EQ(text_of(e.pnp_model), config ? "^" + name.substr(5, 2) + "." : "") << name;
        // The braces are expected literally: an entry keeps its address as a template, and loading
        // does not fill it in.
        EXPECT_EQ(text_of(e.pnp_url), config ? "{http-url}/" + name + "?mac={mac}" : "") << name;
        // Of the names in this list only the two language files may be fetched without a login.
        EXPECT_EQ(e.anonymous, name.find("_lang.xml") != std::string::npos) << name;
    }
    auto boot = entries.find(str("orva_common.cfg"));
    ASSERT_NE(boot, entries.end());
    // Here the entry's name and its pattern differ. Each # stands for one hex digit, so the twelve
    // take a whole MAC, as in orva0ACA1E000201.cfg.
    EXPECT_EQ(text_of(boot->second.pattern), "orva############.cfg");
    EXPECT_EQ(text_of(boot->second.pnp_vendor), "") << "the boot file answers no profile subscription";
}

}  // namespace orva_templates_test
