// The notices of the running daemon at an aiosmtpd sink, read back with
// Python's email parser (read_mail.py): the start-up notice to each address
// of the administrators' list unless email_restart_system is "false", each
// mail with a Message-ID of its own; the
// missed-call mail of a caller whose display name carries markup, escaped,
// with its images as related parts that PIL opens; the black-listed
// caller's mail; the mail about an address that guessed passwords (Net::SIP)
// until it was blocked. And the core's AdminEmail notices replayed through
// calls_bus_replay into the spool: two base64 parts with an attachment, the
// text wrapped without one, nothing for a Type that is no setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/bus_replay.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"
#include "tests/email/smtp_sink.h"

namespace email_notices_daemon_test {

// read_mail.py's lines for a stored mail.
std::string read_mail(const std::string& path)
{
    return command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) + "/tests/email/read_mail.py '" + path +
                          "'");
}

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

std::string sink_settings(int port)
{
    return "<email_smtp>127.0.0.1:" + std::to_string(port) +
           "</email_smtp><email_from>PBX &lt;pbx@x.test&gt;</email_from><email_global>true</email_global>";
}

class start_notice_daemon : public daemon_test {
protected:
    static std::string host_name()
    {
        char name[256] = "";
        gethostname(name, sizeof name - 1);
        return name[0] ? name : "localhost";
    }
};

TEST_F(start_notice_daemon, each_address_gets_the_start_notice_unless_the_switch_is_false)
{
    struct switch_case {
        const char* element;    // the switch's setting element, "" for none
        int mails;
    } cases[] = {
        {"", 2},
        {"<email_restart_system>false</email_restart_system>", 0},
        {"<email_restart_system>False</email_restart_system>", 2},
        {"<email_restart_system></email_restart_system>", 2},
    };
    smtp_sink sink;
    ASSERT_TRUE(sink.start(dir + "/../sink", {}));
    // A domain of its own: no default configuration is restored (that would
    // restart and send its own notice).
    write_domain_rows(dir, 1, "localhost");
    int delivered = 0;
    std::set<std::string> message_ids;
    for (const switch_case& c : cases) {
        write_settings(sink_settings(sink.port) + "<sys_name>Office</sys_name>"
                       "<email_list_performance>a@x.test;;b@x.test</email_list_performance>" + c.element);
        pid_t pid = start(foreground_args());
        // The notice is queued before the web port opens.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << log_text();
        if (c.mails > 0) {
            ASSERT_TRUE(sink.wait_logged("DATA " + std::to_string(delivered + c.mails) + " ", 30000))
                << c.element << sink.log() << log_text();
            // The spool file goes once the server took the mail: stopped
            // before that, the next start would deliver it again.
            for (int i = 0; i < 100 && !spooled_mails(dir).empty(); i++)
                usleep(100000);
            EXPECT_TRUE(spooled_mails(dir).empty()) << c.element;
        } else {
            EXPECT_TRUE(spooled_mails(dir).empty()) << c.element;
        }
        stop(pid);
        EXPECT_EQ(count_of(sink.log(), "DATA "), delivered + c.mails) << c.element << sink.log() << log_text();
        std::string recipients;
        for (int n = delivered + 1; n <= delivered + c.mails; n++) {
            std::string mail = read_mail(sink.dir + "/" + std::to_string(n) + ".eml");
            EXPECT_NE(mail.find("subject=Office: PBX Start\n"), std::string::npos) << mail;
            EXPECT_NE(mail.find("type=text/plain\n"), std::string::npos) << mail;
            EXPECT_NE(mail.find("text=PBX system is started"), std::string::npos) << mail;
            // One Message-ID each, with the system's host name, none like another.
            std::string raw = slurp_file(sink.dir + "/" + std::to_string(n) + ".eml");
            size_t at = raw.find("\nMessage-ID: <");
            ASSERT_NE(at, std::string::npos) << raw;
            EXPECT_EQ(raw.find("\nMessage-ID: ", at + 1), std::string::npos) << raw;
            std::string id = raw.substr(at + 13, raw.find('\n', at + 1) - at - 13);
            while (!id.empty() && id.back() == '\r')
                id.pop_back();
            EXPECT_NE(id.find("@" + host_name() + ">"), std::string::npos) << id;
            EXPECT_TRUE(message_ids.insert(id).second) << id;
        }
        for (int n = delivered + 1; n <= delivered + c.mails; n++) {
            std::string line = "DATA " + std::to_string(n) + " from=pbx@x.test to=";
            size_t at = sink.log().find(line);
            ASSERT_NE(at, std::string::npos) << sink.log();
            recipients += sink.log().substr(at + line.size(), 8) + " ";
        }
        if (c.mails > 0) {
            EXPECT_EQ(recipients, "a@x.test b@x.test ") << c.element;
        }
        delivered += c.mails;
    }
}

