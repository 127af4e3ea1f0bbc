// The domain pages of a started daemon fetched and posted with curl: each
// page for its audience (and refused to the one below), the messages of a
// refused and of a created domain with the typed names kept, the names and
// limits form filled from the tables, the settings and star-code forms
// stored through `editdomain`, each of their columns round-tripping.
#include <regex>

#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace domain_pages_daemon_test {

using login_daemon_test::answer;

// Runs the domain pages against a real daemon: rows are written to disk, the daemon is started and
// two administrators log in, then pages are fetched and forms posted with curl. A stored form is
// checked twice, in the row file of domain 1 and in the page fetched afterwards, so a value lost
// on the way in or out shows up. Each test must call start_and_log_in() before its first request,
// because the session members are empty until then. The row file may lag behind the response, so
// the form tests poll one column before they read the rest.
class domain_pages_daemon : public login_daemon_test::login_daemon {
protected:
    std::string system_admin;
    std::string domain_admin;

    // Void because ASSERT_TRUE can only return from a void function; the sessions are therefore
    // handed over in the two members. Rows a test needs beyond these must be written before the
    // call, since it also starts the daemon.
    void start_and_log_in()
    {
        // The later tests expect these values back from the pages: *85 in the star-code form, 6 as
        // the call limit and Europe/Berlin as the selected time zone.
        write_domain_rows(dir, 1, "a.test", {{"tz", "Europe/Berlin"}, {"code_park", "*85"}, {"max_calls", "6"}});
        write_row_file(dir, "domain_alias", 2, {{"domain", "1"}, {"name", "a2.test"}});
        write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "pw201"}});
        // The admin cell makes account 100 the domain administrator. With 201 above, the domain
        // holds the two accounts that the status page is expected to count.
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        // The logins below need a listening port, so the start is waited for; the daemon's error
        // output is printed when it never comes up.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        // The same form with another login type: "auto" with account 100 is expected to land on
        // the domain pages, "system" above on the system pages.
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
    }

    // A link followed from a page of this host (the Referer lets it act).
    answer follow(const std::string& path, const std::string& session)
    {
        return get(path, session, "-H 'Referer: " + url("/reg_domains.htm") + "'");
    }

    // The fields are curl options pasted unquoted into the command line, so the caller picks the
    // encoding (-F for multipart, -d or --data-urlencode for a plain form) and quotes values that
    // hold blanks or shell characters. Either kind of option makes curl send a POST.
    answer post(const std::string& page, const std::string& session, const std::string& fields)
    {
        return curl("-H 'Cookie: session=" + session + "' " + fields + " '" + url(page) + "'");
    }

    // Reads the stored text straight from the row file, so a form test does not depend on the page
    // showing it correctly. A missing element gives "(none)", while an element that is present but
    // empty gives "".
    std::string domain_cell(const std::string& column)
    {
        std::string text = slurp_file(dir + "/domains/1.xml");
        std::smatch m;
        // The column name goes into the pattern unescaped, so it must hold no regex characters.
        // The value ends at the next "<" and is returned as written in the file, without decoding
        // XML entities.
        std::regex one("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, one) ? m[1].str() : "(none)";
    }
};

