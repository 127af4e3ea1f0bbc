// Do-not-disturb set by a phone's feature code (*78 as a key request) mails
// the extension's status to its address: the email_extstatus.htm page with
// the state, the count of bindings and a row for each live binding (contact,
// address and a user agent holding markup, escaped). With email_status
// "false" no mail is queued. The daemon has no email server: the mail stays
// in its spool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/email_record.h"
#include "tests/registrar/button_phones_fixture.h"

namespace dnd_status_mail_daemon_test {

class dnd_status_mail : public button_phones_daemon {
protected:
    virtual std::string status_switch() const { return ""; }

    std::string extra_settings() const override
    {
        return bus_caller_daemon_test::extra_settings() +
               "<email_from>pbx@localhost</email_from><email_global>true</email_global>";
    }

    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost", {{"code_dnde", "*78"}, {"code_dndd", "*78"}});
        write_account_rows(dir, 41, 1, "extensions", "41",
                           {{"email_address", "ann@localhost"}, {"email_status", status_switch()}});
    }

    // 41's binding whose User-Agent holds markup; the phone's port.
    int register_with_agent()
    {
        std::string register_folder = folder() + "/agent";
        mkdir(register_folder.c_str(), 0700);
        int phone_port = free_tcp_udp_port();
        pid_t registering = sipp_start("tests/registrar/scenarios/register_phone_with_agent.xml", free_tcp_udp_port(),
                                       register_folder, sip_port,
                                       {"-key", "user", "41", "-key", "phone_port", std::to_string(phone_port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return phone_port;
    }

    static std::string page_of(const spooled_mail& m) { return spooled_mail_page(m); }
};

TEST_F(dnd_status_mail, the_status_mail_lists_the_live_binding_and_the_counts)
{
    int phone_port = register_with_agent();
    ASSERT_EQ("200", press("41", "*78"));
    EXPECT_EQ(wait_cell("extensions", 41, "dnd", "true"), "true") << log_text();
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u) << log_text();
    EXPECT_EQ(mails[0].to, "<ann@localhost>");
    EXPECT_EQ(mails[0].subject, "Status of extension 41");
    EXPECT_EQ(mails[0].transfer_encoding, "base64");
    std::string page = page_of(mails[0]);
    EXPECT_NE(page.find("<th>Do not disturb</th><td>true</td>"), std::string::npos) << page;
    // The binding above and the one of the key request.
    EXPECT_NE(page.find("<th>Registrations</th><td>2</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<th>Messages (new/old)</th><td>0/0</td>"), std::string::npos) << page;
    std::string row = "<tr><td>&#60;sip:41@127.0.0.1:" + std::to_string(phone_port) + "&#62; (";
    size_t at = page.find(row);
    ASSERT_NE(at, std::string::npos) << page;
    std::string rest = page.substr(at, page.find("</tr>", at) - at);
    EXPECT_NE(rest.find(")</td><td>Phone &#60;1.0&#62; &#38; \"Co\"</td><td>"), std::string::npos) << rest;
    EXPECT_EQ(page.find("Phone <1.0>"), std::string::npos) << page;
}

class dnd_status_mail_off : public dnd_status_mail {
protected:
    std::string status_switch() const override { return "false"; }
};

TEST_F(dnd_status_mail_off, no_mail_is_queued)
{
    register_with_agent();
    ASSERT_EQ("200", press("41", "*78"));
    EXPECT_EQ(wait_cell("extensions", 41, "dnd", "true"), "true") << log_text();
    EXPECT_TRUE(spooled_mails(dir).empty());
}

}  // namespace dnd_status_mail_daemon_test
