// The email client thread against an aiosmtpd sink on loopback: delivery of
// files present and queued, AUTH PLAIN and LOGIN without secrets in the log,
// dots and long UTF-8 names arriving unchanged, retries on a server that is
// down, 4xx and 5xx answers, and STARTTLS or TLS that does not come about.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "db/schema.h"
#include "db/column_names.h"
#include "email/email_log.h"
#include "email/smtp_client.h"
#include "email/spool.h"
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "security/certificate.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/email/email_test_dir.h"
#include "tests/email/smtp_sink.h"
#include "tests/security/cert_fixtures.h"

class smtp_client_test : public email_dir_test {
protected:
    std::atomic<bool> stop{false};
    std::thread client;
    smtp_sink sink;

    void SetUp() override
    {
        email_dir_test::SetUp();
        load_schema_once();
        sink.port = free_tcp_udp_port();
        set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", sink.port));
        set_setting_raw(setting_email_user, "u");
        set_setting_raw(setting_email_pass, "s3cr3t-pw");
        set_setting_raw(setting_email_from, "");
        set_setting_raw(setting_email_global, "false");
        set_setting_raw(setting_smtp_starttls, "true");
    }

    void TearDown() override
    {
        stop_client();
        sink.stop();
        if (fx)
            remove_certificate(certificate::c_server, "smtp test authority");
        email_dir_test::TearDown();
    }

    void start_client()
    {
        stop = false;
        client = std::thread([this] { run_email_client_until(&stop); });
        email_wakeup.post();
    }

    void stop_client()
    {
        stop = true;
        if (client.joinable())
            client.join();
    }

    bool start_sink(const std::vector<std::string>& options) { return sink.start(dir + "/sink", options); }

    // Sink options for STARTTLS under an authority that a "server" row
    // names (removed again at the end of the test): credentials go only
    // inside TLS.
    std::unique_ptr<sec_test::cert_fixtures> fx;
    std::vector<std::string> trusted_starttls()
    {
        if (!fx) {
            fx = std::make_unique<sec_test::cert_fixtures>();
            fx->key_bits = 2048;
            fx->make_authority("ca", "SMTP Test Authority", "sha256");
            fx->make_signed("sink", "127.0.0.1", "ca", "sha256", 30, "subjectAltName = IP:127.0.0.1\n");
            add_certificate(certificate::c_server, "smtp test authority", fx->pem("ca.crt"), str());
        }
        return {"--starttls", fx->path("sink.crt"), fx->path("sink.key")};
    }

    // Until the spool holds exactly these names; false after ms.
    bool wait_spool(const std::vector<std::string>& names, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (spool_files() == names)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return spool_files() == names;
    }

    bool wait_log(const std::string& text, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (log_text().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The spool's files once the one message was given its first retry: a
    // new number and the count 01 (the old file goes once the new one is
    // written); what is there after ms otherwise.
    std::vector<std::string> wait_first_retry(int ms)
    {
        std::vector<std::string> files;
        for (int waited = 0; waited < ms; waited += 50) {
            files = spool_files();
            if (files.size() == 1 && files[0].find("-01.msg") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return files;
    }

    static void write_spool(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(write_file(str(text.data(), (int)text.size()), str(("spool/" + name).c_str())));
    }
};

static std::string euro_name()
{
    std::string name;
    for (int i = 0; i < 20; i++)
        name += "\xc3\x84\xc3\x9f\xe2\x82\xac";
    return name;
}

// What python's email package makes of a stored message: the From and
// Subject headers decoded (RFC 2047), and the body.
static std::string python_view(const std::string& path)
{
    std::string cmd = "/usr/bin/python3 -c \"import sys,email,email.header;"
                      "d=lambda v: str(email.header.make_header(email.header.decode_header(v)));"
                      "m=email.message_from_binary_file(open(sys.argv[1],'rb'));"
                      "sys.stdout.write(d(m['From'])+'|'+d(m['Subject'])+'|'+m.get_payload())\" '" + path + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buffer[4096];
    size_t n;
    while (p && (n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    if (p)
        pclose(p);
    return out;
}

TEST_F(smtp_client_test, delivers_with_auth_plain_and_keeps_secrets_out_of_the_log)
{
    std::vector<std::string> options = trusted_starttls();
    options.push_back("--auth");
    ASSERT_TRUE(start_sink(options));
    // A file left from before the start, with the form of an older release.
    write_spool("0000005-00.msg", "From: <pbx@x.test>\r\nTo: <a@x.test>\r\nUser: u\r\nSubject: Hi there\r\n"
                                  "Content-Type: text/plain\r\n\r\n.\r\n.x\r\n..y\r\nend\r\n");
    int sent = email_sent_count;
    start_client();
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 20000)) << sink.log() << log_text();
    // Values that would add a header or a recipient are refused before the
    // spool: the sink never sees them.
    EXPECT_FALSE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "u", "", "Hi\r\nBcc: x@y", "text/plain", "", "b"));
    EXPECT_FALSE(queue_email(0, "<pbx@x.test>", "<a@x.test>\r\nRCPT TO:<c@d>", "u", "", "s", "text/plain", "", "b"));
    ASSERT_TRUE(queue_email(0, str((euro_name() + " <pbx@x.test>").c_str()), "<b@x.test>", "u", "", "Hi there", "text/plain", "",
                            ".\r\n.x\r\n..y\r\n"));
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 20000)) << sink.log() << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    EXPECT_GE(email_sent_count - sent, 2);

