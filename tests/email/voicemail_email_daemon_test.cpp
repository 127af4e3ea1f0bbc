// From outside, the voicemail mail with the audio attached: 202's style is
// "attach", its option "delete" and it has two addresses. baresip 201 leaves
// a message (a sox-made tone) while no mail server listens: the row turns
// "email", two multipart/mixed mails wait in the spool and the SOAP recorder
// gets the MailboxFile notice ("mailbox", the leg's Call-ID). Then the
// aiosmtpd sink starts: both mails arrive, each with a text/html part and an
// "audio/wav;name=\"msg1.wav\"" attachment named msg1.wav whose bytes are
// the recording's (cmp, soxi); once both are delivered the row and the file
// are gone. With the sink refusing the recipients (550) a second message's
// row and file stay. Style "plain" with "read": text/html mails, the row
// read and kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/email_record.h"
#include "tests/common/test_paths.h"
#include "tests/email/smtp_sink.h"
#include "tests/net/peer_process.h"

namespace voicemail_email_daemon_test {

class voicemail_email_daemon : public startup_daemon_test {
protected:
    baresip_peer phone;
    smtp_sink sink;
    peer_process recorder;
    std::string recorder_folder;

    void TearDown() override
    {
        phone.stop();
        sink.stop();
        startup_daemon_test::TearDown();
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    bool sox(const std::string& args)
    {
        return command_output("sox " + args + " 2>&1 && echo made").find("made") != std::string::npos;
    }

    bool wait_for(const std::function<bool()>& done, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return done();
    }

    // The SOAP recorder, a sink port (not listening yet) and the daemon;
    // 202's voicemail mail style and option.
    void start_daemon(const char* style = "attach", const char* option = "delete")
    {
        recorder_folder = folder() + "/soap";
        mkdir(recorder_folder.c_str(), 0700);
        ASSERT_TRUE(recorder.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/trunkcalls/cdr_recorder.py",
                                    recorder_folder}));
        std::string first = recorder.read_line(10000);
        ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
        sink.port = free_tcp_udp_port();
        write_settings("<log_level>9</log_level><email_smtp>127.0.0.1:" + std::to_string(sink.port) +
                       "</email_smtp><email_from>PBX &lt;pbx@x.test&gt;</email_from>"
                       "<email_global>true</email_global><soap_mailbox_file>http://127.0.0.1:" +
                       first.substr(5) + "/mailbox</soap_mailbox_file>");
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"password", "pw202"},
                            {"mb_timeout", "3"},
                            {"email_address", "ann@localhost;bob@localhost"},
                            {"email_vmail", style},
                            {"vmail_option", option}});
        mkdir((dir + "/recordings").c_str(), 0700);
        start_and_wait();
    }

    // 201 leaves message n: quiet until the recording starts, then the tone
    // for three seconds.
    void leave_message(int n)
    {
        std::string quiet = folder() + "/quiet.wav", tone = folder() + "/tone.wav";
        if (n == 1) {
            ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 '" + quiet + "' synth 120 sine 300 vol 0.001"));
            ASSERT_TRUE(sox("-n -r 8000 -c 1 -b 16 '" + tone + "' synth 10 sine 440 vol 0.25"));
            ASSERT_TRUE(phone.start("201@localhost", "pw201", sip_port, {"audio_source aufile," + quiet}))
                << phone.output();
            ASSERT_TRUE(phone.wait_for("[1 binding]", 20)) << phone.output() << log_text();
        } else {
            ASSERT_TRUE(phone.switch_source("aufile," + quiet));
        }
        int closed = phone.count("\"type\":\"CALL_CLOSED\"");
        ASSERT_TRUE(phone.dial("sip:202@localhost")) << phone.control_text();
        ASSERT_TRUE(wait_for([&] { return has_file("messages/" + std::to_string(n) + ".xml"); }, 40)) << log_text();
        ASSERT_TRUE(phone.switch_source("aufile," + tone));
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        ASSERT_TRUE(phone.hangup());
        ASSERT_TRUE(wait_for([&] { return phone.count("\"type\":\"CALL_CLOSED\"") > closed; }, 20));
    }

    // The recorder's next POST: its line and body.
    std::string next_post(std::string& body)
    {
        std::string line = recorder.read_line(20000);
        size_t at = line.rfind(' ');
        body = at == std::string::npos ? std::string() : slurp_file(line.substr(at + 1));
        return line;
    }
};

