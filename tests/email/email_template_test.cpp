// The email template processor: variables, blocks, enum items, translations,
// braces that are no markers, click-to-dial links with their values
// URL-encoded, the title as subject; a block left open does not silence the
// next template.
#include <gtest/gtest.h>

#include <string>

#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_template.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

// Gives each test a fresh directory, the loaded columns and known texts for the two oem markers
// and the two translated words. The marker table expects these texts back literally, so a changed
// text here needs the same change there.
class email_template_test : public email_dir_test {
protected:
    void SetUp() override
    {
        email_dir_test::SetUp();
        // The click-to-dial test writes cells by column, so the columns must exist first. From the
        // second test on, the call finds its flag set and does nothing.
        load_schema_once();
        set_setting_raw(setting_app_footer, "Footer text");
        set_setting_raw(setting_app_help, "https://help.x.test/");
        // The translations the table's markers look up, in the default language.
        dict_set_translation("", "Subject", "en", "Subject line");
        dict_set_translation("", "Hello", "en", "Hello there");
    }
};

TEST_F(email_template_test, markers_as_the_table_says)
{
    // Rows that look alike differ in one point. The word after the brace may be in either case,
    // but "Variable" in place of "variable" yields nothing. With a=1 and b=3, the inner block
    // wanting b=2 drops B while A and C stay, giving "AC.". The enum value X matches the item x,
    // whose text On+air%21 is decoded to "On air!".
    struct row {
        const char* template_text;
        std::map<std::string, std::string> vars;
        const char* expected;
    } rows[] = {
        {"Hello {ssi variable name}", {{"name", "Ann"}}, "Hello Ann"},
        {"Hello {ssi variable name}", {}, "Hello "},
        {"Hello {SSI variable name}", {{"name", "Ann"}}, "Hello Ann"},
        {"Hello {ssi Variable name}", {{"name", "Ann"}}, "Hello "},
        {"<{ssi htmvar n}>", {{"n", "a<b>&c"}}, "<a&#60;b&#62;&#38;c>"},
        {"{ssi start lang de}Hallo{ssi stop lang de}!", {{"lang", "de"}}, "Hallo!"},
        {"{ssi start lang de}Hallo{ssi stop lang de}!", {{"lang", "en"}}, "!"},
        {"{ssi start lang de}Hallo{ssi stop lang de}!", {}, "!"},
        {"{ssi start a 1}A{ssi start b 2}B{ssi stop b 2}C{ssi stop a 1}.", {{"a", "1"}, {"b", "3"}}, "AC."},
        {"[{ssi enum state 1=Busy 0=Free =None}]", {{"state", "1"}}, "[Busy]"},
        {"[{ssi enum state 1=Busy 0=Free =None}]", {{"state", "0"}}, "[Free]"},
        {"[{ssi enum state 1=Busy 0=Free =None}]", {{"state", ""}}, "[None]"},
        {"[{ssi enum state 1=Busy 0=Free =None}]", {{"state", "2"}}, "[]"},
        {"[{ssi enum state x=On+air%21}]", {{"state", "X"}}, "[On air!]"},
        {"body { color: red; } p {x}", {}, "body { color: red; } p {x}"},
        {"{lng Subject} {ssi li Hello}", {}, "Subject line Hello there"},
        {"{ssi oem copyright}|{ssi oem help}", {}, "Footer text|https://help.x.test/"},
        {"[{ssi max_calls key}][{ssi max_registrations}]", {}, "[0][0]"},
        {"{ssi c2d caller}", {{"caller", "<Ann & Bob>"}, {"user", "0"}}, "&#60;Ann &#38; Bob&#62;"},
        {"{ssi c2dcode caller}", {{"caller", "a<b"}, {"user", "5"}}, "a&#60;b"},
        {"{ssi c2d caller}", {{"caller", "1"}}, ""},
        {"open { no close", {}, "open { no close"},
    };
    for (const row& r : rows) {
        email_template_vars vars;
        // A name missing from the row stays missing here, which is not the same as an empty value:
        // the enum row needs state present and empty to choose "None".
        for (const auto& v : r.vars)
            vars[str(v.first.c_str())] = str(v.second.c_str());
        EXPECT_EQ(text(expand_email_template(r.template_text, vars, "email_missed.htm")), r.expected)
            << r.template_text;
    }
}