class blacklist_notice_daemon : public daemon_test {};

// Net::SIP guesses 201's password from 127.0.0.2 until the daemon stops
// answering: one mail about the address, with the minutes and attempts.
TEST_F(blacklist_notice_daemon, wrong_registers_until_blocked_give_one_mail)
{
    smtp_sink sink;
    ASSERT_TRUE(sink.start(dir + "/../sink", {}));
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 1, 1, "extensions", "201", {{"password", "pw201-right"}});
    write_settings(sink_settings(sink.port) +
                   "<email_restart_system>false</email_restart_system><email_list_performance>ops@x.test"
                   "</email_list_performance><blacklist_attempts>4</blacklist_attempts><blacklist_expires>3600"
                   "</blacklist_expires><blacklist_period>60000</blacklist_period><log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << log_text();
    std::string guesses = command_output("perl " + std::string(PBX_SOURCE_DIR) +
                                         "/tests/email/scripts/wrong_register.pl 127.0.0.2 " +
                                         std::to_string(sip_port) + " 201 not-the-password 20");
    EXPECT_NE(guesses.find("answer 401"), std::string::npos) << guesses << log_text();
    EXPECT_NE(guesses.find("silent"), std::string::npos) << guesses << log_text();
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 30000)) << sink.log() << log_text();
    std::string mail = read_mail(sink.dir + "/1.eml");
    EXPECT_NE(mail.find("subject=Address 127.0.0.2 has been blacklisted\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("type=text/plain\n"), std::string::npos) << mail;
    std::string text = mail.substr(mail.find("text="));
    // Wrapped at 72: read_mail.py writes the line break as \n.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n"))
        text.replace(at, 2, " ");
    EXPECT_NE(text.find("The IP address 127.0.0.2 has been blacklisted for 60 minutes because there were 4 "
                        "unsuccessful authentication attempts"),
              std::string::npos)
        << mail;
    EXPECT_EQ(count_of(sink.log(), "DATA "), 1) << sink.log();
    EXPECT_TRUE(spooled_mails(dir).empty());
}

// 42 rings and has no mailbox; its addresses get the notices, at the sink.
class notice_call_daemon : public extension_call_daemon_test {
protected:
    smtp_sink sink;

    notice_call_daemon() { sink.port = free_tcp_udp_port(); }

    virtual row_cells callee_extra() const { return {}; }
    virtual std::string callee_addresses() const { return "a@x.test; b@x.test"; }
    virtual row_cells domain_extra() const { return {}; }
    virtual bool black_listed() const { return false; }

    std::string extra_settings() const override
    {
        return extension_call_daemon_test::extra_settings() + sink_settings(sink.port);
    }

    void prepare_directory() override
    {
        ASSERT_TRUE(sink.start(folder() + "/sink", {}));
        // canon "false": the caller's own display name stays in the call.
        row_cells domain = {{"canon", "false"}};
        for (const auto& cell : domain_extra())
            domain.push_back(cell);
        write_domain_rows(dir, 1, "localhost", domain);
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        // An auto attendant: a black-listed caller to it is the domain's business.
        write_account_rows(dir, 70, 1, "attendants", "700");
        row_cells callee = {{"mb_enable", "false"}, {"email_address", callee_addresses()}};
        for (const auto& cell : callee_extra())
            callee.push_back(cell);
        write_account_rows(dir, 42, 1, "extensions", "42", callee);
        if (black_listed())
            write_row_file(dir, "adrbook", 1, {{"domain", "1"}, {"number", "41"}, {"type", "black"}});
    }

    // 41 (with markup in its display name) calls 42, whose phone rings until
    // the caller hangs up after a second.
    void call_and_cancel()
    {
        std::string phone_folder;
        pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
        ASSERT_GT(phone, 0);
        sipp = sipp_start("tests/email/scenarios/uac_hostile_name_cancelled.xml", sipp_port, folder(), sip_port,
                          {"-d", "1000"});
        EXPECT_EQ(sipp_result(), 0) << failure_text();
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    }

    // The call's record says "missed" once the notice has been queued.
    bool wait_missed_record()
    {
        for (int i = 0; i < 100; i++) {
            for (const std::string& row : rows_of("cdri"))
                if (row.find(" r=missed ") != std::string::npos)
                    return true;
            usleep(100000);
        }
        return false;
    }
};

class missed_call_notice : public notice_call_daemon {};

TEST_F(missed_call_notice, the_caller_name_is_escaped_and_the_images_are_related_parts)
{
    call_and_cancel();
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 30000)) << sink.log() << log_text();
    std::string log = sink.log();
    EXPECT_NE(log.find("to=a@x.test "), std::string::npos) << log;
    EXPECT_NE(log.find("to=b@x.test "), std::string::npos) << log;
    for (int n = 1; n <= 2; n++) {
        std::string mail = read_mail(sink.dir + "/" + std::to_string(n) + ".eml");
        EXPECT_NE(mail.find("subject=Missed call\n"), std::string::npos) << "the template's title\n" << mail;
        EXPECT_NE(mail.find("type=multipart/related\n"), std::string::npos) << mail;
        EXPECT_NE(mail.find("part=text/html cid=\n"), std::string::npos) << mail;
        // The built-in images at their drawn sizes (builtin/draw_images.py).
        EXPECT_NE(mail.find("part=image/png cid=<img/call.png> image=24x24\n"), std::string::npos) << mail;
        EXPECT_NE(mail.find("part=image/png cid=<img/add_new.png> image=16x16\n"), std::string::npos) << mail;
        // The name is text in the page, never an element of it.
        EXPECT_EQ(mail.find("bold=Eve"), std::string::npos) << mail;
        EXPECT_EQ(mail.find("|Eve"), std::string::npos) << mail;
        EXPECT_NE(mail.find("<b>Eve</b> & \"Co\" (41)"), std::string::npos) << "shown as written\n" << mail;
        std::string raw = slurp_file(sink.dir + "/" + std::to_string(n) + ".eml");
        EXPECT_NE(raw.find("Content-Transfer-Encoding: base64"), std::string::npos);
    }
}

