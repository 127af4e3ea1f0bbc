// The CO lines of trunk "prov" set from outside through the trunk edit form
// (addtrunk, as the system administrator): "l1:o l2:o" makes the two line
// accounts, which the form shows back; a provider's call naming l2 in its
// request address takes that line, one naming no line is refused with 500
// "Line Unavailable" (both lines are for outgoing calls); the trunk's text
// form applied without a Colines line deletes both accounts.
#include <gtest/gtest.h>

#include <string>

#include "outbound_call_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"

namespace co_line_form_daemon_test {

class co_line_form : public outbound_call_daemon_fixture {
protected:
    std::string session;

    std::string extra_settings() const override
    {
        return outbound_call_daemon_fixture::extra_settings() + "<pw_pass>" +
               command_output("printf pw | md5sum").substr(0, 32) + "</pw_pass>";
    }
    row_cells prov_cells() const override
    {
        return {{"aadr", "127.0.0.1:" + std::to_string(trunk_port)}, {"dial_extension", "202"}};
    }

    std::string url(const std::string& path) const { return "'http://127.0.0.1:" + std::to_string(http_port) + path + "'"; }

    http_answer post(const std::string& fields, const std::string& page)
    {
        return curl_answer("--max-time 30 -H 'Cookie: session=" + session + "' " + fields + " " + url(page));
    }

    void log_in()
    {
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
        std::string visitor = curl_answer(url("/")).session_cookie();
        session = curl_answer("-H 'Cookie: session=" + visitor +
                              "' -d 'login_account=admin&login_password=pw&login_type=system&login=1' " +
                              url("/login.htm")).session_cookie();
        ASSERT_EQ(session.size(), 20u);
        post("-d 'gotodomain=1'", "/reg_index.htm");
    }

    // The form of trunk 1 as the fixture wrote it, with the line list.
    http_answer save_form(const std::string& lines)
    {
        std::string fields;
        for (const char* f : {"addtrunk=true", "trunk=1", "name=prov", "type=gateway", "reg_account=4930555",
                              "reg_user=user1", "pass1=********", "pass2=********", "glob=noplus",
                              "privacy=rfc3325", "dial_extension=202"})
            fields += " --data-urlencode '" + std::string(f) + "'";
        fields += " --data-urlencode 'reg_registrar=127.0.0.1:" + std::to_string(trunk_port) + "'";
        fields += " --data-urlencode 'aadr=127.0.0.1:" + std::to_string(trunk_port) + "'";
        fields += " --data-urlencode 'remote_party=030999000 201:030111111 *:030222222'";
        fields += " --data-urlencode 'co_lines=" + lines + "'";
        return post(fields, "/dom_trunk_edit.htm");
    }

    int line_accounts() const
    {
        return std::stoi(command_output("grep -l '<type>colines</type>' '" + dir + "'/users/*.xml 2>/dev/null | wc -l"));
    }

    std::string provider_call(const std::string& coline)
    {
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_refused.xml", trunk_port, folder(), sip_port,
                          {"-key", "coline", coline, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        EXPECT_GT(sipp, 0);
        sipp_result();
        return failure_line();
    }
};

TEST_F(co_line_form, lines_saved_on_the_form_take_named_calls_and_leave_with_the_text_form)
{
    log_in();
    EXPECT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    http_answer saved = save_form("l1:o l2:o");
    EXPECT_EQ(line_accounts(), 2) << log_text();
    EXPECT_NE(saved.body().find("name=\"co_lines\" type=\"text\" value=\"l1:o l2:o\""), std::string::npos)
        << saved.body();
    EXPECT_EQ(slurp_file(dir + "/trunks/1.xml").find("<reg_pass>" + std::string(trunk_password) + "</reg_pass>") !=
                  std::string::npos, true) << "the masked pair kept the password";

    EXPECT_NE(provider_call(";coline=l2"), "SIP/2.0 500 Line Unavailable") << failure_text();
    EXPECT_EQ(count_in_log("CO-line allocation failed"), 0) << log_text();
    EXPECT_EQ(provider_call(""), "SIP/2.0 500 Line Unavailable") << failure_text();

    post("--data-urlencode 'savetrunk=true' --data-urlencode 'trunk=1' --data-urlencode 'text=Name: prov'",
         "/dom_trunk_edit.htm");
    EXPECT_EQ(line_accounts(), 0) << log_text();
}

}  // namespace co_line_form_daemon_test