TEST_F(domain_pages_daemon, every_page_for_its_audience)
{
    start_and_log_in();
    // The flag picks the session that fetches the page and also whether the refusal is tried;
    // holds is a piece of HTML that shows the page was filled with this daemon's data and not
    // merely served.
    struct page_case {
        const char* page;
        bool system;
        const char* holds;
    } cases[] = {
        {"/reg_index.htm", true, "href=\"reg_domains.htm\""},
        {"/reg_status.htm", true, "id=\"callstat\">0/0 (CDR: 0/0/0) 0/0 Calls<"},
        {"/reg_domains.htm", true, "<td>a2.test</td><td><a href=\"dom_index.htm?gotodomain=1\">a.test</a>"},
        {"/reg_create_domain.htm", true, "name=\"adddomain\""},
        {"/reg_edit_domain.htm", true, "name=\"editdomainname\""},
        {"/dom_index.htm", false, "<span id=\"current_domain\">a.test</span>"},
        {"/dom_status.htm", false, "id=\"accounts\">2<"},
        {"/dom_settings.htm", false, "name=\"editdomain\""},
        {"/dom_feature_codes.htm", false, "id=\"code_park\" name=\"code_park\" type=\"text\" size=\"8\" pattern=\"[0-9*#]*\" value=\"*85\""},
        {"/dom_help.htm", false, "<h1>Help for domain administrators</h1>"},
    };
    for (const page_case& c : cases) {
        answer shown = get(c.page, c.system ? system_admin : domain_admin);
        EXPECT_EQ(shown.status(), "HTTP/1.1 200 Ok") << c.page;
        EXPECT_NE(shown.body().find(c.holds), std::string::npos) << c.page << "\n" << shown.body();
        // The session of the domain administrator is valid but ranks too low for the system pages,
        // so the answer must be 403 and not a login page.
        if (c.system)
            EXPECT_EQ(get(c.page, domain_admin).status(), "HTTP/1.1 403 Permission Denied") << c.page;
    }
    // Checked after the loop so that it covers every page fetched above, the refused requests
    // included.
    EXPECT_EQ(log_text().find("Unknown SSI"), std::string::npos) << log_text();
    // The language is chosen at login, so German needs a session of its own; the two from the
    // set-up stay as they are.
    std::string german = log_in(new_session(),
                                "login_account=100@a.test&login_password=pw100&login_type=auto&lang=de&login=1",
                                "dom_index.htm");
    EXPECT_NE(get("/dom_settings.htm", german).body().find("<h1>Domäneneinstellungen</h1>"), std::string::npos);
    EXPECT_NE(get("/dom_index.htm", german).body().find(">Abmelden</a>"), std::string::npos);
    std::smatch missing;
    // A named copy, because the match object keeps iterators into the searched string and is read
    // afterwards for the failure message.
    std::string log = log_text();
    // Finds texts that a dom_ or reg_ page asked for and the daemon did not have in some language.
    // A log line such as "Item dom_index.htm logout de not found" would match and be printed.
    EXPECT_FALSE(std::regex_search(log, missing, std::regex("Item (dom|reg)_[a-z_]+\\.htm [^ ]+ [a-z]+ not found")))
        << missing[0];
}

TEST_F(domain_pages_daemon, creating_shows_its_messages_and_keeps_the_typed_names)
{
    start_and_log_in();
    // The name ending in a hyphen is the refused part. The two aliases share one field, separated
    // by a blank, and must come back in the form exactly as typed.
    answer refused = post("/reg_create_domain.htm", system_admin,
                          "-F adddomain=true -F primary_name=ab- -F 'alias_name=x.test y.test'");
    EXPECT_NE(refused.body().find("id=\"msg_dom_name\""), std::string::npos) << refused.body();
    EXPECT_EQ(refused.body().find("id=\"msg_dom_created\""), std::string::npos);
    EXPECT_NE(refused.body().find("id=\"primary_name\" name=\"primary_name\" type=\"text\" required autofocus value=\"ab-\""),
              std::string::npos)
        << refused.body();
    EXPECT_NE(refused.body().find("value=\"x.test y.test\""), std::string::npos) << refused.body();
    // A plain fetch in the same session: the message belonged to the refused post and must not
    // stay with the session.
    answer again = get("/reg_create_domain.htm", system_admin);
    EXPECT_EQ(again.body().find("id=\"msg_dom_name\""), std::string::npos) << "a message shows once";

    // The name a2.test is only an alias of a.test, yet it must count as taken. The message differs
    // from the one for a malformed name.
    answer used = post("/reg_create_domain.htm", system_admin, "-F adddomain=true -F primary_name=a2.test");
    EXPECT_NE(used.body().find("id=\"msg_dom_exists\""), std::string::npos) << used.body();

    // An empty alias field is no error: the domain is created with its primary name alone.
    answer created = post("/reg_create_domain.htm", system_admin,
                          "-F adddomain=true -F primary_name=new.test -F alias_name=");
    EXPECT_NE(created.body().find("id=\"msg_dom_created\">Saved the domain <b>new.test</b>"), std::string::npos)
        << created.body();
    EXPECT_NE(get("/reg_domains.htm", system_admin).body().find("<td>new.test</td>"), std::string::npos);
}