    std::string log = sink.log();
    EXPECT_NE(log.find("CMD EHLO localhost\n"), std::string::npos) << log;
    EXPECT_NE(log.find("AUTH PLAIN u s3cr3t-pw tls=TLSv1."), std::string::npos) << log;
    EXPECT_NE(log.find("CMD MAIL FROM:<pbx@x.test>\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CMD RCPT TO:<a@x.test>\n"), std::string::npos) << log;

    std::string first = sink.message(1);
    EXPECT_NE(first.find("Subject: =?UTF-8?Q?Hi_there?=\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(first.find("Content-Length: 17\r\n"), std::string::npos) << first;
    size_t date = first.find("\r\nDate: ");
    ASSERT_NE(date, std::string::npos);
    EXPECT_EQ(first.substr(first.find("\r\n", date + 2) - 5, 5), "-0000");
    EXPECT_NE(first.find("\r\n\r\n.\r\n.x\r\n..y\r\nend\r\n"), std::string::npos) << first;

    std::string second = sink.message(2);
    size_t head_end = second.find("\r\n\r\n");
    std::string head = second.substr(0, head_end + 2);
    for (size_t at = 0, end; (end = head.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_LE(end - at, 72u) << head;
    EXPECT_EQ(python_view(dir + "/sink/2.eml"), euro_name() + " <pbx@x.test>|Hi there|.\n.x\n..y\n");
    EXPECT_EQ(second.substr(head_end), "\r\n\r\n.\r\n.x\r\n..y\r\n");

    EXPECT_EQ(log.find("c@d"), std::string::npos) << log;
    EXPECT_EQ(log.find("x@y"), std::string::npos) << log;
    EXPECT_EQ(log.find("DATA 3 "), std::string::npos) << log;
    EXPECT_EQ((first + second).find("Bcc"), std::string::npos);

    std::string ours = log_text();
    EXPECT_NE(ours.find("Dont send email because the Subject header holds a control character"), std::string::npos);
    EXPECT_NE(ours.find("Dont send email because the To header holds a control character"), std::string::npos);
    EXPECT_NE(ours.find("SMTP: Send AUTH PLAIN ****"), std::string::npos) << ours;
    EXPECT_EQ(ours.find("s3cr3t-pw"), std::string::npos);
    str plain = "u";
    plain += '\0';
    plain += "u";
    plain += '\0';
    plain += "s3cr3t-pw";
    str encoded = base64_encode(plain, 2147483647);
    EXPECT_EQ(ours.find(std::string(encoded.data(), (size_t)encoded.length())), std::string::npos);
}

TEST_F(smtp_client_test, auth_login_answers_both_prompts)
{
    std::vector<std::string> options = trusted_starttls();
    options.insert(options.end(), {"--auth", "--login-only"});
    ASSERT_TRUE(start_sink(options));
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "u", "", "s", "text/plain", "", "b"));
    start_client();
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 20000)) << sink.log() << log_text();
    EXPECT_TRUE(sink.logged("AUTH LOGIN u s3cr3t-pw tls=TLSv1.")) << sink.log();
    std::string ours = log_text();
    EXPECT_NE(ours.find("SMTP: Send ****"), std::string::npos);
    EXPECT_EQ(ours.find("s3cr3t-pw"), std::string::npos);
    EXPECT_EQ(ours.find("czNjcjN0LXB3"), std::string::npos);   // base64 of the password
}