class missed_call_switched_off : public notice_call_daemon {
protected:
    row_cells callee_extra() const override { return {{"email_missed", "false"}}; }
};

TEST_F(missed_call_switched_off, no_mail_goes_out)
{
    call_and_cancel();
    ASSERT_TRUE(wait_missed_record()) << log_text();
    EXPECT_TRUE(spooled_mails(dir).empty());
    EXPECT_EQ(count_of(sink.log(), "DATA "), 0) << sink.log();
}

class black_listed_caller : public notice_call_daemon {
protected:
    bool black_listed() const override { return true; }
};

TEST_F(black_listed_caller, the_extension_is_told_the_number)
{
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading 1 rows", 30)) << log_text();
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "42"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 30000)) << sink.log() << log_text();
    for (int n = 1; n <= 2; n++) {
        std::string mail = read_mail(sink.dir + "/" + std::to_string(n) + ".eml");
        EXPECT_NE(mail.find("subject=Call dropped from a black-listed number for extension 42\n"), std::string::npos)
            << mail;
        EXPECT_NE(mail.find("type=text/html\n"), std::string::npos) << mail;
        EXPECT_NE(mail.find("bold=41\n"), std::string::npos) << "the caller's number\n" << mail;
    }
    EXPECT_TRUE(wait_log("Sent call dropped due to blacklisted number email for extension 42", 10)) << log_text();
}

class domain_black_list : public notice_call_daemon {
protected:
    bool black_listed() const override { return true; }
    row_cells domain_extra() const override { return {{"email_cdr", "r1@x.test;r2@x.test"}, {"display", "Main <Office>"}}; }
};