TEST_F(domain_pages_daemon, names_limits_settings_and_codes_forms)
{
    start_and_log_in();
    // The 2 is the row number of the alias a2.test, while the domain itself is row 1. The form
    // must still show a.test as the primary name and a2.test as the alias.
    answer names = follow("/reg_edit_domain.htm?domainedit=2", system_admin);
    EXPECT_NE(names.body().find("name=\"primary_name\" type=\"text\" required value=\"a.test\""), std::string::npos)
        << names.body();
    EXPECT_NE(names.body().find("name=\"alias_name\" type=\"text\" value=\"a2.test\""), std::string::npos);
    EXPECT_NE(names.body().find("name=\"max_calls\" type=\"number\" min=\"0\" value=\"6\""), std::string::npos);

    // The time zone field carries a label around its column. The name domains:tz:domain stands for
    // the column tz, cut out in the same way as a:max_calls:b gives max_calls.
    answer settings = get("/dom_settings.htm", domain_admin);
    EXPECT_NE(settings.body().find("<select id=\"domains:tz:domain\" name=\"domains:tz:domain\""), std::string::npos)
        << settings.body();
    EXPECT_NE(settings.body().find("<option value=\"Europe/Berlin\" selected"), std::string::npos)
        << settings.body().substr(0, 4000);
    // Posts a labelled field next to plain ones. The check box is sent as "false" and then "true",
    // as a ticked box with its hidden field does, and the later value must win.
    post("/dom_settings.htm", domain_admin,
         "--data-urlencode 'domains:tz:domain=America/New_York' -d country_code=44 -d editdomain=true "
         "-d trust_callerid=false -d trust_callerid=true");
    // The row is polled because it may reach the disk after the response. Once the time zone is
    // there, the other columns of the same row are read without waiting.
    EXPECT_TRUE(wait_until([&] { return domain_cell("tz") == "America/New_York"; }, 10)) << domain_cell("tz");
    EXPECT_EQ(domain_cell("country_code"), "44");
    EXPECT_EQ(domain_cell("trust_callerid"), "true");
    EXPECT_NE(get("/dom_settings.htm", domain_admin).body().find("id=\"trust_callerid\" name=\"trust_callerid\" type=\"checkbox\" value=\"true\" checked=\"checked\""),
              std::string::npos);

    // Replaces the *85 written at the start, so the wait cannot succeed on the old value.
    post("/dom_feature_codes.htm", domain_admin, "-d code_park=*77 -d editdomain=true");
    EXPECT_TRUE(wait_until([&] { return domain_cell("code_park") == "*77"; }, 10)) << domain_cell("code_park");
}