// No server anywhere: the queued file (0600, its header lines, the counter
// at 1) stays under its name, and every pass of the thread, at its start and
// at each wake-up, logs that no server is set. A counter file that is gone
// does not reuse the number of the file present.
// A spool file's text without its Message-ID line (each queued mail has one).
static std::string without_message_id(const std::string& text)
{
    size_t at = text.find("\r\nMessage-ID: ");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + text.substr(text.find("\r\n", at + 2));
}

TEST_F(smtp_client_test, no_server_keeps_the_file)
{
    set_setting_raw(setting_email_smtp, "");
    while (email_wakeup.pending() > 0)
        email_wakeup.wait(0);
    ASSERT_TRUE(queue_email(0, "PBX <pbx@x.test>", "<a@x.test>", "u", "", "s", "text/plain", "", "b\r\n"));
    const std::string first = dir + "/spool/0000001-00.msg";
    const std::string first_text = "From: PBX <pbx@x.test>\r\nTo: <a@x.test>\r\nUser: u\r\nSubject: s\r\n"
                                   "Content-Type: text/plain\r\n\r\nb\r\n";
    EXPECT_EQ(without_message_id(slurp(first)), first_text);
    EXPECT_EQ(slurp(dir + "/spool/index.txt"), "1");
    struct stat st;
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The pass at the start, one for the queue's wake-up and one for
    // start_client's; then one more for each wake-up. The log counts an
    // immediate repeat and writes it when another line comes: a line of the
    // test's own brings the count out.
    int marks = 0;
    auto passes = [&marks] {
        log_email(1, str::format("no-server test mark %d", ++marks));
        int n = 0;
        bool after_ours = false;
        for (const std::string& line : logged()) {
            if (line.find("SMTP: No email server specified") != std::string::npos) {
                n++;
                after_ours = true;
            } else if (after_ours && line.find("Last message repeated ") != std::string::npos) {
                n += atoi(line.c_str() + line.find("repeated ") + 9) - 1;
            } else {
                after_ours = false;
            }
        }
        return n;
    };
    auto settled_passes = [&](int count) {
        for (int waited = 0; waited < 10000 && passes() < count; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return passes();
    };
    start_client();
    EXPECT_EQ(settled_passes(3), 3) << log_text();
    email_wakeup.post();
    EXPECT_EQ(settled_passes(4), 4) << log_text();
    stop_client();
    EXPECT_EQ(spool_files(), std::vector<std::string>{"0000001-00.msg"});
    EXPECT_EQ(without_message_id(slurp(first)), first_text);

    ASSERT_EQ(unlink((dir + "/spool/index.txt").c_str()), 0);
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<b@x.test>", "", "", "t", "text/plain", "", "c"));
    EXPECT_EQ(spool_files(), (std::vector<std::string>{"0000001-00.msg", "0000002-00.msg"}));
    EXPECT_EQ(without_message_id(slurp(first)), first_text);
    EXPECT_EQ(slurp(dir + "/spool/index.txt"), "2");
}

TEST_F(smtp_client_test, server_down_is_retried_under_a_new_number_until_it_is_back)
{
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "", "", "s", "text/plain", "", "b"));
    int failed = email_failed_count;
    start_client();
    ASSERT_TRUE(wait_spool({"0000002-01.msg"}, 20000)) << log_text();
    EXPECT_NE(log_text().find("SMTP: Connection refused on 127.0.0.1:" + std::to_string(sink.port)),
              std::string::npos)
        << log_text();
    EXPECT_GE(email_failed_count - failed, 1);
    EXPECT_TRUE(email_last_failed);
    ASSERT_TRUE(start_sink({}));
    ASSERT_TRUE(sink.wait_logged("DATA 1 ", 30000)) << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    EXPECT_FALSE(email_last_failed);
}

