// The trunk pages of a started pbx, driven with curl: the edit form's save
// (columns, first words, the new trunk's instance id, the password pair and
// its mask, CO lines), names in order and the link template, the text form's
// export and import, rates, deletion with its core command, a provider's
// registrar (sipp) that checks the Digest after each unchanged save, and the
// hostile forms of other domains and lower logins.
#include <regex>

#include "tests/webadmin/trunk_daemon_fixture.h"

namespace trunk_daemon_test {

// Posts trunk forms as different logins and checks the outcome where it lands: in the row files,
// the returned page, the log and the trace of core commands. Each test calls start_trunks first,
// which supplies the sessions and the trunks 3 (b.test) and 5 (a.test) that the expected counts
// build on. This form is the common starting point; with and without derive variants from it, so a
// test states just the fields it changes. The values with a blank inside are deliberate, as the
// save keeps their first word. An empty trunk field asks for a new trunk, a number for an existing
// one.
const form new_trunk = {{"addtrunk", "true"}, {"trunk", ""},        {"name", "prov"},
                        {"type", "register"}, {"reg_account", "4930 555"}, {"reg_user", "u1"},
                        {"pass1", trunk_password}, {"pass2", trunk_password}, {"outbound_proxy", "a b"},
                        {"dis", "true"}, {"trusted", "true"}, {"co_lines", "l1:o l2:o"}};

// Takes the form by value, so new_trunk stays as it is and calls can be nested. The first field of
// that name is replaced in place, keeping the order of the fields; a name not found is appended.
form with(form fields, const std::string& name, const std::string& value)
{
    for (auto& f : fields)
        if (f.first == name) {
            f.second = value;
            return fields;
        }
    fields.push_back({name, value});
    return fields;
}

// Leaves the field out altogether, which is how a browser submits an unticked checkbox. That
// differs from with and an empty value, where the field is still sent.
form without(form fields, const std::string& name)
{
    form out;
    for (auto& f : fields)
        if (f.first != name)
            out.push_back(f);
    return out;
}

TEST_F(trunk_daemon, the_form_saves_a_new_trunk_and_shows_it_back)
{
    start_trunks();
    answer saved = post_form(domain_admin, new_trunk);
    int id = trunk_id("prov");
    ASSERT_GT(id, 0) << saved.text.substr(0, 2000) << log_text();
    EXPECT_TRUE(wait_log("Adding new trunk prov (id=" + std::to_string(id) + ", type=register) in domain a.test", 5));
    // This is the form of a random (version 4) UUID: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(cell("trunks", id, "uuid"),
                                 std::regex("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                            "[0-9a-f]{12}$"))) << cell("trunks", id, "uuid");
    EXPECT_EQ(cell("trunks", id, "domain"), "1");
    EXPECT_EQ(cell("trunks", id, "outbound_proxy"), "a");
    EXPECT_EQ(cell("trunks", id, "reg_account"), "4930");
    EXPECT_EQ(cell("trunks", id, "reg_pass"), trunk_password);
    EXPECT_EQ(cell("trunks", id, "dis"), "true");
    EXPECT_EQ(coline_count(id), 2);
    // The page that follows is the new trunk's, with the mask for the password.
    std::string body = saved.body();
    EXPECT_NE(body.find("name=\"trunk\" value=\"" + std::to_string(id) + "\""), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"pass1\" type=\"password\" value=\"********\""), std::string::npos);
    EXPECT_NE(body.find("name=\"co_lines\" type=\"text\" value=\"l1:o l2:o\""), std::string::npos);
    EXPECT_NE(body.find("id=\"dis\" name=\"dis\" type=\"checkbox\" value=\"true\" checked"), std::string::npos);
    EXPECT_NE(body.find("RegPass: ********"), std::string::npos);
    EXPECT_EQ(body.find(trunk_password), std::string::npos);

    // Saved again: the password pair decides, unticked boxes clear.
    form again = without(with(new_trunk, "trunk", std::to_string(id)), "dis");
    // The cases run in order on one trunk, so each starts from the password the case before it
    // left. A pair of masks or two different entries keep the stored password, an equal pair
    // replaces it, and an empty pair clears it. That is why "new-one" has to come after the two
    // cases that expect "tr-secret", and why the last case starts from an empty column.
    struct pass_case {
        const char* pass1;
        const char* pass2;
        const char* stored;
    } cases[] = {
        {"********", "********", "tr-secret"},
        {"one", "two", "tr-secret"},
        {"new-one", "new-one", "new-one"},
        {"", "", ""},
        {"tr-secret", "tr-secret", "tr-secret"},
    };
    for (const pass_case& c : cases) {
        post_form(domain_admin, with(with(again, "pass1", c.pass1), "pass2", c.pass2));
        EXPECT_EQ(cell("trunks", id, "reg_pass"), c.stored) << c.pass1 << "/" << c.pass2;
        EXPECT_EQ(cell("trunks", id, "dis"), "") << "the unticked box clears its column";
        EXPECT_EQ(cell("trunks", id, "name"), "prov");
    }
    // Three are the fixture's trunks 3 and 5 and the one added above.
    EXPECT_EQ(trunk_count(), 3) << "saving again made no new trunk";
    EXPECT_EQ(log_text().find(trunk_password), std::string::npos);
}

TEST_F(trunk_daemon, names_list_in_byte_order_and_fill_the_link_template)
{
    start_trunks();
    // The names are posted out of order, so the sorted list below cannot simply be the order of
    // creation. In byte order capitals come before small letters, which puts the fixture's T
    // between A and a.
    for (const char* name : {"b", "A", "a"})
        post_form(domain_admin, {{"addtrunk", "true"}, {"name", name}, {"type", "gateway"}});
    std::string list = page(domain_admin, "/dom_trunks.htm");
    std::vector<std::string> names;
    // The strike-through and the edit link are both optional, so a name is captured whether or not
    // its row has them. The number in parentheses behind it is matched but not captured.
    std::regex cell_name("<td>(?:<strike>)?(?:<a href=\"dom_trunk_edit\\.htm\\?trunk=[0-9]+\">)?([^<]*) \\([0-9]+\\)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), cell_name); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "T", "a", "b"})) << list;
    EXPECT_EQ(list.find("other"), std::string::npos) << "another domain's trunk";
    EXPECT_NE(list.find("<input type=\"checkbox\" name=\"gateway_5\" id=\"5\">"), std::string::npos) << list;

    command_output("mkdir -p '" + dir + "/html'");
    // In the template $1 becomes the trunk's number, $2 its name and $$ a single dollar sign, so
    // trunk 5 gives "5:T$" inside a table row. The square brackets lie outside the template and
    // remain when the list is empty.
    write_text_file(dir + "/html/links.htm", "[{ssi trunk_link_list $1:$2$$}]");
    std::string links = page(domain_admin, "/links.htm");
    EXPECT_NE(links.find("<tr>5:T$</tr>"), std::string::npos) << links;
    // The colon and the dollar sign enclose the whole name, so a single letter is not found by
    // chance elsewhere on the page.
    EXPECT_LT(links.find(":A$"), links.find(":T$")) << links;
    EXPECT_LT(links.find(":a$"), links.find(":b$")) << links;
    EXPECT_EQ(page(user, "/links.htm"), "[]");
}

TEST_F(trunk_daemon, the_text_form_is_exported_with_the_mask_and_imported_line_by_line)
{
    start_trunks();
    post_form(domain_admin, new_trunk);
    int id = trunk_id("prov");
    ASSERT_GT(id, 0);
    std::string edit = page(domain_admin, "/dom_trunk_edit.htm?trunk=" + std::to_string(id));
    // The page carries the text inside a script string, where a line end is written as the eight
    // characters \015\012. The doubled backslashes here look for those characters, not for real
    // line breaks.
    EXPECT_NE(edit.find("# Trunk " + std::to_string(id) + " in domain a.test\\015\\012Name: prov\\015\\012"),
              std::string::npos) << edit;
    EXPECT_NE(edit.find("RegPass: ********\\015\\012Direction: "), std::string::npos);
    EXPECT_NE(edit.find("Colines: l1:o l2:o\\015\\012DialogPermission: \\015\\012"), std::string::npos);
    EXPECT_EQ(edit.find(trunk_password), std::string::npos);

    // The lines go out in a single post, and the columns are compared after it, so a stored value
    // is what the whole text left behind. The cases show that a key's case and the blanks around
    // it do not matter, that colons before the key are skipped, and that a value may hold colons
    // itself. Comments, unknown keys, refused names and the password mask leave their columns
    // alone, which is why "prov" is expected four times.
    struct line_case {
        const char* line;
        const char* column;
        const char* stored;
    } cases[] = {
        {"  DISABLED  :  true  ", "dis", "true"},
        {"To: sip:carrier.test:5062", "to", "sip:carrier.test:5062"},
        {"::Type:: gateway", "type", "gateway"},
        {"# Name: hidden", "name", "prov"},
        {"Name:", "name", "prov"},
        {"Name: a/b", "name", "prov"},
        {"RegPass: ********", "reg_pass", "tr-secret"},
        {"Ani: 0301234", "remote_party", "0301234"},
        {"Unknown: x", "name", "prov"},
    };
    std::string text;
    for (const line_case& c : cases)
        text += std::string(c.line) + "\r\n";
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", std::to_string(id)}, {"text", text}});
    for (const line_case& c : cases)
        EXPECT_EQ(cell("trunks", id, c.column), c.stored) << c.line;
    EXPECT_TRUE(wait_log("imported name \"\" is not valid, line skipped", 5)) << log_text();
    EXPECT_EQ(coline_count(id), 0) << "a text without Colines removes the CO lines";
    // The import changes the trunk in place; it must not delete it from the core on the way.
    EXPECT_EQ(trace_count("DeleteTrunk", id), 0);

    // The export applied unchanged keeps every value, the password included.
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", std::to_string(id)},
                             {"text", "Colines: l3\r\nDialogPermission: 201\r\n"}});
    EXPECT_EQ(coline_count(id), 1);
    std::string before = slurp_file(dir + "/trunks/" + std::to_string(id) + ".xml");
    // No trunk number is given: the session remembers the one it last worked on.
    std::string exported = page(domain_admin, "/dom_trunk_edit.htm");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(exported, m, std::regex("\\.value = \"([^\"]*)\";"))) << exported;
    // Turns the escaped line ends back into real ones. Posted as captured, the export would be one
    // long line.
    std::string unescaped = std::regex_replace(m[1].str(), std::regex("\\\\015\\\\012"), "\r\n");
    EXPECT_NE(unescaped.find("Colines: l3\r\nDialogPermission: 201\r\n"), std::string::npos) << unescaped;
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", std::to_string(id)}, {"text", unescaped}});
    // The file is compared byte for byte. The posted text held the mask, so an import that stored
    // it would change reg_pass and fail here.
    EXPECT_EQ(slurp_file(dir + "/trunks/" + std::to_string(id) + ".xml"), before);
    EXPECT_EQ(coline_count(id), 1);
    EXPECT_EQ(log_text().find(trunk_password), std::string::npos);
}

