// The list variables of the forms in a started pbx, seen with curl through
// one fixture template: which options each writes, which it marks, what it
// hides from a domain and what it escapes.
#include <sys/stat.h>

#include <map>

#include "tests/common/chromium_page.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace selection_lists_daemon_test {

using login_daemon_test::answer;

// The tables, pages and dictionary are written first, then the daemon is started on them. page_as
// logs in, fetches lists.htm and cuts it into named parts, which the tests compare with whole
// strings.
class selection_lists_daemon : public login_daemon_test::login_daemon {
protected:
    // The rows come in pairs of shown and hidden: for most lists there is one entry the user of
    // a.test must see and one of domain 2 that must stay out.
    void start_with_lists()
    {
        write_accounts();
        write_domain_rows(dir, 1, "a.test", {{"moh", "Jazz"}});
        // The double quote would end an HTML attribute early if written raw; the administrator's
        // list expects it as &#34;.
        write_domain_rows(dir, 3, "q\"x");
        // These cells supply current choices: "specify" is the option expected marked in the cfn
        // list, and 2 is the row number of Rock, the source moh_by_id expects marked.
        write_row_file(dir, "extensions", 11, {{"web_pass", "pw201"}, {"cfr", "2"}, {"cfn", "specify"}});
        // The domain cell decides who sees a source: 1 is the user's own domain, an empty cell is
        // open to the user too, and 2 hides Secret. The fourth name carries markup to show the
        // escaping in both the value and the text.
        write_row_file(dir, "mohs", 1, {{"name", "Jazz"}, {"domain", "1"}});
        write_row_file(dir, "mohs", 2, {{"name", "Rock"}, {"domain", ""}});
        write_row_file(dir, "mohs", 3, {{"name", "Secret"}, {"domain", "2"}});
        write_row_file(dir, "mohs", 4, {{"name", "<b>x</b>"}, {"domain", "1"}});
        // The option's value is the row number and its text is the display name, so this flag
        // becomes 13 with "Night &#38; day". Flag 23 belongs to domain 2 and must not appear.
        write_account_rows(dir, 13, 1, "srvflags", "night", {{"display", "Night & day"}});
        write_account_rows(dir, 23, 2, "srvflags", "other", {{"display", "Elsewhere"}});
        // Local is both in domain 1 and global, so it is listed under both conditions: the
        // expected values are 1, 1 and 3. Other meets neither for this user.
        write_row_file(dir, "dial_plan", 1, {{"name", "Local"}, {"domain", "1"}, {"global", "true"}});
        write_row_file(dir, "dial_plan", 2, {{"name", "Other"}, {"domain", "2"}});
        write_row_file(dir, "dial_plan", 3, {{"name", "<G>"}, {"domain", ""}, {"global", "true"}});
        // This row must leave no trace in the pnp part, which expects only the parameters of the
        // maker named there.
        write_row_file(dir, "pnp_parms", 1, {{"name", "p"}, {"vendor", "other"}, {"value", "1"}});
        write_row_file(dir, "certificates", 1, {{"subject", "<CN>"}, {"type", "ca"}});
        mkdir((dir + "/audio_en").c_str(), 0700);
        // Only aa_sales is expected among the prompts; bi_1.wav lies in the same folder to show
        // that a file alone does not make an option. The four letters of content are no playable
        // sound, so the list rests on the file names.
        for (const char* file : {"bi_1.wav", "aa_sales.wav"})
            write_text_file(dir + "/audio_en/" + file, "RIFF");
        mkdir((dir + "/html").c_str(), 0700);
        // list_moh writes its own select element with the id m1, whereas list_domains writes bare
        // options and needs the select around it.
        write_text_file(dir + "/html/selects.htm",
                        "<!-- {ssi permission user} -->\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                        "<title>selects</title></head><body>\n"
                        "<label for=\"m1\">music</label>{ssi list_moh domains:moh:domain m1 none}\n"
                        "<label for=\"domain\">domain</label><select id=\"domain\">{ssi list_domains domain}"
                        "</select>\n</body></html>\n");
        write_text_file(dir + "/html/lists.htm",
                        slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/webcontent/pages/selection_lists.htm"));
        // Columns are separated by tabs, and a row with an empty first column continues the group
        // above it, so all three words belong to lists.htm. They give the texts None, Specify and
        // Sales in the expected options.
        write_text_file(dir + "/html/dict.txt", "group\titem\ten\tde\nlists.htm\n\tnone\tNone\tKeine\n"
                                                "\tspecify\tSpecify\tAngeben\n\taa_sales\tSales\tVertrieb\n");
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        // Everything above must be on disk before the daemon starts, and no page is requested
        // until its port answers.
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // The text between "<name>[" and "]\n" of each line of the page.
    static std::map<std::string, std::string> parts(const std::string& body)
    {
        // A part may run over several lines, since the rows inside end in \r\n; only a bracket
        // directly followed by a newline closes it.
        std::map<std::string, std::string> out;
        size_t at = 0;
        while ((at = body.find('[', at)) != std::string::npos) {
            // On the first line rfind finds nothing and returns npos, and adding 1 wraps that to
            // 0, the start of the body.
            size_t start = body.rfind('\n', at) + 1;
            size_t end = body.find("]\n", at);
            // An opening bracket that is never closed ends the reading; the parts found so far are
            // kept.
            if (end == std::string::npos)
                break;
            // For "domains[x]\n" the start is 0, the opening bracket 7 and the closing one 9,
            // giving the name "domains" and the text "x". A name that occurs twice keeps its last
            // text.
            out[body.substr(start, at - start)] = body.substr(at + 1, end - at - 1);
            // Going on from the closing bracket skips any opening brackets inside the text just
            // stored.
            at = end;
        }
        return out;
    }

    // The start page is the one the login is expected to lead to, and it differs between user and
    // administrator. The status is checked with EXPECT because the ASSERT macros cannot be used in
    // a function that returns a value.
    std::map<std::string, std::string> page_as(const std::string& login_fields, const std::string& start_page)
    {
        std::string session = log_in(new_session(), login_fields, start_page);
        answer page = get("/lists.htm", session);
        EXPECT_EQ(page.status(), "HTTP/1.1 200 Ok") << page.text;
        return parts(page.body());
    }
};

// The part is the name before the bracket in lists.htm, and the reason is printed when the
// comparison fails.
struct list_case {
    const char* part;
    const char* expected;
    const char* why;
};

// The strings are compared whole, so the order of options, the attributes and the \r\n endings
// count as well. Sources appear in row order: Jazz, Rock, then the one with markup, with the
// hidden third row leaving no gap.
const list_case user_cases[] = {
    {"prompts", "<option value=\"aa_sales\">Sales</option>\r\n",
     "only the prompt with a file of the session's language, no select tags"},
    {"languages",
     "<select id=\"langsel\" name=\"langsel\" class=\"cCombo\">\r\n<option value=\"\">None</option>\r\n</select>\r\n",
     "a key naming no setting: only the empty option"},
    {"moh_by_name",
     "<select id=\"m1\" name=\"m1\" class=\"cCombo\">\r\n<option value=\"\">None</option>\r\n"
     "<option value=\"Jazz\" selected=\"selected\">Jazz</option>\r\n<option value=\"Rock\">Rock</option>\r\n"
     "<option value=\"&#60;b&#62;x&#60;/b&#62;\">&#60;b&#62;x&#60;/b&#62;</option>\r\n</select>\r\n",
     "a cell holding a name marks its row; the other domain's row is hidden"},
    {"moh_by_id",
     "<select id=\"m2\" name=\"m2\" class=\"cCombo\">\r\n<option value=\"\">None</option>\r\n"
     "<option value=\"Jazz\">Jazz</option>\r\n<option value=\"Rock\" selected=\"selected\">Rock</option>\r\n"
     "<option value=\"&#60;b&#62;x&#60;/b&#62;\">&#60;b&#62;x&#60;/b&#62;</option>\r\n</select>\r\n",
     "a cell holding a row id marks that row"},
    {"moh_none",
     "<select id=\"m3\" name=\"m3\" class=\"cCombo\">\r\n<option value=\"\" selected=\"selected\">None</option>\r\n"
     "<option value=\"Jazz\">Jazz</option>\r\n<option value=\"Rock\">Rock</option>\r\n"
     "<option value=\"&#60;b&#62;x&#60;/b&#62;\">&#60;b&#62;x&#60;/b&#62;</option>\r\n</select>\r\n",
     "no current source: the empty option"},
    {"flags",
     "<select id=\"cfn\" name=\"cfn\" onChange=\"pick(this);\" class=\"cCombo\">\r\n<option value=\"\">None</option>\r\n"
     "<option value=\"specify\" selected=\"selected\">Specify</option>\r\n"
     "<option value=\"13\">Night &#38; day</option>\r\n</select>\r\n",
     "specify marked, the empty option never; the domain's flags only"},
    {"dialplans",
     "<select name=\"plan\" size=\"1\" class=\"cCombo\">\r\n<option value=\"\">None</option>\r\n"
     "<option value=\"1\" selected=\"selected\">Local</option>\r\n"
     "<option value=\"1\" selected=\"selected\">Local</option>\r\n"
     "<option value=\"3\">&#60;G&#62;</option>\r\n</select>\r\n",
     "a global plan of the domain is listed twice"},
    {"pnp",
     "<tr><td class=\"b\">orva</td></tr>\r\n<tr><td class=\"a\">Phone web port:</td><td><input "
     "name=\"orva_admin_port\" id=\"orva_admin_port\" type=\"text\" value=\"80\" class=\"cText250\" /></td></tr>\r\n"
     "<tr><td class=\"a\">Time server:</td><td><input name=\"orva_ntp_server\" id=\"orva_ntp_server\" "
     "type=\"text\" value=\"\" class=\"cText250\" /></td></tr>\r\n",
     "the maker's parameters of the built-in pnp.xml; another vendor's not"},
    {"confrooms", "", "no account in the variable: nothing"},
    {"domains", "<option value=\"1\" selected>a.test</option>\r\n", "a user sees only the own domain"},
};

TEST_F(selection_lists_daemon, each_list_of_a_user_page)
{
    start_with_lists();
    std::map<std::string, std::string> got =
        page_as("login_account=201@a.test&login_password=pw201&login_type=user&login=1", "usr_index.htm");
    // A name the page lacks reads as an empty string from the map, so a case that expects text
    // fails with its reason instead of stopping the loop.
    for (const list_case& c : user_cases)
        EXPECT_EQ(got[c.part], c.expected) << c.part << ": " << c.why;
}

TEST_F(selection_lists_daemon, the_administrator_sees_every_domain_and_certificate_escaped)
{
    start_with_lists();
    std::map<std::string, std::string> got =
        page_as("login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    // All three domains appear in row order and none is marked, unlike the user's list, where the
    // single own domain is selected.
    EXPECT_EQ(got["domains"],
              "<option value=\"1\">a.test</option>\r\n<option value=\"2\">b.test</option>\r\n"
              "<option value=\"3\">q&#34;x</option>\r\n");
    // Both links carry the certificate's row number 1, and the delete link leads back to the page
    // that holds the list.
    EXPECT_EQ(got["certs"],
              "<tr class=\"c\"><td>&#60;CN&#62;</td><td>ca</td><td><a href=\"lists.htm?deletecert=1\"><img "
              "src=\"img/delete.gif\" /></a><a href=\"certificate.cert?id=1\"><img src=\"img/record.gif\" "
              "/></a></td></tr>\r\n");
}

// What a browser shows of the selects: markup in a source name and a double
// quote in a domain name stay text.
TEST_F(selection_lists_daemon, a_browser_shows_names_with_markup_as_text)
{
    start_with_lists();
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    // Each call runs the script with its own login. Its error output is merged into the text, so a
    // failure of the script itself shows up in the message below.
    auto selects_as = [&](const std::string& account, const std::string& password) {
        std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                            "/tests/webadmin/select_texts_browser.py' --base '" + base +
                                            "' --account '" + account + "' --password '" + password +
                                            "' --page /selects.htm 2>&1");
        std::map<std::string, std::string> lines = chromium_output_lines(output);
        EXPECT_EQ(lines.count("error"), 0u) << output;
        return lines;
    };
    std::map<std::string, std::string> user = selects_as("201@a.test", "pw201");
    // The script joins the option texts with bars. The first text is empty: the dictionary holds
    // "none" only in the group of lists.htm, and this page is selects.htm. The tags around x must
    // come back as characters; had the browser parsed them, only x would remain.
    EXPECT_EQ(user["select m1"], "|Jazz|Rock|<b>x</b>");
    std::map<std::string, std::string> admin = selects_as("admin", "pw");
    // The browser has turned &#34; back into the quote, so the name reads as it was stored.
    EXPECT_EQ(admin["select domain"], "a.test|b.test|q\"x");
}

}  // namespace selection_lists_daemon_test