TEST_F(voicemail_email_daemon, the_audio_goes_with_both_mails_and_the_message_then_goes)
{
    ASSERT_NO_FATAL_FAILURE(start_daemon());
    ASSERT_NO_FATAL_FAILURE(leave_message(1));
    ASSERT_TRUE(wait_for([&] { return cell("messages", 1, "type") == "email"; }, 20)) << log_text();
    std::string call_id = cell("messages", 1, "callid");
    ASSERT_NE(call_id, "");

    // The file is complete once the core reported it written: the notice.
    std::string body;
    std::string post = next_post(body);
    EXPECT_EQ(post.rfind("POST /mailbox MailboxFile text/xml ", 0), 0u) << post << log_text();
    EXPECT_EQ(system(("xmllint --noout '" + post.substr(post.rfind(' ') + 1) + "'").c_str()), 0) << body;
    EXPECT_NE(body.find("<sns:MailboxFile><CallID>" + call_id +
                        "</CallID><File>recordings/msg1.wav</File><Purpose>mailbox</Purpose></sns:MailboxFile>"),
              std::string::npos)
        << body;
    std::string copy = folder() + "/msg1-copy.wav";
    ASSERT_EQ(system(("cp '" + dir + "/recordings/msg1.wav' '" + copy + "'").c_str()), 0);

    // No server yet: both mails wait, the message stays.
    std::vector<spooled_mail> queued = spooled_mails(dir);
    ASSERT_EQ(queued.size(), 2u) << log_text();
    for (const spooled_mail& m : queued)
        EXPECT_EQ(m.content_type.rfind("multipart/mixed;boundary=\"", 0), 0u) << m.content_type;
    EXPECT_TRUE(has_file("recordings/msg1.wav"));

    ASSERT_TRUE(sink.start(folder() + "/sink", {})) << slurp_file(folder() + "/sink/stderr.txt");
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 60000)) << sink.log() << log_text();
    std::vector<std::string> recipients;
    for (int n = 1; n <= 2; n++) {
        std::string parts = command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                           "/tests/email/voicemail_mail.py '" + sink.dir + "/" + std::to_string(n) +
                                           ".eml' '" + folder() + "/got" + std::to_string(n) + "' 2>&1");
        EXPECT_NE(parts.find("type=multipart/mixed\n"), std::string::npos) << parts;
        EXPECT_NE(parts.find("subject=New voicemail from 201"), std::string::npos) << parts;
        EXPECT_NE(parts.find("part=text/html; charset=\"utf-8\"|\n"), std::string::npos) << parts;
        EXPECT_NE(parts.find("html=ok"), std::string::npos) << parts;
        EXPECT_NE(parts.find("part=audio/wav; name=\"msg1.wav\"|attachment; filename=\"msg1.wav\"\n"),
                  std::string::npos)
            << parts;
        std::string raw = sink.message(n);
        EXPECT_NE(raw.find("Content-Type: audio/wav;name=\"msg1.wav\"\r\n"), std::string::npos);
        EXPECT_NE(raw.find("Content-Disposition: attachment;filename=\"msg1.wav\"\r\n"), std::string::npos);
        std::string got = folder() + "/got" + std::to_string(n) + "-1.wav";
        EXPECT_NE(parts.find("audio=" + got), std::string::npos) << parts;
        EXPECT_EQ(system(("cmp -s '" + got + "' '" + copy + "'").c_str()), 0) << "mail " << n;
        EXPECT_EQ(command_output("soxi -r '" + got + "' 2>&1"), "8000\n");
        EXPECT_NEAR(atof(command_output("soxi -D '" + got + "' 2>&1").c_str()), 3.0, 0.5);
    }
    EXPECT_TRUE(sink.logged("to=ann@localhost")) << sink.log();
    EXPECT_TRUE(sink.logged("to=bob@localhost")) << sink.log();
    EXPECT_TRUE(wait_for([&] { return !has_file("messages/1.xml") && !has_file("recordings/msg1.wav"); }, 20))
        << log_text();

    // Refused: the second message keeps its row and file.
    sink.stop();
    ASSERT_TRUE(sink.start(folder() + "/sink550", {"--rcpt", "550"})) << slurp_file(folder() + "/sink550/stderr.txt");
    ASSERT_NO_FATAL_FAILURE(leave_message(2));
    ASSERT_TRUE(wait_for([&] { return cell("messages", 2, "type") == "email"; }, 20)) << log_text();
    ASSERT_TRUE(wait_for([&] { return spooled_mails(dir).empty(); }, 60)) << sink.log() << log_text();
    EXPECT_NE(sink.log().find("RCPT TO:<bob@localhost>"), std::string::npos) << sink.log();
    EXPECT_FALSE(sink.logged("DATA ")) << sink.log();
    EXPECT_TRUE(has_file("messages/2.xml"));
    EXPECT_TRUE(has_file("recordings/msg2.wav"));
}

// Style "plain" with option "read": one text/html mail per address, the
// message marked read and kept with its file.
TEST_F(voicemail_email_daemon, the_plain_mail_marks_the_message_read)
{
    ASSERT_NO_FATAL_FAILURE(start_daemon("plain", "read"));
    ASSERT_TRUE(sink.start(folder() + "/sink", {})) << slurp_file(folder() + "/sink/stderr.txt");
    ASSERT_NO_FATAL_FAILURE(leave_message(1));
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 60000)) << sink.log() << log_text();
    for (int n = 1; n <= 2; n++) {
        std::string parts = command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                           "/tests/email/voicemail_mail.py '" + sink.dir + "/" + std::to_string(n) +
                                           ".eml' '" + folder() + "/got" + std::to_string(n) + "' 2>&1");
        EXPECT_NE(parts.find("type=text/html\nsubject=New voicemail from 201"), std::string::npos) << parts;
        EXPECT_NE(parts.find("html=ok"), std::string::npos) << parts;
        EXPECT_EQ(parts.find("audio="), std::string::npos) << parts;
    }
    EXPECT_TRUE(wait_for([&] { return cell("messages", 1, "new") == "false"; }, 10)) << log_text();
    EXPECT_EQ(cell("messages", 1, "type"), "vmail");
    EXPECT_TRUE(has_file("recordings/msg1.wav"));
}

}  // namespace voicemail_email_daemon_test