TEST_F(smtp_client_test, temporary_refusal_is_retried_permanent_one_dropped)
{
    ASSERT_TRUE(start_sink({"--rcpt", "450"}));
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "", "", "s", "text/plain", "", "b"));
    start_client();
    ASSERT_TRUE(wait_spool({"0000002-01.msg"}, 20000)) << log_text();
    EXPECT_NE(log_text().find("SMTP Server returned 450"), std::string::npos);
    stop_client();
    // The last retry that fails again goes.
    ASSERT_EQ(rename("spool/0000002-01.msg", "spool/0000002-50.msg"), 0);
    start_client();
    ASSERT_TRUE(wait_spool({}, 20000)) << log_text();
    stop_client();
    sink.stop();

    smtp_sink refusing;
    ASSERT_TRUE(refusing.start(dir + "/refusing", {"--rcpt", "550"}));
    set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", refusing.port));
    int failed = email_failed_count;
    ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "", "", "s", "text/plain", "", "b"));
    start_client();
    ASSERT_TRUE(wait_log("SMTP Server returned 550", 20000)) << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(email_failed_count - failed, 1);
    std::string log = refusing.log();
    EXPECT_EQ(log.find("CMD RCPT"), log.rfind("CMD RCPT")) << "tried once: " << log;
    EXPECT_EQ(log.find("CMD DATA"), std::string::npos);
}

// STARTTLS or TLS from the first byte that does not come about: no AUTH and
// no MAIL in clear, the message is tried again. The sink's certificate is
// signed by an authority that no "server" row names, or by one that a row
// names (the sink then refuses STARTTLS with 454).
TEST_F(smtp_client_test, failed_tls_never_falls_back_to_clear)
{
    ASSERT_TRUE(make_test_certificates(dir));
    std::string cert = dir + "/server.pem", key = dir + "/server.key";
    sec_test::cert_fixtures fx;
    fx.key_bits = 2048;
    fx.make_authority("ca", "SMTP Test Authority", "sha256");
    fx.make_signed("sink", "127.0.0.1", "ca", "sha256", 30, "subjectAltName = IP:127.0.0.1\n");
    std::string trusted_cert = fx.path("sink.crt"), trusted_key = fx.path("sink.key");
    struct row {
        const char* starttls_setting;
        std::vector<std::string> options;
        bool authority_trusted;
        const char* our_line;
    } rows[] = {
        {"true", {"--auth", "--starttls", cert, key, "--starttls-code", "454"}, false,
         "SMTP: STARTTLS refused with 454"},
        {"true", {"--auth", "--starttls", trusted_cert, trusted_key, "--starttls-code", "454"}, true,
         "SMTP: STARTTLS refused with 454"},
        {"true", {"--auth", "--starttls", cert, key}, false, "SMTP: TLS with 127.0.0.1:"},
        {"tls", {"--auth", "--tls", cert, key}, false, "SMTP: TLS with 127.0.0.1:"},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.our_line) + (r.authority_trusted ? " (authority trusted)" : ""));
        if (r.authority_trusted)
            add_certificate(certificate::c_server, "smtp test authority", fx.pem("ca.crt"), str());
        struct untrust {
            bool trusted;
            ~untrust()
            {
                if (trusted)
                    remove_certificate(certificate::c_server, "smtp test authority");
            }
        } untrust_at_end{r.authority_trusted};
        smtp_sink tls_sink;
        ASSERT_TRUE(tls_sink.start(dir + "/sink" + std::to_string(++n), r.options));
        set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", tls_sink.port));
        set_setting_raw(setting_smtp_starttls, r.starttls_setting);
        ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "u", "", "s", "text/plain", "", "b"));
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        start_client();
        ASSERT_TRUE(wait_log(r.our_line, 20000)) << log_text() << tls_sink.log();
        std::vector<std::string> files = wait_first_retry(15000);
        stop_client();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find("-01.msg"), std::string::npos) << files[0];
        std::string log = tls_sink.log();
        EXPECT_EQ(log.find("CMD AUTH"), std::string::npos) << log;
        EXPECT_EQ(log.find("CMD MAIL"), std::string::npos) << log;
        if (std::string(r.starttls_setting) == "true") {
            EXPECT_NE(log.find("CMD STARTTLS"), std::string::npos) << log;
        }
        remove(("spool/" + files[0]).c_str());
    }
}

