// tests/provisioning/intercom_tone_daemon_test.cpp -- from outside: a
// click-to-dial call that answers itself (c2d2) rings the caller's own phone
// with the header of the built-in intercom tone for that phone's User-Agent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/common/line_daemon_client.h"
#include "tests/common/ports.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/wait_until.h"

namespace intercom_tone_daemon_test {

// Starts a daemon with four accounts and gives each kind of phone its own extension, so that one
// registration cannot stand in for another. For each case a sipp phone registers with a
// User-Agent, the control connection sends c2d2, and the INVITE logged by the phone is searched
// for the expected header. SetUp writes the rows and settings before the start, and returns once
// control and SIP ports answer.
class intercom_tone_daemon : public line_daemon_test {
protected:
    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("click_to_dial_daemon", "PBX_CLICK_TO_DIAL_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        // One account for each row of the test's table, 51 to 54; a fifth case needs the range
        // extended.
        for (int ext = 51; ext <= 54; ext++)
            write_account_rows(dir, ext, 1, "extensions", std::to_string(ext));
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference>");
        start(foreground_args());
        connect_control(30);
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    std::string folder(const std::string& name)
    {
        std::string f = dir.substr(0, dir.rfind('/')) + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }
};

struct intercom_case {
    const char* user_agent;
    const char* header;     // the name of the header the phone must get
    const char* value;      // how its value begins
};

TEST_F(intercom_tone_daemon, c2d2_rings_the_own_phone_with_the_auto_answer_header_of_its_kind)
{
    // The last phone matches no known kind and still expects a header, the plain "Answer-Mode:
    // Auto".
    const intercom_case cases[] = {
        {"orva D6x 2.1.0", "Call-Info", "<sip:41@localhost>;answer-after=0"},
        {"Yealink SIP-T46S 66.86.0.15", "Call-Info", "<sip:41@localhost>;answer-after=0"},
        {"PolycomVVX-VVX_410-UA/5.9.0.9373", "Alert-Info", "<http://localhost>;info=Auto Answer"},
        {"NoSuchPhone/1.0", "Answer-Mode", "Auto"},
    };
    int ext = 51;
    for (const intercom_case& c : cases) {
        SCOPED_TRACE(c.user_agent);
        std::string name = std::to_string(ext++);
        std::string phone_folder = folder("phone" + name);
        int phone_port = free_tcp_udp_port();
        pid_t phone =
            sipp_start("tests/frame/scenarios/uas_answering_a_long_held_call.xml", phone_port, phone_folder);
        std::string register_folder = folder("register" + name);
        pid_t registering =
            sipp_start("tests/provisioning/scenarios/register_named_phone.xml", free_tcp_udp_port(), register_folder,
                       sip_port,
                       {"-key", "phone_port", std::to_string(phone_port), "-key", "user_agent", c.user_agent, "-key",
                        "ext", name});
        // Without a registered contact there is no phone to ring, so a failure ends the whole
        // test, later cases included.
        ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt");
        EXPECT_EQ(ask("c2d2 " + name + " " + name + " 41").rfind("started", 0), 0u) << log_text();
        std::string invite;
        // The command's answer comes before the ringing, so the phone's log is polled for up to 20
        // seconds. The lambda fills invite by reference; it stays empty on a timeout, and the
        // header check then fails.
        EXPECT_TRUE(wait_until(
            [&] {
                std::string messages = sipp_messages(phone_folder);
                size_t begin = messages.find("INVITE sip:");
                if (begin == std::string::npos)
                    return false;
                invite = messages.substr(begin, messages.find("\n\n", begin) - begin);
                return true;
            },
            20))
            << log_text();
        // The INVITE is all that is needed, so the phone is stopped without waiting for its
        // scenario to end.
        stop(phone);
        // The line break ties the name to the start of a line; the value is compared only as far
        // as the table gives it.
        std::string line = "\n" + std::string(c.header) + ": " + c.value;
        EXPECT_NE(invite.find(line), std::string::npos) << invite;
        // The placeholder must have been replaced by the real address, as in <sip:41@localhost>.
        EXPECT_EQ(invite.find("{to-uri}"), std::string::npos) << invite;
    }
}

}  // namespace intercom_tone_daemon_test