// The variable x is not set, so the block is skipped and the text ends while output is still off.
// The second call must start with output on again, or "next" would come back empty.
TEST_F(email_template_test, an_open_block_does_not_silence_the_next_template)
{
    email_template_vars vars;
    EXPECT_EQ(text(expand_email_template("a{ssi start x 1}b", vars, "t")), "a");
    EXPECT_EQ(text(expand_email_template("next", vars, "t")), "next");
}

TEST_F(email_template_test, click_to_dial_links_carry_their_values_encoded)
{
    // The account refers to the alias and the extension by row number, so those two rows are made
    // first. Their texts hold a blank, an ampersand and a quote, which would break a URL or an
    // attribute if copied unchanged.
    int alias = user_alias.new_row(false);
    user_alias.set(alias, column::name, "40 1&x", false, false);
    int extension = extensions.new_row(false);
    extensions.set(extension, column::first_name, "Ann\"", false, false);
    extensions.set(extension, column::display_name, "Lee & Co", false, false);
    int account = users.new_row(false);
    users.set(account, column::id, str(extension, 0), false, false);
    users.set(account, column::alias, str(alias, 0), false, false);
    set_setting_raw(setting_c2d_root, "http://pbx.example:8080");

    email_template_vars vars;
    vars["user"] = str(account, 0);
    vars["caller"] = "+49 30\"><script>";
    // Starts with one name to show that expansion appends the images it used and keeps what was
    // there.
    vars["images"] = "logo";
    std::string out = text(expand_email_template("{ssi c2d caller call.png adr.png}", vars, "t"));
    // The account's SIP URI after its colon (the blank escaped there), encoded;
    // the alias has no domain.
    std::string link = "http://pbx.example:8080/remote_call.htm?user=40%25201%26x%40&dest=%2B49+30%22%3E%3Cscript%3E";
    // The alias appears in both links: through the SIP URI its blank becomes %20 and then %2520,
    // while as the plain number it is encoded once, to 40+1%26x.
    EXPECT_EQ(out, "<a href=\"" + link + "\"><img src=\"cid:call.png\"></a>"
                   "<a href=\"http://pbx.example:8080/usr_adrbook.htm?first=Ann%22&last=Lee+%26+Co&number=40+1%26x"
                   "&speed=&cmc=&addadrbook=Create\"><img src=\"cid:adr.png\"></a>");
    EXPECT_EQ(text(vars["images"]), "logo call.png adr.png");
    // Without image names the caller itself is the link text. There the angle brackets are escaped
    // and the quote stays, while inside the href the quote is %22.
    EXPECT_EQ(text(expand_email_template("{ssi c2d caller}", vars, "t")),
              "<a href=\"" + link + "\">+49 30\"&#62;&#60;script&#62;</a>");
    EXPECT_EQ(text(url_base("https://pbx.x.test:8443/a/b?c")), "https://pbx.x.test:8443");
    // This class has no teardown of its own, so the setting and rows are undone here. The checks
    // above are EXPECTs, so a mismatch still reaches these lines.
    set_setting_raw(setting_c2d_root, "");
    users.delete_row(account);
    extensions.delete_row(extension);
    user_alias.delete_row(alias);
}

TEST_F(email_template_test, subject_from_the_title)
{
    EXPECT_EQ(text(extract_html_title("<html><head><TITLE>New Voicemail</Title></head>")), "New Voicemail");
    // The title ends at the first closing tag; a search for the last one would return both titles
    // and the tags between them.
    EXPECT_EQ(text(extract_html_title("<title>a</title><title>b</title>")), "a");
    EXPECT_EQ(text(extract_html_title("<html><body>no title</body></html>")), "");
    EXPECT_NE(log_text().find("Could not find title tag in html document"), std::string::npos);
}