// The TLS version the sink logged after what, e.g. "EHLO tls=": true for
// TLS 1.2 or later.
static bool logged_tls12_or_later(const std::string& log, const std::string& what)
{
    for (const char* version : {"TLSv1.2", "TLSv1.3"})
        if (log.find(what + version) != std::string::npos)
            return true;
    return false;
}

// With the sink's authority in a "server" row, STARTTLS and TLS from the
// first byte carry EHLO, AUTH and the message inside TLS 1.2 or later, and
// the message goes once.
TEST_F(smtp_client_test, tls_under_a_trusted_authority_carries_auth_and_message)
{
    sec_test::cert_fixtures fx;
    fx.key_bits = 2048;
    fx.make_authority("ca", "SMTP Test Authority", "sha256");
    fx.make_signed("sink", "127.0.0.1", "ca", "sha256", 30, "subjectAltName = IP:127.0.0.1\n");
    add_certificate(certificate::c_server, "smtp test authority", fx.pem("ca.crt"), str());
    struct untrust {
        ~untrust() { remove_certificate(certificate::c_server, "smtp test authority"); }
    } untrust_at_end;
    std::string cert = fx.path("sink.crt"), key = fx.path("sink.key");
    struct row {
        const char* starttls_setting;
        const char* sink_option;
    } rows[] = {{"true", "--starttls"}, {"tls", "--tls"}};
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.starttls_setting);
        smtp_sink tls_sink;
        ASSERT_TRUE(tls_sink.start(dir + "/trusted" + std::to_string(++n), {"--auth", r.sink_option, cert, key}));
        set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", tls_sink.port));
        set_setting_raw(setting_smtp_starttls, r.starttls_setting);
        ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "u", "", "s", "text/plain", "", "b"));
        start_client();
        ASSERT_TRUE(tls_sink.wait_logged("DATA 1 ", 20000)) << tls_sink.log() << log_text();
        // Taken once: the server's close after QUIT is no failure to retry.
        ASSERT_TRUE(wait_spool({}, 5000)) << tls_sink.log() << log_text();
        stop_client();
        EXPECT_EQ(log_text().find("SMTP: TLS with"), std::string::npos) << log_text();
        std::string log = tls_sink.log();
        EXPECT_EQ(log.find("DATA 2 "), std::string::npos) << log;
        EXPECT_TRUE(logged_tls12_or_later(log, "AUTH PLAIN u s3cr3t-pw tls=")) << log;
        EXPECT_TRUE(logged_tls12_or_later(log, "DATA 1 from=pbx@x.test to=a@x.test tls=")) << log;
        size_t first_ehlo = log.find("EHLO tls=");
        if (std::string(r.starttls_setting) == "true") {
            // EHLO in clear, STARTTLS, then EHLO again inside TLS before AUTH.
            size_t starttls = log.find("CMD STARTTLS");
            ASSERT_NE(starttls, std::string::npos) << log;
            EXPECT_EQ(log.compare(first_ehlo, 13, "EHLO tls=none"), 0) << log;
            EXPECT_LT(first_ehlo, starttls) << log;
            std::string after = log.substr(starttls);
            EXPECT_TRUE(logged_tls12_or_later(after, "EHLO tls=")) << log;
            EXPECT_LT(after.find("EHLO tls=TLSv1."), after.find("CMD AUTH")) << log;
            EXPECT_EQ(log.substr(0, starttls).find("CMD AUTH"), std::string::npos) << log;
        } else {
            // No EHLO ever went out in clear.
            EXPECT_EQ(log.find("EHLO tls=none"), std::string::npos) << log;
            EXPECT_EQ(log.find("CMD STARTTLS"), std::string::npos) << log;
            EXPECT_TRUE(logged_tls12_or_later(log, "EHLO tls=")) << log;
        }
    }
}