// Every column the settings form offers the domain administrator round-trips:
// posted, stored in the row, shown again by the page. Check boxes post their
// hidden "false" before the box's "true", as the browser does; a column that
// is on unless it is "false" shows its box ticked while the cell is empty.
TEST_F(domain_pages_daemon, every_settings_column_round_trips)
{
    // These two rows must exist before the start so that the selects can offer them. Music is
    // stored by its name, "jazz", and the dial plan by its row number, 5.
    write_row_file(dir, "mohs", 3, {{"name", "jazz"}, {"domain", "1"}});
    write_row_file(dir, "dial_plan", 5, {{"name", "plan5"}, {"domain", "1"}});
    start_and_log_in();
    // The kind decides how a column is posted and which HTML is expected back. The two box kinds
    // differ only while the cell is empty: one shows unticked, the other ticked.
    enum kind { text, number, box, box_on_unless_false, choice };
    struct column_case {
        const char* column;
        kind how;
        const char* value;      // posted and stored; boxes: "true"
    } cases[] = {
        {"e911", text, "911 112"}, {"park_reminder", number, "45"}, {"voicemail", text, "800"},
        {"moh", choice, "jazz"}, {"rb", text, "ring.wav"}, {"lang_tones", choice, "en"},
        {"default_dialplan", choice, "5"}, {"dp", text, "us"}, {"cmcmode", text, "#"}, {"last_cmc", text, "0042"},
        {"charge_beep", choice, "always"}, {"from_style", text, "f1"}, {"to_style", text, "t1"},
        {"seven_digits", box, "true"}, {"disa_cid", box_on_unless_false, "true"},
        {"canon", box_on_unless_false, "true"}, {"mailbox_escape", text, "0"},
        {"mb_enter_pin", box_on_unless_false, "true"}, {"play_envelope", box, "true"},
        {"record_annoucement", box_on_unless_false, "true"}, {"mailbox_call", box_on_unless_false, "true"},
        {"rec_hunt", box, "true"}, {"rec_acd", box, "true"}, {"rec_911", box, "true"},
        {"record_start", text, "rs.wav"}, {"record_end", text, "re.wav"}, {"park_call", text, "pc.wav"},
        {"end_call", text, "ec.wav"}, {"reset_dnd", box, "true"}, {"reset_hot", box, "true"},
        {"reset_block_cid", box, "true"}, {"email_smtp", text, "smtp.a.test"}, {"email_user", text, "mailer"},
        {"email_starttls", text, "tls"}, {"email_dom_black_call", box_on_unless_false, "true"},
        {"hide_user_alias", box, "true"}, {"hyper_link", box_on_unless_false, "true"},
        {"delete_alias", box, "true"}, {"prov_user", text, "prov"},
        {"display_mac", box_on_unless_false, "true"}, {"welcome_email", box_on_unless_false, "true"},
        {"camp_enabled", choice, "false"},
    };
    // The closing bracket is part of the result, so a search for an unticked box fails when the
    // page adds a checked attribute.
    auto box_html = [](const std::string& column, bool ticked) {
        return "id=\"" + column + "\" name=\"" + column + "\" type=\"checkbox\" value=\"true\"" +
               (ticked ? " checked=\"checked\"" : "") + ">";
    };
    // Empty cells: only the columns that are on unless "false" show ticked.
    std::string before = get("/dom_settings.htm", domain_admin).body();
    for (const column_case& c : cases)
        if (c.how == box || c.how == box_on_unless_false)
            EXPECT_NE(before.find(box_html(c.column, c.how == box_on_unless_false)), std::string::npos)
                << c.column << "\n" << before;
    // An empty camp-on cell follows the system setting: the page keeps it empty.
    EXPECT_NE(before.find("<select id=\"camp_enabled\" name=\"camp_enabled\"><option value=\"\">"),
              std::string::npos)
        << before;
    // No select on the page may have its "On" option preselected, or saving the untouched form
    // would turn the system's setting into one of the domain.
    EXPECT_EQ(before.find("value=\"true\" selected=\"selected\">On"), std::string::npos) << before;
    std::string fields = "-d editdomain=true";
    for (const column_case& c : cases) {
        // The order matters: the hidden "false" goes first so that the "true" added below is the
        // value that counts.
        if (c.how == box || c.how == box_on_unless_false)
            fields += std::string(" -d ") + c.column + "=false";
        // Encoding is needed for values such as "911 112", whose blank would not survive in a
        // plain form body.
        fields += std::string(" --data-urlencode '") + c.column + "=" + c.value + "'";
    }
    post("/dom_settings.htm", domain_admin, fields);
    EXPECT_TRUE(wait_until([&] { return domain_cell("prov_user") == "prov"; }, 10)) << domain_cell("prov_user");
    std::string after = get("/dom_settings.htm", domain_admin).body();
    // The row and the page are compared column by column with the posted value; the page was
    // fetched once, after the wait, so it shows the saved state.
    for (const column_case& c : cases) {
        EXPECT_EQ(domain_cell(c.column), c.value) << c.column;
        std::string column = c.column, value = c.value;
        std::string shown;
        if (c.how == text || c.how == number)
            shown = "id=\"" + column + "\" name=\"" + column + "\" type=\"" + (c.how == text ? "text" : "number") +
                    "\"" + (c.how == number ? " min=\"0\"" : "") + " value=\"" + value + "\">";
        else if (c.how == choice)
            shown = "<option value=\"" + value + "\" selected";
        else
            shown = box_html(column, true);
        EXPECT_NE(after.find(shown), std::string::npos) << c.column << ": " << shown << "\n" << after;
        // The dial plan select has no id: its label wraps it.
        bool labelled = after.find("<label for=\"" + column + "\">") != std::string::npos ||
                        after.find("<label>Dial plan of the domain<select name=\"" + column + "\"") != std::string::npos;
        EXPECT_TRUE(labelled) << c.column;
    }
    // An unticked box posts only its hidden "false".
    fields = "-d editdomain=true";
    // Text and choice columns are left out of this post; only the boxes are sent and checked.
    for (const column_case& c : cases)
        if (c.how == box || c.how == box_on_unless_false)
            fields += std::string(" -d ") + c.column + "=false";
    post("/dom_settings.htm", domain_admin, fields);
    // The first post left this cell at "true", so seeing "false" proves that the second one was
    // stored.
    EXPECT_TRUE(wait_until([&] { return domain_cell("welcome_email") == "false"; }, 10));
    // The literal "false" must be in the cell. An empty one would show the boxes that are on by
    // default as ticked again.
    for (const column_case& c : cases)
        if (c.how == box || c.how == box_on_unless_false)
            EXPECT_EQ(domain_cell(c.column), "false") << c.column;
    EXPECT_EQ(log_text().find("Unknown SSI command"), std::string::npos) << log_text();
}