TEST_F(trunk_daemon, rates_are_replaced_and_a_deleted_trunk_leaves_the_core_and_the_page)
{
    start_trunks();
    // The body is encoded by hand, as post sends it unchanged. Decoded, the rates are the line
    // "#Currency: EUR" and the line "Germany,49,0.02,60", each ended by CR LF.
    post(domain_admin, "trunk=5&setrates=true&rates=%23Currency%3A+EUR%0D%0AGermany%2C49%2C0.02%2C60%0D%0A",
         "/dom_trunk_rates.htm");
    std::string rates = page(domain_admin, "/dom_trunk_rates.htm?trunk=5");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rates, m, std::regex("<textarea id=\"rates\"[^>]*>([^<]*)</textarea>"))) << rates;
    EXPECT_EQ(m[1].str().rfind("#Currency: EUR\r\n", 0), 0u) << m[1].str();
    EXPECT_NE(m[1].str().find("Germany,49,0.02,60"), std::string::npos) << m[1].str();
    post(domain_admin, "trunk=5&setrates=true&rates=", "/dom_trunk_rates.htm");
    rates = page(domain_admin, "/dom_trunk_rates.htm?trunk=5");
    EXPECT_EQ(rates.find("Germany"), std::string::npos) << "an empty list deletes the rates";

    ASSERT_TRUE(has_row("trunks", 5));
    // Opening the page makes trunk 5 the session's current trunk. Without this step the check that
    // the session forgot it would prove nothing.
    page(domain_admin, "/dom_trunk_edit.htm?trunk=5");
    post(domain_admin, "deletetrunk=true&trunk=5", "/dom_trunks.htm");
    EXPECT_FALSE(has_row("trunks", 5));
    // Entry 5 points to the deleted trunk and goes with it, while entry 3 belongs to trunk 3 and
    // has to stay.
    EXPECT_FALSE(has_row("dial_plan_entry", 5));
    EXPECT_TRUE(has_row("dial_plan_entry", 3));
    EXPECT_TRUE(wait_until([&] { return trace_count("DeleteTrunk", 5) == 1; }, 10)) << slurp_file(trace_path());
    std::string edit = page(domain_admin, "/dom_trunk_edit.htm");
    EXPECT_NE(edit.find("name=\"trunk\" value=\"\""), std::string::npos) << "the session forgot the trunk";
    EXPECT_EQ(edit.find("value=\"T\""), std::string::npos);
}