// A domain's own server, user, password and sender win over the file's and
// the settings' unless email_global says "true".
TEST_F(smtp_client_test, domain_or_global_server_credentials_and_sender)
{
    std::vector<std::string> options = trusted_starttls();
    options.push_back("--auth");
    smtp_sink domain_sink;
    ASSERT_TRUE(domain_sink.start(dir + "/domain_sink", options));
    ASSERT_TRUE(start_sink(options));
    int domain = domains.new_row(false);
    ASSERT_GT(domain, 0);
    domains.set(domain, column::email_smtp, str::format(" 127.0.0.1:%d ", domain_sink.port), false, false);
    domains.set(domain, column::email_user, "du", false, false);
    domains.set(domain, column::email_pass, "dp", false, false);
    domains.set(domain, column::email_from, "Dom <dom@x.test>", false, false);
    set_setting_raw(setting_email_from, "<glob@x.test>");
    struct row {
        const char* global;
        smtp_sink* sink;
        const char* auth;
        const char* mail_from;
    } rows[] = {
        {"false", &domain_sink, "AUTH PLAIN du dp", "CMD MAIL FROM:<dom@x.test>"},
        {"true", &sink, "AUTH PLAIN u s3cr3t-pw", "CMD MAIL FROM:<glob@x.test>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.global);
        set_setting_raw(setting_email_global, r.global);
        ASSERT_TRUE(queue_email(domain, "<file@x.test>", "<a@x.test>", "fileuser", "", "s", "text/plain", "", "b"));
        start_client();
        ASSERT_TRUE(r.sink->wait_logged("DATA 1 ", 20000)) << r.sink->log() << log_text();
        stop_client();
        EXPECT_TRUE(r.sink->logged(r.auth)) << r.sink->log();
        EXPECT_TRUE(r.sink->logged(r.mail_from)) << r.sink->log();
    }
    domains.delete_row(domain);
}

// Mailed voicemail: the spool file is marked with its `messages` row and
// mailbox, and the audio/wav part of its multipart/mixed body names the row;
// the row's audio goes out in base64 lines of 72 characters and decodes to
// the same bytes. After delivery the row and the file go; a refused message
// leaves both. A part naming a row goes as written when the file has no
// mark, the mark names another row, or the row belongs to another mailbox.
TEST_F(smtp_client_test, voicemail_audio_attached_at_send_time)
{
    ASSERT_EQ(system("sox -n -r 8000 -c 1 -b 16 vm1.wav synth 0.5 sine 440 && cp vm1.wav vm2.wav"), 0);
    int rows[2];
    for (int i = 0; i < 2; i++) {
        rows[i] = messages.new_row(false);
        messages.set(rows[i], column::type, "email", false, false);
        messages.set(rows[i], column::user, "5", false, false);
        messages.set(rows[i], column::filename, str::format("vm%d.wav", i + 1), false, false);
    }
    auto spool_text = [](int row, const std::string& mark) {
        return std::string("From: <pbx@x.test>\r\nTo: <a@x.test>\r\nSubject: Voicemail\r\n") + mark +
               "Content-Type: multipart/mixed; boundary=\"b-x\"\r\n\r\n"
               "This is a multi-part message in MIME format.\r\n\r\n--b-x\r\n"
               "Content-Type: text/plain\r\n\r\nYou have a message\r\n\r\n--b-x\r\n"
               "Content-Transfer-Encoding: base64\r\n"
               "Content-Disposition: attachment; filename=\"message.wav\"\r\n"
               "Content-Type: audio/wav\r\n\r\n" +
               std::to_string(row) + "\r\n--b-x--\r\n";
    };
    auto mark = [](int row, int mailbox) {
        return "Voicemail: " + std::to_string(row) + " " + std::to_string(mailbox) + "\r\n";
    };
    ASSERT_TRUE(start_sink({}));
    // Sent as written: no mark, a mark of another mailbox, a mark of
    // another row.
    const std::string unmarked[] = {"", mark(rows[1], 6), mark(rows[0], 5)};
    for (int i = 0; i < 3; i++)
        write_spool(str::format("000000%d-00.msg", i + 1).c_str(), spool_text(rows[1], unmarked[i]));
    start_client();
    ASSERT_TRUE(sink.wait_logged("DATA 3 ", 20000)) << sink.log() << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    stop_client();
    for (int n = 1; n <= 3; n++)
        EXPECT_NE(sink.message(n).find("Content-Type: audio/wav\r\n\r\n" + std::to_string(rows[1]) + "\r\n--b-x--"),
                  std::string::npos)
            << n << "\n" << sink.message(n);
    EXPECT_TRUE(messages.has_row(rows[1]));
    EXPECT_TRUE(messages.has_row(rows[0]));

    write_spool("0000004-00.msg", spool_text(rows[0], mark(rows[0], 5)));
    start_client();
    ASSERT_TRUE(sink.wait_logged("DATA 4 ", 20000)) << sink.log() << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    stop_client();
    std::string mail = sink.message(4);
    size_t start = mail.find("Content-Type: audio/wav\r\n\r\n");
    ASSERT_NE(start, std::string::npos) << mail;
    start += 27;
    std::string encoded = mail.substr(start, mail.find("--b-x--", start) - start);
    size_t lines = 0;
    for (size_t at = 0, end; (end = encoded.find("\r\n", at)) != std::string::npos; at = end + 2, lines++)
        if (encoded.find("\r\n", end + 2) != std::string::npos) {
            EXPECT_EQ(end - at, 72u) << "line " << lines;
        }
    EXPECT_GT(lines, 10u);
    std::string extract = "/usr/bin/python3 -c \"import sys,email;"
                          "m=email.message_from_binary_file(open(sys.argv[1],'rb'));"
                          "p=[x for x in m.walk() if x.get_content_type()=='audio/wav'][0];"
                          "open('out.wav','wb').write(p.get_payload(decode=True))\" '" + dir + "/sink/4.eml'";
    ASSERT_EQ(system(extract.c_str()), 0);
    EXPECT_EQ(system("cmp -s out.wav vm2.wav && sox --i out.wav >/dev/null 2>&1"), 0);
    EXPECT_FALSE(messages.has_row(rows[0]));
    EXPECT_NE(access("vm1.wav", F_OK), 0) << "the audio goes with its row";

    sink.stop();
    smtp_sink refusing;
    ASSERT_TRUE(refusing.start(dir + "/refusing", {"--rcpt", "550"}));
    set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", refusing.port));
    write_spool("0000005-00.msg", spool_text(rows[1], mark(rows[1], 5)));
    start_client();
    ASSERT_TRUE(wait_log("SMTP Server returned 550", 20000)) << log_text();
    ASSERT_TRUE(wait_spool({}, 5000));
    stop_client();
    EXPECT_TRUE(messages.has_row(rows[1]));
    EXPECT_EQ(access("vm2.wav", F_OK), 0);
    messages.delete_row(rows[1]);
}

// Credentials never go in clear: with a user set and no TLS around the
// session (STARTTLS not offered, or a setting that asks for none) the client
// sends neither AUTH nor MAIL, says why once and tries the message again;
// without credentials the same servers take the message in clear.
TEST_F(smtp_client_test, credentials_never_travel_outside_tls)
{
    std::vector<std::string> offering = trusted_starttls();
    offering.push_back("--auth");
    int domain = domains.new_row(false);
    ASSERT_GT(domain, 0);
    domains.set(domain, column::email_user, "du", false, false);
    domains.set(domain, column::email_pass, "dp", false, false);
    domains.set(domain, column::email_from, "<dom@x.test>", false, false);
    struct row {
        const char* starttls_setting;
        bool sink_offers_starttls;
        const char* user;       // in the spool file
        int domain;
        bool delivered;
    } rows[] = {
        {"true", false, "u", 0, false},
        {"false", true, "u", 0, false},
        {"", true, "u", 0, false},
        {"true", false, "", domain, false},   // the domain's user and password
        {"true", false, "", 0, true},
        {"false", true, "", 0, true},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string("smtp_starttls=") + r.starttls_setting + " user=" + r.user +
                     (r.domain ? " domain" : "") + (r.sink_offers_starttls ? " offered" : ""));
        smtp_sink plain_sink;
        ASSERT_TRUE(plain_sink.start(dir + "/clear" + std::to_string(++n),
                                     r.sink_offers_starttls ? offering : std::vector<std::string>{"--auth"}));
        domains.set(domain, column::email_smtp, str::format("127.0.0.1:%d", plain_sink.port), false, false);
        set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", plain_sink.port));
        set_setting_raw(setting_smtp_starttls, r.starttls_setting);
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        ASSERT_TRUE(queue_email(r.domain, "<pbx@x.test>", "<a@x.test>", r.user, "", "s", "text/plain", "", "b"));
        start_client();
        std::string log;
        if (r.delivered) {
            ASSERT_TRUE(plain_sink.wait_logged("DATA 1 from=pbx@x.test to=a@x.test tls=none", 20000))
                << plain_sink.log() << log_text();
            ASSERT_TRUE(wait_spool({}, 5000));
            stop_client();
            log = plain_sink.log();
        } else {
            std::vector<std::string> files = wait_first_retry(20000);
            stop_client();
            ASSERT_EQ(files.size(), 1u) << log_text();
            EXPECT_NE(files[0].find("-01.msg"), std::string::npos) << files[0] << log_text();
            log = plain_sink.log();
            EXPECT_EQ(log.find("CMD MAIL"), std::string::npos) << log;
            EXPECT_EQ(log.find("DATA 1"), std::string::npos) << log;
            std::string ours = log_text();
            std::string why = "SMTP: 127.0.0.1:" + std::to_string(plain_sink.port) +
                              " offers no TLS, the credentials are not sent in clear";
            size_t first = ours.find(why);
            EXPECT_NE(first, std::string::npos) << ours;
            EXPECT_EQ(first, ours.rfind(why)) << "once: " << ours;
            remove(("spool/" + files[0]).c_str());
        }
        EXPECT_EQ(log.find("CMD AUTH"), std::string::npos) << log;
        EXPECT_EQ(log.find("CMD STARTTLS"), std::string::npos) << log;
        EXPECT_EQ(log.find("EHLO tls=TLS"), std::string::npos) << log;
        EXPECT_EQ(log_text().find("SMTP: Send AUTH"), std::string::npos) << log_text();
    }
    domains.delete_row(domain);
}

