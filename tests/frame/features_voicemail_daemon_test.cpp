// The mailboxes of doc/features.xml with real phones and a mail server:
// baresip 201 (over TLS 1.3 with SRTP, playing 440 Hz) calls 202, whose phone rings and does not
// answer (answer mode manual) and subscribes to its message-summary (the
// mwi module). The mailbox answers and records; the aiosmtpd sink on the
// document's mail server address (STARTTLS, its authority trusted by a
// certificates row) gets the voicemail mail over TLS with the WAV
// attached, and sox finds 440 Hz in it; 202's phone gets the NOTIFY with a
// message waiting. 202 dials 8202, types its PIN 2022, hears the message to
// its end and deletes it with 7: the row and the file go and the next NOTIFY
// says no message waits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>

#include "tests/common/features_scenario.h"
#include "tests/email/smtp_sink.h"

namespace features_voicemail_daemon_test {

class features_voicemail : public features_scenario_test {
protected:
    smtp_sink sink;

    void TearDown() override
    {
        sink.stop();
        features_scenario_test::TearDown();
    }

    void keys(baresip_peer& phone, const std::string& list)
    {
        for (char k : list) {
            ASSERT_TRUE(phone.send_key(std::string(1, k)));
            usleep(250000);
        }
    }
};

TEST_F(features_voicemail, a_message_is_mailed_notified_heard_and_deleted)
{
    // The sink speaks STARTTLS with a certificate of a test authority,
    // which the operator adds to the document as a trusted server
    // authority (a certificates row).
    std::string certs = folder() + "/sink-certs";
    mkdir(certs.c_str(), 0700);
    ASSERT_TRUE(make_test_certificates(certs));
    sink.port = smtp_port;
    ASSERT_TRUE(sink.start(folder() + "/sink", {"--starttls", certs + "/server.pem", certs + "/server.key"}))
        << slurp_file(folder() + "/sink/stderr.txt");
    std::string authority = "<SetEntry table=\"certificates\" row=\"1\"><Column name=\"type\">server</Column>"
                            "<Column name=\"public\">" + slurp_file(certs + "/ca.pem") + "</Column>"
                            "<Column name=\"subject\">test-authority</Column></SetEntry></Config>";
    ASSERT_TRUE(start_features("<log_level>9</log_level>", {{"</Config>", authority}})) << err() << log_text();
    std::string tone = tone_file(440, 60);
    ASSERT_FALSE(tone.empty());
    // 201 over TLS 1.3 with SRTP (the daemon's own certificate as its
    // authority): the recording holds its tone only if the daemon
    // decrypted its media.
    phone_201.transport = "tls";
    phone_201.account_params = ";mediaenc=srtp-mand";
    ASSERT_TRUE(phone_201.start("201", password_of("201"), sip_tls_port,
                                {"module srtp.so", "sip_cafile " + dir + "/certs/default.pem",
                                 "audio_source aufile," + tone}))
        << phone_201.output();
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
    EXPECT_GE(count_in_log("TLSv1.3 established"), 1) << log_text();
    phone_202.account_params = ";answermode=manual";
    ASSERT_TRUE(start_phone(phone_202, "202", {"module mwi.so"})) << phone_202.output() << log_text();

    // Nobody answers: after the domain's 15 s the mailbox does.
    ASSERT_TRUE(phone_201.dial("sip:202@127.0.0.1:" + std::to_string(sip_tls_port) + ";transport=tls"));
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 40)) << phone_201.control_text() << log_text();
    EXPECT_NE(phone_201.output().find("a=crypto:"), std::string::npos) << "the answer's SDES key\n"
                                                                      << phone_201.output();
    struct stat st;
    for (int i = 0; i < 200 && stat((dir + "/messages/1.xml").c_str(), &st) != 0; i++)
        usleep(100000);
    ASSERT_EQ(stat((dir + "/messages/1.xml").c_str(), &st), 0) << log_text();
    sleep(4);
    int closed = events(phone_201, "CALL_CLOSED");
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(wait_more(phone_201, "CALL_CLOSED", closed, 20));

    // The mail, with the recording attached.
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 60000)) << sink.log() << log_text();
    std::string parts = command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                       "/tests/email/voicemail_mail.py '" + sink.dir + "/1.eml' '" + folder() +
                                       "/got' 2>&1");
    EXPECT_NE(parts.find("subject=New voicemail from Front Desk (201)"), std::string::npos) << parts;
    ASSERT_NE(parts.find("audio=" + folder() + "/got-1.wav"), std::string::npos) << parts;
    std::string statistics = command_output("sox '" + folder() + "/got-1.wav' -n stat 2>&1");
    size_t at = statistics.find("Rough   frequency:");
    ASSERT_NE(at, std::string::npos) << statistics;
    EXPECT_LT(std::fabs(atof(statistics.c_str() + at + 18) - 440), 44) << statistics;
    EXPECT_TRUE(sink.logged("to=office@pbx.example.org")) << sink.log();
    EXPECT_TRUE(sink.logged(" tls=TLSv1.3")) << "the mail went over STARTTLS\n" << sink.log();

    // 202's phone hears of the message.
    EXPECT_TRUE(phone_202.wait_for("Messages-Waiting: yes", 30)) << phone_202.output() << log_text();

    // 202 listens to it and deletes it.
    int played = count_in_log("Play audio_en/ex_enter_access_code.wav");
    ASSERT_TRUE(phone_202.dial("sip:8202@localhost"));
    ASSERT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.control_text() << log_text();
    for (int i = 0; i < 300 && count_in_log("Play audio_en/ex_enter_access_code.wav") == played; i++)
        usleep(100000);
    ASSERT_NO_FATAL_FAILURE(keys(phone_202, "2022"));
    ASSERT_TRUE(wait_log("Play audio_en/mb_end_of_message.wav", 40)) << log_text();
    ASSERT_NO_FATAL_FAILURE(keys(phone_202, "7"));
    for (int i = 0; i < 100 && stat((dir + "/messages/1.xml").c_str(), &st) == 0; i++)
        usleep(100000);
    EXPECT_NE(stat((dir + "/messages/1.xml").c_str(), &st), 0) << "the message's row is gone\n" << log_text();
    EXPECT_NE(stat((dir + "/recordings/msg1.wav").c_str(), &st), 0) << "the message's file is gone";
    EXPECT_TRUE(phone_202.wait_for("Messages-Waiting: no", 30)) << phone_202.output() << log_text();
    phone_202.hangup();
}

}  // namespace features_voicemail_daemon_test
