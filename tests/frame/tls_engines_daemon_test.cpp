// The HTTPS port of a started pbx picks its TLS engine per connection from the
// ClientHello: openssl s_client with TLS 1.3 and with TLS 1.2 completes against
// the certificate this installation made for itself (name and address
// checked) and reads what the HTTP port answers; gnutls-cli offering only
// TLS 1.0 with RC4 still gets the own engine. The installation's key file is
// made at the first start (0600, sha256, RSA 2048, the names the clients
// check), kept at the next start, made anew for a fresh installation, and
// never shows in the log; an unusable file is left alone and a certificate
// made for the run is served instead of the built-in one. Hostile hellos
// (16 kB, garbage extensions, 500 left half-open) to the HTTPS and the SIP
// TLS port crash nothing, their descriptors come back, and other clients are
// served meanwhile. Over TLS 1.3 the SIP TLS port checks a phone's
// certificate under the "client" rows of the certificates table: one of the
// trusted authority gives its name, another is refused and kept for approval.
// A domain's certificate row is served to a client naming the domain (SNI) by
// both engines; other names get the default certificate.
// baresip (OpenSSL) registers over TLS 1.3 with Digest, checking the
// installation's certificate, and calls a UDP phone with SDES-keyed SRTP:
// tshark sees TLS 1.3 on the SIP port and SRTP both ways; the call ends with
// BYE and leaves its records; no password or SDES key reaches the log.
#include <dirent.h>
#include <sys/stat.h>

#include <set>

#include "tests/common/baresip_peer.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/table_rows.h"
#include "tests/common/test_paths.h"
#include "tests/common/tshark_capture.h"
#include "../security/cert_fixtures.h"
#include "../security/tool_helpers.h"