// A server that sends over-long reply lines (RFC 5321 allows 512 bytes): the
// line is cut off at 1 000 bytes, the session ends at once as a refused
// delivery, logged once, and the client closes while the server still sends.
TEST_F(smtp_client_test, an_over_long_reply_line_ends_the_session)
{
    const char* modes[] = {"endless", "long-greeting", "long-ehlo"};
    int n = 0;
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        smtp_sink raw;
        raw.script = "raw_reply_sink.py";
        ASSERT_TRUE(raw.start(dir + "/raw" + std::to_string(++n), {mode}));
        set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", raw.port));
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        int failed = email_failed_count;
        ASSERT_TRUE(queue_email(0, "<pbx@x.test>", "<a@x.test>", "", "", "s", "text/plain", "", "b"));
        start_client();
        std::string why = "SMTP: Reply line from 127.0.0.1:" + std::to_string(raw.port) + " longer than 1000 bytes";
        EXPECT_TRUE(wait_log(why, 20000)) << log_text().substr(0, 4000);
        EXPECT_TRUE(wait_spool({}, 5000)) << "dropped, not retried";
        EXPECT_TRUE(raw.wait_logged("CLOSED by the client", 20000)) << raw.log();
        stop_client();
        EXPECT_EQ(email_failed_count - failed, 1);
        std::string ours = log_text();
        EXPECT_EQ(ours.find(why), ours.rfind(why)) << "once";
        // No log line carries much more than the limit.
        for (const std::string& line : logged())
            EXPECT_LT(line.size(), 1200u) << line.substr(0, 200);
        EXPECT_EQ(raw.log().find("CMD MAIL"), std::string::npos) << raw.log();
    }
}