TEST_F(trunk_daemon, hostile_names_domains_and_logins_change_nothing)
{
    start_trunks();
    // Names the form refuses, and a taken one.
    for (const char* name : {"a/b", "x:y", "   ", "<b>"}) {
        answer a = post_form(domain_admin, with(new_trunk, "name", name));
        EXPECT_NE(a.body().find("id=\"msg_dom_name\""), std::string::npos) << name;
        EXPECT_EQ(trunk_count(), 2) << name;
    }
    answer taken = post_form(domain_admin, with(new_trunk, "name", "T"));
    EXPECT_NE(taken.body().find("id=\"msg_dom_exists\""), std::string::npos);
    EXPECT_TRUE(wait_log("Trunk T in domain a.test already exists", 5));
    EXPECT_EQ(trunk_count(), 2);
    // This has to come before b.test's save below, which does add a trunk. The log line awaited
    // above belongs to the last of the refused posts, so the earlier ones are covered too.
    EXPECT_EQ(log_text().find("Adding new trunk"), std::string::npos);
    // Two domains may each have a trunk of the same name.
    std::string b_admin = log_in(new_session(), "login_account=300@b.test&login_password=pw300&login_type=auto&login=1",
                                 "dom_index.htm");
    post_form(b_admin, with(new_trunk, "name", "T"));
    EXPECT_EQ(trunk_count(), 3);

    // a.test's administrator and b.test's trunk 3.
    std::string other = slurp_file(dir + "/trunks/3.xml");
    std::string other_rates = slurp_file(dir + "/rates/1.xml");
    post(domain_admin, "deletetrunk=true&trunk=3", "/dom_trunks.htm");
    EXPECT_TRUE(wait_log("Did not delete trunk because domain is not the same", 5));
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", "3"}, {"text", "Disabled: true\r\n"}});
    EXPECT_TRUE(wait_log("Could not save trunk because it affects another domain", 5));
    post(domain_admin, "setrates=true&trunk=3&rates=", "/dom_trunk_rates.htm");
    // Here the ordinary form is aimed at the foreign trunk under its own name, so neither a bad
    // name nor a taken one in a.test is the reason for the refusal.
    post_form(domain_admin, with(with(new_trunk, "trunk", "3"), "name", "other"));
    post(domain_admin, "trunkdel=3", "/dom_trunks.htm");
    post(domain_admin, "trunkreg=3", "/dom_trunks.htm");
    EXPECT_EQ(slurp_file(dir + "/trunks/3.xml"), other);
    EXPECT_EQ(slurp_file(dir + "/rates/1.xml"), other_rates);
    EXPECT_TRUE(has_row("dial_plan_entry", 3));
    EXPECT_EQ(page(domain_admin, "/dom_trunk_edit.htm?trunk=3").find("value=\"other\""), std::string::npos);
    EXPECT_EQ(page(domain_admin, "/dom_trunk_rates.htm?trunk=3").find("World"), std::string::npos);
    EXPECT_EQ(log_text().find("reregistration of trunk 3"), std::string::npos);

    // A user's requests run no trunk action.
    std::string trunk5 = slurp_file(dir + "/trunks/5.xml");
    // The fields go to a page this user may open, so it is the action that has to be refused and
    // not the page.
    for (const char* fields : {"savetrunk=true&trunk=5&text=Disabled%3A+true", "deletetrunk=true&trunk=5",
                               "trunkreg=5", "trunkdel=5", "addtrunk=true&trunk=5&name=U"})
        post(user, fields, "/usr_index.htm");
    EXPECT_EQ(slurp_file(dir + "/trunks/5.xml"), trunk5);
    EXPECT_EQ(log_text().find("reregistration of trunk 5"), std::string::npos);
    EXPECT_EQ(trace_count("DeleteTrunk", 5), 0);
}