TEST_F(domain_black_list, each_address_of_email_cdr_gets_the_mail)
{
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading 1 rows", 30)) << log_text();
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "700"});
    sipp_result();
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 30000)) << sink.log() << log_text();
    std::string log = sink.log();
    EXPECT_NE(log.find("to=r1@x.test "), std::string::npos) << log;
    EXPECT_NE(log.find("to=r2@x.test "), std::string::npos) << log;
    for (int n = 1; n <= 2; n++) {
        std::string mail = read_mail(sink.dir + "/" + std::to_string(n) + ".eml");
        EXPECT_NE(mail.find("subject=Call dropped from a black-listed number in domain Main <Office>\n"),
                  std::string::npos)
            << mail;
        EXPECT_NE(mail.find("bold=41\n"), std::string::npos) << mail;
    }
    EXPECT_EQ(count_of(log, "DATA "), 2) << log;
}

// An address with a line break and a Bcc header in it: refused with a log
// line; the other address still gets its mail, and nobody a copy.
class injected_address : public notice_call_daemon {
protected:
    std::string callee_addresses() const override { return "a@x.test\r\nBcc: c@y.test;b@x.test"; }
};

TEST_F(injected_address, only_the_sound_address_gets_the_mail)
{
    call_and_cancel();
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 30000)) << sink.log() << log_text();
    ASSERT_TRUE(wait_missed_record()) << log_text();
    EXPECT_TRUE(spooled_mails(dir).empty());
    std::string log = sink.log();
    EXPECT_EQ(count_of(log, "DATA "), 1) << log;
    EXPECT_NE(log.find("DATA 1 from=pbx@x.test to=b@x.test "), std::string::npos) << log;
    EXPECT_EQ(log.find("c@y.test"), std::string::npos) << log;
    EXPECT_EQ(log.find("a@x.test"), std::string::npos) << log;
    std::string raw = slurp_file(sink.dir + "/1.eml");
    EXPECT_EQ(raw.find("Bcc"), std::string::npos) << raw;
    EXPECT_TRUE(wait_log("Dont send email because ", 10)) << log_text();
}

// AdminEmail from the core, replayed: the spool holds what would go out.
TEST(admin_email_replay, an_attachment_makes_two_parts_and_an_unknown_type_nothing)
{
    scratch_directory dir;
    write_text_file(dir.path + "/pbx.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config><email_from>pbx@x.test</email_from>"
                    "<email_list_performance>ops@x.test</email_list_performance></pbx-config>");
    std::string long_text;
    for (int i = 0; i < 20; i++)
        long_text += "word" + std::to_string(i) + " ";
    long_text.pop_back();
    bus_replay({bus_replay_event("<sns:AdminEmail><Type>email_rtp_timeout</Type><Subject>With</Subject><Body>" +
                                 long_text + "</Body><Attachment>attached text</Attachment></sns:AdminEmail>"),
                bus_replay_event("<sns:AdminEmail><Type>email_rtp_timeout</Type><Subject>Without</Subject><Body>" +
                                 long_text + "</Body></sns:AdminEmail>"),
                bus_replay_event("<sns:AdminEmail><Type>email_no_such</Type><Subject>None</Subject><Body>x</Body>"
                                 "</sns:AdminEmail>")},
               "--dir " + dir.path);
    std::vector<spooled_mail> mails = spooled_mails(dir.path);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].subject, "With");
    EXPECT_EQ(mails[0].content_type.rfind("multipart/mixed;boundary=\"", 0), 0u) << mails[0].content_type;
    EXPECT_EQ(count_of(mails[0].body, "Content-Transfer-Encoding: base64\r\nContent-Type: text/plain\r\n"), 2)
        << mails[0].body;
    // Read as a mail: the two parts, the first one the text as it came.
    write_text_file(dir.path + "/with.eml", "Subject: With\r\nContent-Type: " + mails[0].content_type + "\r\n\r\n" +
                                               mails[0].body);
    std::string with = read_mail(dir.path + "/with.eml");
    EXPECT_EQ(count_of(with, "part=text/plain cid=\n"), 2) << with;
    EXPECT_NE(with.find("text=" + long_text + "\n"), std::string::npos) << "not wrapped\n" << with;
    EXPECT_EQ(mails[1].subject, "Without");
    EXPECT_EQ(mails[1].content_type, "text/plain");
    size_t first_break = mails[1].body.find("\r\n");
    EXPECT_LE(first_break, 72u) << "wrapped at 72\n" << mails[1].body;
    EXPECT_LT(first_break, mails[1].body.size() - 2) << mails[1].body;
    EXPECT_EQ(unwrapped(mails[1].body), long_text);
}

}  // namespace email_notices_daemon_test
