// The daemon's email client thread from outside: spool files left from an
// earlier run are delivered at start to an aiosmtpd sink with AUTH PLAIN
// inside STARTTLS (its authority in a "server" row), the spool is empty
// afterwards, and the log at level 9 holds neither the
// password nor its base64.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/email/smtp_sink.h"
#include "tests/security/cert_fixtures.h"

// Runs the daemon as its own process, so everything is prepared as files before the start and
// judged afterwards by the sink's log, the spool folder and the daemon's log.
class email_daemon_test : public daemon_test {};

TEST_F(email_daemon_test, spool_left_from_before_is_delivered_at_start)
{
    sec_test::cert_fixtures fx;
    fx.key_bits = 2048;
    fx.make_authority("ca", "SMTP Test Authority", "sha256");
    fx.make_signed("sink", "127.0.0.1", "ca", "sha256", 30, "subjectAltName = IP:127.0.0.1\n");
    ASSERT_EQ(mkdir((dir + "/certificates").c_str(), 0700), 0);
    write_text_file(dir + "/certificates/1.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><public>" + sec_test::to_std(fx.pem("ca.crt")) +
                        "</public><subject>SMTP Test Authority</subject><type>server</type></row>");
    write_text_file(dir + "/certificates/index.txt", "2");
    smtp_sink sink;
    // The sink starts before the settings are written, because they need its port.
    ASSERT_TRUE(sink.start(dir + "/../sink", {"--auth", "--starttls", fx.path("sink.crt"), fx.path("sink.key")}));
    ASSERT_EQ(mkdir((dir + "/spool").c_str(), 0700), 0);
    // The body holds a line with a single dot, which ends a message in SMTP. It has to be doubled
    // on the way and must arrive as one dot, with nothing cut off.
    write_text_file(dir + "/spool/0000003-00.msg",
                    "From: PBX <pbx@x.test>\r\nTo: <a@x.test>\r\nUser: u\r\nSubject: Hi there\r\n"
                    "Content-Type: text/plain\r\n\r\nfirst\r\n.\r\n");
    write_text_file(dir + "/spool/0000004-02.msg",
                    "From: <pbx@x.test>\r\nTo: Ann <b@x.test>\r\nSubject: second\r\n"
                    "Content-Type: text/plain\r\n\r\nsecond\r\n");
    write_text_file(dir + "/spool/index.txt", "4");
    write_settings("<log_level>9</log_level><email_smtp>127.0.0.1:" + std::to_string(sink.port) +
                   "</email_smtp><email_user>u</email_user><email_pass>s3cr3t-pw</email_pass>");
    start(foreground_args());
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 60000)) << sink.log() << log_text();
    std::string log = sink.log();
    EXPECT_NE(log.find("CMD EHLO localhost"), std::string::npos) << log;
    // The sink notes the TLS version along with the login, so this also proves that the password
    // was sent after STARTTLS. The open end accepts any 1.x version.
    EXPECT_NE(log.find("AUTH PLAIN u s3cr3t-pw tls=TLSv1."), std::string::npos) << log;
    EXPECT_NE(log.find("CMD MAIL FROM:<pbx@x.test>"), std::string::npos) << log;
    EXPECT_NE(log.find("CMD RCPT TO:<b@x.test>"), std::string::npos) << log;
    // Delivered, the files go.
    bool empty = false;
    // The sink can log the mail before the daemon has removed the file, so the test polls for up
    // to about five seconds.
    for (int i = 0; i < 250 && !empty; i++) {
        empty = access((dir + "/spool/0000003-00.msg").c_str(), F_OK) != 0 &&
                access((dir + "/spool/0000004-02.msg").c_str(), F_OK) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(empty);
    std::string both = sink.message(1) + sink.message(2);
    // The plain subject from the spool is sent as an encoded word, in which a space becomes an
    // underscore.
    EXPECT_NE(both.find("Subject: =?UTF-8?Q?Hi_there?=\r\n"), std::string::npos) << both;
    EXPECT_NE(both.find("\r\n\r\nfirst\r\n.\r\n"), std::string::npos) << both;
    // Waiting for this line first means that the log already covers a delivery when it is searched
    // for the password.
    EXPECT_TRUE(wait_log("Sucessfully sent email to", 10)) << log_text();
    std::string ours = log_text();
    EXPECT_NE(ours.find("SMTP: Send AUTH PLAIN ****"), std::string::npos) << ours;
    EXPECT_EQ(ours.find("s3cr3t-pw"), std::string::npos);
    EXPECT_EQ(ours.find("dQB1AHMzY3IzdC1wdw"), std::string::npos);    // base64 of "u\0u\0s3cr3t-pw"
}