namespace tls_engines_daemon {

using tls_engines = daemon_test;

std::string shell(const std::string& command)
{
    return sec_test::run(command + " 2>&1");
}

std::string s_client(int port, const std::string& version, const std::string& ca, const std::string& check)
{
    // -ign_eof: the answer is read until the server closes.
    return shell("printf 'GET / HTTP/1.0\\r\\n\\r\\n' | timeout 30 openssl s_client -ign_eof -" + version +
                 " -connect 127.0.0.1:" + std::to_string(port) + " -CAfile '" + ca + "' -verify_return_error " +
                 check);
}

// A handshake only: s_client ends when its input does.
std::string handshake(int port, const std::string& version, const std::string& ca, const std::string& check)
{
    return shell("timeout 30 openssl s_client -" + version + " -connect 127.0.0.1:" + std::to_string(port) +
                 " -CAfile '" + ca + "' -verify_return_error " + check + " </dev/null");
}

// The body of an HTTP answer (after the blank line); empty when none.
std::string body_of(const std::string& answer)
{
    size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

int descriptor_count(pid_t pid)
{
    int n = 0;
    DIR* d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        n += e->d_name[0] != '.';
    if (d)
        closedir(d);
    return n;
}

std::string be16(size_t n)
{
    return std::string{(char)(n >> 8), (char)(n & 0xFF)};
}

std::string be24(size_t n)
{
    return std::string{(char)(n >> 16), (char)((n >> 8) & 0xFF), (char)(n & 0xFF)};
}

// A ClientHello offering version 3.3 with the extensions given, cut into
// handshake records of at most 16384 bytes.
std::string client_hello(const std::string& extensions)
{
    std::string body = std::string("\x03\x03", 2) + std::string(32, 'r') + std::string(1, '\0');
    std::string suites = std::string("\x13\x01\x13\x02\xc0\x2f\xc0\x30\x00\x9c", 10);
    body += be16(suites.size()) + suites + std::string("\x01\x00", 2) + be16(extensions.size()) + extensions;
    std::string message = std::string(1, '\x01') + be24(body.size()) + body;
    std::string records;
    for (size_t at = 0; at < message.size(); at += 16384) {
        std::string part = message.substr(at, 16384);
        records += std::string("\x16\x03\x01", 3) + be16(part.size()) + part;
    }
    return records;
}

std::string extension(int type, const std::string& data)
{
    return be16((size_t)type) + be16(data.size()) + data;
}

TEST_F(tls_engines, current_and_old_clients_each_get_their_engine_and_the_http_answer)
{
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string plain = body_of(http_exchange(http_port, "GET / HTTP/1.0\r\n\r\n"));
    ASSERT_FALSE(plain.empty());
    std::string ca = dir + "/certs/default.pem";
    struct {
        const char* version;
        const char* check;
        const char* protocol;
    } cases[] = {
        {"tls1_3", "-verify_hostname localhost", "TLSv1.3"},
        {"tls1_2", "-verify_ip 127.0.0.1", "TLSv1.2"},
        {"tls1_3", "-verify_ip ::1", "TLSv1.3"},
    };
    for (const auto& c : cases) {
        std::string out = s_client(https_port, c.version, ca, c.check);
        EXPECT_NE(out.find(std::string("Protocol  : ") + c.protocol), std::string::npos) << out;
        EXPECT_NE(out.find("Verify return code: 0 (ok)"), std::string::npos) << out;
        EXPECT_NE(out.find(plain), std::string::npos) << c.version << "\n" << out;
    }
    // A name the certificate does not carry fails the check.
    std::string wrong = s_client(https_port, "tls1_3", ca, "-verify_hostname other.example");
    EXPECT_EQ(wrong.find("Verify return code: 0 (ok)"), std::string::npos) << wrong;
    EXPECT_EQ(count_in_log("TLS 1.2+ client, current engine"), 4) << log_text();
    std::string old = shell("(printf 'GET / HTTP/1.0\\r\\n\\r\\n'; sleep 2) | timeout 20 gnutls-cli --insecure -p " +
                            std::to_string(https_port) +
                            " 127.0.0.1 --priority 'NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128'");
    EXPECT_NE(old.find("Handshake was completed"), std::string::npos) << old;
    EXPECT_NE(old.find("ARCFOUR-128"), std::string::npos) << old;
    EXPECT_NE(old.find(plain), std::string::npos) << old;
    EXPECT_TRUE(wait_log("Old client, own engine", 5)) << log_text();
}

TEST_F(tls_engines, each_installation_makes_its_own_key_once)
{
    cached_installation_key = false;
    write_settings("<log_level>9</log_level>");
    pid_t first = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string pem = dir + "/certs/default.pem";
    struct stat info = {};
    ASSERT_EQ(stat(pem.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string text = shell("openssl x509 -in '" + pem + "' -noout -text");
    EXPECT_NE(text.find("sha256WithRSAEncryption"), std::string::npos) << text;
    EXPECT_NE(text.find("Public-Key: (2048 bit)"), std::string::npos) << text;
    EXPECT_NE(text.find("DNS:localhost"), std::string::npos) << text;
    EXPECT_NE(text.find("IP Address:127.0.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("IP Address:0:0:0:0:0:0:0:1"), std::string::npos) << text;
    std::string host = shell("hostname | tr -d '\\n'");
    EXPECT_NE(text.find("Subject: CN = " + host), std::string::npos) << text;
    EXPECT_NE(text.find("DNS:" + host), std::string::npos) << text;
    ASSERT_TRUE(wait_log("Made a new certificate for this installation in certs/default.pem", 5)) << log_text();
    std::string modulus = shell("openssl rsa -in '" + pem + "' -noout -modulus");
    ASSERT_NE(modulus.find("Modulus="), std::string::npos) << modulus;
    // The built-in certificate serves nobody: the listener's is this one.
    std::string served = shell("timeout 10 openssl s_client -tls1_3 -connect 127.0.0.1:" + std::to_string(https_port) +
                               " </dev/null 2>/dev/null | openssl x509 -noout -modulus");
    EXPECT_EQ(served, shell("openssl x509 -in '" + pem + "' -noout -modulus"));
    stop(first);

    // A second start keeps the key.
    pid_t second = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    EXPECT_EQ(shell("openssl rsa -in '" + pem + "' -noout -modulus"), modulus);
    EXPECT_EQ(count_in_log("Made a new certificate"), 1);
    stop(second);

    // A fresh installation (no certs/default.pem) makes a key of its own.
    ASSERT_EQ(unlink(pem.c_str()), 0);
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string fresh = shell("openssl rsa -in '" + pem + "' -noout -modulus");
    ASSERT_NE(fresh.find("Modulus="), std::string::npos) << fresh;
    EXPECT_NE(fresh, modulus);

    // Neither the key nor any line of its PEM text reaches the log.
    std::string log = log_text() + err();
    EXPECT_EQ(log.find("PRIVATE KEY"), std::string::npos);
    std::string key_text = shell("cat '" + pem + "'");
    size_t key_at = key_text.find("PRIVATE KEY-----");
    ASSERT_NE(key_at, std::string::npos);
    std::string hex = fresh.substr(fresh.find('=') + 1, 64);
    EXPECT_EQ(log.find(hex), std::string::npos);
    for (size_t at = key_text.find('\n', key_at); at != std::string::npos && at + 40 < key_text.size();
         at = key_text.find('\n', at + 1))
        EXPECT_EQ(log.find(key_text.substr(at + 1, 40)), std::string::npos);
}

TEST_F(tls_engines, an_unusable_key_file_is_kept_and_the_built_in_key_still_serves_nobody)
{
    ASSERT_EQ(mkdir((dir + "/certs").c_str(), 0700), 0);
    const std::string broken = "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
    write_text_file(dir + "/certs/default.pem", broken);
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    EXPECT_TRUE(wait_log("Serving a certificate made for this run", 5)) << log_text();
    EXPECT_EQ(slurp_file(dir + "/certs/default.pem"), broken);
    std::string host = shell("hostname | tr -d '\\n'");
    std::string port = std::to_string(https_port);
    struct {
        const char* client;
    } cases[] = {{"openssl s_client -tls1_3 -connect 127.0.0.1:"}, {"openssl s_client -tls1_2 -connect 127.0.0.1:"}};
    for (const auto& c : cases) {
        std::string subject = shell(std::string("timeout 10 ") + c.client + port +
                                    " </dev/null 2>/dev/null | openssl x509 -noout -subject");
        EXPECT_NE(subject.find("CN = " + host), std::string::npos) << subject;
    }
    std::string old = shell("timeout 20 gnutls-cli --insecure --print-cert -p " + port +
                            " 127.0.0.1 --priority 'NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128' </dev/null");
    EXPECT_NE(old.find("CN=" + host), std::string::npos) << old;
    EXPECT_EQ(old.find("pbx.invalid"), std::string::npos) << old;
}

TEST_F(tls_engines, hostile_hellos_crash_nothing_and_others_are_served)
{
    // sip_rate 0: the SIP listener accepts without its pace of two a second.
    write_settings("<log_level>9</log_level><http_threads>700</http_threads><sip_threads>700</sip_threads>"
                   "<sip_rate>0</sip_rate>");
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", sip_tls_port, 20)) << err();
    std::string ca = dir + "/certs/default.pem";
    // Both TLS listeners, each with its own connection loop.
    struct {
        const char* what;
        int port;
        bool http;      // the served client also reads a page
    } listeners[] = {{"HTTPS", https_port, true}, {"SIP over TLS", sip_tls_port, false}};
    for (const auto& l : listeners) {
        SCOPED_TRACE(l.what);
        ASSERT_NE(handshake(l.port, "tls1_3", ca, "").find("Verify return code: 0 (ok)"), std::string::npos);
        int before = descriptor_count(pid);

        // Each hello on a connection of its own; the first byte of what comes
        // back (a record's header is enough) tells a handshake record (22)
        // from an alert (21).
        // 16 kB of padding in one hello: two records; answered or refused, not fatal.
        std::string big = client_hello(extension(21, std::string(16 * 1024, '\0')));
        std::string answer = http_exchange(l.port, big, 5);
        EXPECT_TRUE(!answer.empty() && (answer[0] == 22 || answer[0] == 21)) << answer.size();

        // A TLS 1.3 hello whose extensions are garbage.
        std::string garbage = extension(43, std::string("\x02\x03\x04", 3)) +
                              extension(51, std::string(7, '\xff')) + extension(10, std::string("\x00\x09\x00", 3)) +
                              extension(0xfe, std::string(300, 'x')) + extension(13, std::string(1, '\x05'));
        answer = http_exchange(l.port, client_hello(garbage), 5);
        EXPECT_TRUE(answer.empty() || answer[0] == 21) << answer.size();
        // An extension list longer than the hello.
        std::string cut = client_hello(extension(0, std::string(40, 'a')));
        cut[cut.size() - 45] = '\x7f';
        answer = http_exchange(l.port, cut, 5);
        EXPECT_TRUE(answer.empty() || answer[0] == 21) << answer.size();

        // 500 handshakes left half-open, a current client served meanwhile.
        std::string start_of_hello = client_hello(extension(43, std::string("\x02\x03\x04", 3))).substr(0, 60);
        std::vector<int> held;
        for (int i = 0; i < 500; i++) {
            int s = loopback_tcp_connect(l.port);
            if (s < 0)
                break;
            if (send(s, start_of_hello.data(), start_of_hello.size(), MSG_NOSIGNAL) < 0) {
                close(s);
                break;
            }
            held.push_back(s);
        }
        EXPECT_EQ(held.size(), 500u);
        std::string out = l.http ? s_client(l.port, "tls1_2", ca, "-verify_hostname localhost")
                                 : handshake(l.port, "tls1_2", ca, "-verify_hostname localhost");
        EXPECT_NE(out.find("Verify return code: 0 (ok)"), std::string::npos) << out;
        if (l.http) {
            EXPECT_NE(out.find("HTTP/1.0 302"), std::string::npos) << out;  // answered in the request's version
        }
        for (int s : held)
            close(s);
        ASSERT_TRUE(running(pid));
        // The connections' descriptors come back once their threads see the
        // close. A parked new connection sees it only in its first thread, and
        // HTTPS starts those at http_rate's pace (5 a second): the 64 an
        // address may have parked take some 13 s, more on a loaded host.
        int after = 0;
        for (int i = 0; i < 600; i++) {
            after = descriptor_count(pid);
            if (after <= before)
                break;
            usleep(100000);
        }
        EXPECT_LE(after, before);
        ASSERT_NE(handshake(l.port, "tls1_3", ca, "").find("Verify return code: 0 (ok)"), std::string::npos);
    }
}

TEST_F(tls_engines, sip_tls_1_3_checks_client_certificates_under_the_client_rows)
{
    sec_test::cert_fixtures fx;
    fx.key_bits = 2048;
    fx.make_authority("ca", "SIP Phone Authority", "sha256");
    fx.make_signed("phone", "phone.example.com", "ca", "sha256");
    fx.make_authority("rogue", "Rogue Authority", "sha256");
    fx.make_signed("stranger", "stranger.example.com", "rogue", "sha256");
    ASSERT_EQ(mkdir((dir + "/certificates").c_str(), 0700), 0);
    write_text_file(dir + "/certificates/1.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><public>" + sec_test::to_std(fx.pem("ca.crt")) +
                        "</public><subject>SIP Phone Authority</subject><type>client</type></row>");
    write_text_file(dir + "/certificates/index.txt", "2");
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", sip_tls_port, 20)) << err();
    for (const char* name : {"phone", "stranger"}) {
        std::string out = shell("(printf '\\r\\n\\r\\n'; sleep 2) | timeout 20 gnutls-cli --insecure -p " +
                                std::to_string(sip_tls_port) + " 127.0.0.1 --priority NORMAL:-VERS-ALL:+VERS-TLS1.3"
                                " --x509certfile '" + fx.path(std::string(name) + ".crt") + "' --x509keyfile '" +
                                fx.path(std::string(name) + ".key") + "'");
        EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
        EXPECT_NE(out.find("TLS1.3"), std::string::npos) << out;
    }
    EXPECT_TRUE(wait_log("Client cert domain phone.example.com", 10)) << log_text();
    EXPECT_TRUE(wait_log("Client certificate for stranger.example.com not issued by a trusted authority", 10));
    EXPECT_TRUE(wait_log("Adding rejected certificate for stranger.example.com to the certificate list for manual "
                         "approval",
                         10))
        << log_text();
    EXPECT_EQ(log_text().find("Adding rejected certificate for phone.example.com"), std::string::npos);
    EXPECT_EQ(count_in_log("TLSv1.3 established"), 2) << log_text();
}

TEST_F(tls_engines, a_domain_named_in_the_hello_gets_its_certificate_from_both_engines)
{
    sec_test::cert_fixtures fx;
    fx.key_bits = 2048;
    fx.make_authority("ca", "Domain Authority", "sha256");
    fx.make_signed("domain", "tenant.example", "ca", "sha256");
    ASSERT_EQ(mkdir((dir + "/certificates").c_str(), 0700), 0);
    write_text_file(dir + "/certificates/1.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><public>" +
                        sec_test::to_std(fx.pem("domain.crt")) + sec_test::to_std(fx.pem("ca.crt")) +
                        "</public><private>" + sec_test::to_std(fx.pem("domain.key")) +
                        "</private><subject>tenant.example</subject><type>domain</type></row>");
    write_text_file(dir + "/certificates/index.txt", "2");
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string port = std::to_string(https_port);
    std::string subject_of = " </dev/null 2>/dev/null | openssl x509 -noout -subject";
    struct {
        const char* client;
        const char* expected;
    } cases[] = {
        {"openssl s_client -tls1_3 -servername tenant.example -connect 127.0.0.1:", "CN = tenant.example"},
        {"openssl s_client -tls1_2 -servername tenant.example -connect 127.0.0.1:", "CN = tenant.example"},
    };
    std::string host = shell("hostname | tr -d '\\n'");
    for (const auto& c : cases) {
        std::string subject = shell(std::string("timeout 10 ") + c.client + port + subject_of);
        EXPECT_NE(subject.find(c.expected), std::string::npos) << c.client << "\n" << subject;
    }
    // A name without a row gets the installation's default.
    EXPECT_NE(shell("timeout 10 openssl s_client -tls1_3 -servername other.example -connect 127.0.0.1:" + port +
                    subject_of)
                  .find("CN = " + host),
              std::string::npos);
    // The own engine, asked by gnutls-cli for the domain over TLS 1.0.
    std::string old = shell("timeout 20 gnutls-cli --insecure --print-cert --sni-hostname tenant.example -p " + port +
                            " 127.0.0.1 --priority 'NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128' </dev/null");
    EXPECT_NE(old.find("CN=tenant.example"), std::string::npos) << old;
    EXPECT_TRUE(wait_log("Old client, own engine", 5)) << log_text();
}

// The rows of a call-record table once it holds at least count of them
// (20 s at most).
std::vector<dumped_row> records_of(const std::string& dir, const std::string& table, size_t count)
{
    std::vector<dumped_row> rows = read_table_rows(dir, table);
    for (int i = 0; i < 100 && rows.size() < count; i++) {
        usleep(200000);
        rows = read_table_rows(dir, table);
    }
    return rows;
}

// The SDES keys ("inline:" values) of the text.
std::vector<std::string> sdes_keys(const std::string& text)
{
    std::vector<std::string> keys;
    for (size_t at = text.find("inline:"); at != std::string::npos; at = text.find("inline:", at + 1)) {
        size_t end = text.find_first_of("|\r\n ", at + 7);
        std::string key = text.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
        if (key.size() >= 40)
            keys.push_back(key.substr(0, 40));
    }
    return keys;
}

TEST_F(tls_engines, baresip_registers_over_tls_1_3_and_calls_with_srtp)
{
    write_settings("<log_level>9</log_level>");
    ASSERT_TRUE(start_with_first_document()) << err() << log_text();
    // tshark's eyes: the TLS SIP port, and 201's media port both ways.
    std::string folder = dir.substr(0, dir.rfind('/'));
    int media_201 = free_media_port();
    tshark_capture signalling, media;
    signalling.launch_filtered(folder, "sip-tls", "tcp port " + std::to_string(sip_tls_port));
    // baresip takes a port of its range, not always the first one.
    media.port = media_201;
    media.more_ports = {media_201 + 1, media_201 + 2, media_201 + 3};
    media.launch_filtered(folder, "media-201",
                          "udp portrange " + std::to_string(media_201) + "-" + std::to_string(media_201 + 3));
    ASSERT_TRUE(signalling.wait_capturing());
    ASSERT_TRUE(media.wait_capturing());

    baresip_peer phone_201, phone_202;
    phone_201.transport = "tls";
    phone_201.account_params = ";mediaenc=srtp-mand";
    ASSERT_TRUE(phone_201.start("201", "Change-Me-201", sip_tls_port,
                                {"module srtp.so", "sip_cafile " + dir + "/certs/default.pem",
                                 "rtp_ports " + std::to_string(media_201) + "-" + std::to_string(media_201 + 3)}))
        << phone_201.output();
    ASSERT_TRUE(phone_202.start("202", "Change-Me-202", sip_port)) << phone_202.output();
    EXPECT_TRUE(phone_201.wait_for("REGISTER_OK", 20)) << phone_201.output() << log_text();
    EXPECT_TRUE(phone_202.wait_for("REGISTER_OK", 20)) << phone_202.output() << log_text();
    // 201's registration was challenged and answered with Digest.
    EXPECT_NE(phone_201.output().find("Authorization: Digest"), std::string::npos) << phone_201.output();
    EXPECT_GE(count_in_log("TLSv1.3 established"), 1) << log_text();
    ASSERT_TRUE(phone_201.dial("sip:202@127.0.0.1:" + std::to_string(sip_tls_port) + ";transport=tls"));
    EXPECT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.output() << log_text();
    EXPECT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.output();
    // The answer to 201 carried our SDES key (srtp-mand takes no call without).
    EXPECT_NE(phone_201.output().find("a=crypto:"), std::string::npos) << phone_201.output();
    sleep(2);  // some 100 packets each way
    EXPECT_TRUE(phone_201.hangup());
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.output();
    EXPECT_NE(phone_202.output().find("BYE sip:"), std::string::npos) << "the daemon ends 202's leg with BYE\n"
                                                                      << phone_202.output();
    signalling.stop();
    media.stop();

    // The ServerHellos on the SIP TLS port choose TLS 1.3.
    std::string hellos = shell("tshark -r '" + signalling.file + "' -d tcp.port==" + std::to_string(sip_tls_port) +
                               ",tls -Y tls.handshake.type==2 -T fields -e tls.handshake.extensions.supported_version");
    EXPECT_NE(hellos.find("0x0304"), std::string::npos) << hellos;
    EXPECT_EQ(hellos.find("0x0303"), std::string::npos) << hellos;

    // SRTP both ways: every packet carries the payload and an auth tag, and
    // the silence the phones send never shows as the same bytes twice.
    struct direction {
        const char* what;
        const char* port_field;
        int count = 0;
        std::set<std::string> payloads;
        bool sized = true;
    } directions[] = {{"201 to the daemon", "udp.srcport", 0, {}, true}, {"the daemon to 201", "udp.dstport", 0, {}, true}};
    auto in_range_of_201 = [&](const std::string& port) {
        int number = atoi(port.c_str());
        return number >= media_201 && number <= media_201 + 3;
    };
    for (const std::string& line : media.decoded_fields("rtp", "", {"udp.srcport", "udp.dstport", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 3 || f[2].empty())
            continue;
        std::string payload = tshark_bytes(f[2]);
        for (direction& d : directions)
            if (in_range_of_201(std::string(d.port_field) == "udp.srcport" ? f[0] : f[1])) {
                d.count++;
                d.payloads.insert(payload);
                d.sized = d.sized && (payload.size() == 164 || payload.size() == 170);
            }
    }
    for (const direction& d : directions) {
        EXPECT_GE(d.count, 50) << d.what;
        EXPECT_TRUE(d.sized) << d.what << ": 160 bytes of PCMU and an SRTP tag";
        EXPECT_GE(d.payloads.size() * 10, (size_t)d.count * 9) << d.what << ": encrypted";
    }

    // The call's record and one per extension leg.
    EXPECT_EQ(records_of(dir, "cdri", 1).size(), 1u) << log_text();
    std::vector<dumped_row> legs = records_of(dir, "cdre", 2);
    ASSERT_EQ(legs.size(), 2u) << log_text();
    EXPECT_EQ(std::set<std::string>({legs[0]["ct"], legs[1]["ct"]}), std::set<std::string>({"d", "r"}))
        << "201 dialled, 202 received";

    // Neither the passwords nor a key of the SDES exchange reaches the log.
    std::string log = log_text() + err();
    EXPECT_EQ(log.find("Change-Me-201"), std::string::npos);
    EXPECT_EQ(log.find("Change-Me-202"), std::string::npos);
    std::vector<std::string> keys = sdes_keys(phone_201.output());
    EXPECT_GE(keys.size(), 2u) << "the offer's key and the answer's\n" << phone_201.output();
    for (const std::string& key : keys)
        EXPECT_EQ(log.find(key), std::string::npos) << key;
}

} // namespace tls_engines_daemon