TEST_F(trunk_daemon, a_closed_trunk_administration_keeps_the_domain_administrator_out)
{
    start_trunks("<trunk_dom_admin>false</trunk_dom_admin>");
    post_form(domain_admin, new_trunk);
    EXPECT_EQ(trunk_id("prov"), 0);
    std::string trunk5 = slurp_file(dir + "/trunks/5.xml");
    post(domain_admin, "trunkdel=5", "/dom_trunks.htm");
    post(domain_admin, "deletetrunk=true&trunk=5", "/dom_trunks.htm");
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", "5"}, {"text", "Disabled: true\r\n"}});
    EXPECT_EQ(slurp_file(dir + "/trunks/5.xml"), trunk5);
    std::string list = page(domain_admin, "/dom_trunks.htm");
    EXPECT_NE(list.find("<td>T (5)</td>"), std::string::npos) << "listed without an edit link: " << list;
    // The save names no domain: start_trunks has already moved this session into domain 1 with
    // gotodomain.
    post_form(system_admin, new_trunk);
    EXPECT_GT(trunk_id("prov"), 0) << "the system administrator still may";
}

TEST_F(trunk_daemon, the_provider_checks_the_password_after_each_unchanged_save)
{
    start_trunks();
    start_registrar();
    std::string registrar_address = "127.0.0.1:" + std::to_string(registrar_port);
    // No outbound proxy: the REGISTERs go to the registrar itself. No CO
    // lines: their accounts send the trunk to the core once more, and the
    // registrar takes one REGISTER at a time.
    form registering = with(with(without(without(new_trunk, "dis"), "co_lines"), "reg_registrar", registrar_address),
                            "outbound_proxy", "");
    post_form(domain_admin, registering);
    int id = trunk_id("prov");
    ASSERT_GT(id, 0);
    // A grant needs a correct Digest answer, so this shows that the core got the real password
    // from the first save.
    ASSERT_TRUE(wait_until([&] { return granted() >= 1; }, 20)) << sipp_messages(dir) << slurp_file(dir + "/sipp.txt") << slurp_file(trace_path());
    std::string list;
    ASSERT_TRUE(wait_until([&] {
        list = page(domain_admin, "/dom_trunks.htm");
        return list.find("200 OK (") != std::string::npos;
    }, 10)) << list;
    std::string register_link = "<a href=\"dom_trunks.htm?trunkreg=" + std::to_string(id) + "\">REGISTER</a>";
    EXPECT_NE(list.find(register_link), std::string::npos) << list;

    // Grants are counted from here, since the first registration has already produced at least
    // one.
    int before = granted();
    post(domain_admin, "trunkreg=" + std::to_string(id), "/dom_trunks.htm");
    EXPECT_TRUE(wait_log("Web interface triggered reregistration of trunk " + std::to_string(id), 5));
    EXPECT_TRUE(wait_until([&] { return granted() > before; }, 20)) << sipp_messages(dir);

    // The form saved as it is shown, then its text applied as it is shown.
    std::string edit = page(domain_admin, "/dom_trunk_edit.htm?trunk=" + std::to_string(id));
    // The count starts again before the masked save. A new grant then means that the core still
    // holds the real password, because the registrar would not accept an answer computed from the
    // mask.
    before = granted();
    post_form(domain_admin,
              with(with(with(registering, "trunk", std::to_string(id)), "pass1", "********"), "pass2", "********"));
    EXPECT_TRUE(wait_until([&] { return granted() > before; }, 20)) << sipp_messages(dir);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(edit, m, std::regex("\\.value = \"([^\"]*)\";"))) << edit;
    std::string text = std::regex_replace(m[1].str(), std::regex("\\\\015\\\\012"), "\r\n");
    // The text applies line by line, each changed line sending the trunk to
    // the core: the last one still carries the password.
    int setups = trace_count("SetupTrunk", id);
    post_form(domain_admin, {{"savetrunk", "true"}, {"trunk", std::to_string(id)}, {"text", text}});
    EXPECT_EQ(cell("trunks", id, "reg_pass"), trunk_password);
    EXPECT_TRUE(wait_until([&] { return trace_count("SetupTrunk", id) > setups; }, 10));
    std::string trace = slurp_file(trace_path());
    // Finds the last setup command for this trunk; the closing tag keeps number 6 from matching
    // 60. The password is then searched from that position on, so one sent by an earlier setup
    // does not count.
    size_t last = trace.rfind("<sns:SetupTrunk><Name>" + std::to_string(id) + "</Name>");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(trace.find("<Password>" + trunk_password + "</Password>", last), std::string::npos)
        << trace.substr(last, 1200);

    // The session still has the new trunk selected, so the pages that show the current trunk are
    // checked with one that has a password.
    for (const char* path : {"/dom_trunks.htm", "/dom_trunk_edit.htm", "/dom_create_trunk.htm", "/dom_trunk_rates.htm"})
        EXPECT_EQ(page(domain_admin, path).find(trunk_password), std::string::npos) << path;
    EXPECT_EQ(log_text().find(trunk_password), std::string::npos);
}

}  // namespace trunk_daemon_test
