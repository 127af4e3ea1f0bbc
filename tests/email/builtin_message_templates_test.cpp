// The built-in templates of the queue connect email, the domain status email,
// the call trace email and the queue status instant message: every variable
// a sender passes shows, escaped where the template is HTML, with the texts
// of the session's language and no marker left over.
#include <gtest/gtest.h>

#include <string>

#include "builtin/web_pages.h"
#include "email/email_template.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/str_text.h"

namespace builtin_message_templates_test {

// Each template is expanded in process through expand, with no email or instant message sent, so a
// failure points to the template text or its expansion.
class builtin_message_templates : public email_dir_test {
protected:
    void SetUp() override
    {
        email_dir_test::SetUp();
        // This has to come before the first expand, which takes its template from web_pages.
        load_pages_once();
    }

    // Fetches the built-in page called name, fills it with values and returns the result as a
    // std::string, so that the test can search it with find.
    std::string expand(const char* name, const std::map<std::string, std::string>& values)
    {
        email_template_vars vars;
        for (const auto& [key, value] : values)
            vars[str(key.data(), (int)key.size())] = str(value.data(), (int)value.size());
        str expanded = expand_email_template(web_pages::get_text(name), vars, name);
        return std::string(expanded.data(), (size_t)expanded.length());
    }
};

TEST_F(builtin_message_templates, every_variable_shows_and_no_marker_is_left)
{
    // vars is what a sender would pass, shown the pieces the result must contain. In the first row
    // the & of "A&B" must come out as &#38; and the angle brackets as &#60; and &#62;, while the
    // quotes stay. Only the status email passes lang: "de" must give the title "Status von
    // a.test".
    struct row {
        const char* name;
        std::map<std::string, std::string> vars;
        std::vector<std::string> shown;
    } rows[] = {
        {"email_acd_connect.htm",
         {{"name", "Sales"}, {"from", "\"A&B\" <sip:201@a.test>"}, {"to", "500"}, {"cmc", "77"}},
         {"<title>Sales: \"A&#38;B\" &#60;sip:201@a.test&#62;</title>", "<td>500</td>", "<td>77</td>",
          "Caller"}},
        {"email_dom_status.htm",
         {{"domain", "a.test"}, {"date", "2026-12-16"}, {"accounts", "12"}, {"registrations", "9"},
          {"status", "201 <registered>"}, {"lang", "de"}},
         {"<title>Status von a.test</title>", "<td>12</td>", "<td>9</td>", "201 &#60;registered&#62;",
          "2026-12-16"}},
        {"email_trace.htm",
         {{"call_id", "c1@h"}, {"from", "201"}, {"to", "202"}, {"date", "today"}, {"trace", "INVITE <x>"}},
         {"<title>SIP trace of call c1@h</title>", "INVITE &#60;x&#62;", "<td>201</td>", "<td>202</td>"}},
        {"im_queue_status.txt",
         {{"queue", "500"}, {"waiting", "3"}, {"agents", "2"}, {"longest", "45"}},
         {"Queue 500: 3 waiting, 2 agents logged in, longest wait 45 s"}},
    };
    for (const row& r : rows) {
        std::string text = expand(r.name, r.vars);
        for (const std::string& part : r.shown)
            EXPECT_NE(text.find(part), std::string::npos) << r.name << ": " << part << "\n" << text;
        // Searching for just the opening of a marker catches a leftover one whatever name follows.
        EXPECT_EQ(text.find("{ssi"), std::string::npos) << r.name << "\n" << text;
        EXPECT_EQ(text.find("{lng"), std::string::npos) << r.name << "\n" << text;
    }
}

}  // namespace builtin_message_templates_test