// Each of the 45 star codes round-trips through the codes page: posted,
// stored, shown again.
TEST_F(domain_pages_daemon, every_star_code_round_trips)
{
    start_and_log_in();
    const char* const codes[] = {
        "park", "retrieve", "pickup", "connect", "return", "redial", "cfr", "cfaa", "cfae", "cfad", "cfbe", "cfbd",
        "cfne", "cfnd", "bcide", "bcidd", "banoe", "banod", "dnde", "dndd", "agent_login", "agent_logout", "clrvm",
        "intercom", "govm", "rec", "transfer", "conf", "trace", "vme", "vmd", "barge", "listen", "teach", "white",
        "black", "page", "seize", "unseize", "callcell", "wakeup", "credit", "cleanup", "c1", "c2"};
    std::string fields = "-d editdomain=true";
    int n = 0;
    // Gives each code a value of its own, so that two mixed-up columns are noticed: park gets
    // *910#, retrieve *911#, and c2 as the 45th gets *954#.
    for (const char* code : codes)
        fields += std::string(" --data-urlencode 'code_") + code + "=*9" + std::to_string(10 + n++) + "#'";
    post("/dom_feature_codes.htm", domain_admin, fields);
    // Waits for the last code of the list; the others are then read from the same row.
    EXPECT_TRUE(wait_until([&] { return domain_cell("code_c2") == "*954#"; }, 10)) << domain_cell("code_c2");
    std::string page = get("/dom_feature_codes.htm", domain_admin).body();
    // Counting starts again from zero over the same list, so every code meets the value it was
    // posted with.
    n = 0;
    for (const char* code : codes) {
        std::string column = std::string("code_") + code, value = "*9" + std::to_string(10 + n++) + "#";
        EXPECT_EQ(domain_cell(column), value) << column;
        EXPECT_NE(page.find("<label for=\"" + column + "\">"), std::string::npos) << column;
        EXPECT_NE(page.find("id=\"" + column + "\" name=\"" + column + "\" type=\"text\" size=\"8\" pattern=\"[0-9*#]*\" value=\"" +
                            value + "\">"),
                  std::string::npos)
            << column << "\n" << page;
    }
}

}  // namespace domain_pages_daemon_test
