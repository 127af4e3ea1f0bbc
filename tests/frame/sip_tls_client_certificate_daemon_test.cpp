// The SIP TLS port asks for client certificates under the trusted client
// authority of the certificates table. gnutls-cli presenting a certificate of
// another authority completes the handshake, and the connection stays up until
// the daemon's own idle limit closes it through the session; the application
// hears of the refused certificate exactly once, as a client certificate
// ("rc"). A certificate of the trusted authority is not reported.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>

#include <cstdlib>

#include "../security/cert_fixtures.h"
#include "runtime/encoding.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"

extern char** environ;

namespace sip_tls_client_certificate {

// gnutls-cli run by sh, its standard input held open by the test, its
// standard output and error read to the end.
struct gnutls_client {
    pid_t pid = -1;
    int in_fd = -1;
    int out_fd = -1;

    bool start(const std::string& command)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_fd = in[1];
        out_fd = out[0];
        fcntl(in_fd, F_SETFD, FD_CLOEXEC);
        fcntl(out_fd, F_SETFD, FD_CLOEXEC);
        if (rc != 0)
            pid = -1;
        return rc == 0;
    }

    void write_input(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(in_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += (size_t)n;
        }
    }

    // Everything it prints until it exits (its own time limit ends it).
    std::string read_to_end()
    {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out_fd, buffer, sizeof buffer)) > 0)
            out.append(buffer, (size_t)n);
        return out;
    }

    ~gnutls_client()
    {
        if (in_fd >= 0)
            close(in_fd);
        if (out_fd >= 0)
            close(out_fd);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The lines the test bus sends to one peer.
struct bus_reader {
    int fd = -1;
    std::string pending;
    std::vector<std::string> lines;

    // Reads what arrives within ms.
    void read_for(int ms)
    {
        using clock = std::chrono::steady_clock;
        pollfd p = {fd, POLLIN, 0};
        for (auto end = clock::now() + std::chrono::milliseconds(ms);;) {
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
            if (left <= 0 || poll(&p, 1, left) != 1)
                return;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, (size_t)n);
            size_t at;
            while ((at = pending.find('\n')) != std::string::npos) {
                lines.push_back(pending.substr(0, at));
                pending.erase(0, at + 1);
            }
        }
    }

    std::vector<std::string> lines_with(const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

class sip_tls_client_certificate_daemon : public daemon_test {
protected:
    int bus_port = 0;
    sec_test::cert_fixtures fx;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        fx.make_authority("ca", "SIP Phone Authority");
        fx.make_signed("phone", "phone.example.com", "ca");
        fx.make_authority("rogue", "Rogue Authority");
        fx.make_signed("stranger", "stranger.example.com", "rogue");
        // The one row of the certificates table: the trusted client authority.
        ASSERT_EQ(mkdir((dir + "/certificates").c_str(), 0700), 0);
        write_text_file(dir + "/certificates/1.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><public>" +
                            sec_test::to_std(fx.pem("ca.crt")) +
                            "</public><subject>SIP Phone Authority</subject><type>client</type></row>");
        write_text_file(dir + "/certificates/index.txt", "2");
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20)) << err();
        ASSERT_TRUE(wait_connect("127.0.0.1", sip_tls_port, 20)) << err();
    }

    // gnutls-cli with the certificate and key made under name.
    std::string client_command(const std::string& name) const
    {
        return "exec timeout 60 gnutls-cli --insecure -p " + std::to_string(sip_tls_port) +
               " 127.0.0.1 --priority 'NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+COMP-NULL:+SIGN-ALL'"
               " --x509certfile '" + fx.path(name + ".crt") + "' --x509keyfile '" + fx.path(name + ".key") + "'";
    }
};

TEST_F(sip_tls_client_certificate_daemon, untrusted_certificate_reported_once_and_the_connection_stays)
{
    bus_reader bus;
    bus.fd = loopback_tcp_connect(bus_port);
    ASSERT_GE(bus.fd, 0);
    // A line that is no envelope is refused with a log line: then the bus
    // has taken this peer and sends it every later event.
    send_all(bus.fd, "hello\n");
    ASSERT_TRUE(wait_log("SOAP: Unrecognized type, expect envelope", 20)) << log_text();

    // Another authority's certificate, and one of the trusted authority.
    const char* names[] = {"stranger", "phone"};
    gnutls_client clients[2];
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(clients[i].start(client_command(names[i])));
        // A keep-alive: the connection carries bytes after the handshake.
        clients[i].write_input("\r\n\r\n");
    }
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(names[i]);
        // The input stays open, so only the daemon ends the connection: at
        // its idle limit, with a close_notify that needs the session's keys.
        std::string out = clients[i].read_to_end();
        EXPECT_NE(out.find("Successfully sent 1 certificate(s) to server"), std::string::npos) << out;
        EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
        EXPECT_NE(out.find("Peer has closed the GnuTLS connection"), std::string::npos) << out;
        EXPECT_EQ(out.find("alert"), std::string::npos) << out;
    }
    // The daemon reports right after the read that finds the refusal, so
    // every report was posted before it closed the connections; the bus
    // delivers within its 10 ms poll.
    bus.read_for(2000);
    std::vector<std::string> reports = bus.lines_with("ReportRejectedCertificate");
    ASSERT_EQ(reports.size(), 1u) << log_text();
    const std::string head =
        "<Subject>stranger.example.com</Subject><Type>rc</Type><Certificate>---BEGIN CERTIFICATE---";
    size_t at = reports[0].find(head);
    ASSERT_NE(at, std::string::npos) << reports[0];
    // The certificate is the stranger's; its line ends come escaped as \r\n.
    const std::string line_end = "\\r\\n";
    size_t end = reports[0].find(line_end + "---END CERTIFICATE---", at);
    ASSERT_NE(end, std::string::npos) << reports[0];
    std::string base64 = reports[0].substr(at + head.size(), end - at - head.size());
    for (size_t p; (p = base64.find(line_end)) != std::string::npos;)
        base64.erase(p, line_end.size());
    EXPECT_EQ(base64, text_of(base64_encode(fx.der("stranger"), 1 << 20)));
    close(bus.fd);
}

} // namespace sip_tls_client_certificate

namespace sip_tls_client_certificate {

// What the client printed until the text appeared or ms passed without it.
std::string read_until(gnutls_client& client, const std::string& text, int ms)
{
    std::string out;
    pollfd p = {client.out_fd, POLLIN, 0};
    while (out.find(text) == std::string::npos && poll(&p, 1, ms) == 1) {
        char buffer[4096];
        ssize_t n = read(client.out_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, (size_t)n);
    }
    return out;
}

// The application keeps the refused certificate as a row of the certificates
// table that waits for an administrator's approval; the same certificate
// again adds no row.
TEST_F(sip_tls_client_certificate_daemon, untrusted_certificate_waits_as_one_row_for_manual_approval)
{
    const std::string added =
        "Adding rejected certificate for stranger.example.com to the certificate list for manual approval";
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        gnutls_client client;
        ASSERT_TRUE(client.start(client_command("stranger")));
        client.write_input("\r\n\r\n");
        std::string out = read_until(client, "Handshake was completed", 20000);
        ASSERT_NE(out.find("Handshake was completed"), std::string::npos) << out;
        ASSERT_TRUE(wait_log(added, 20)) << log_text();
    }
    std::string row = slurp_file(dir + "/certificates/2.xml");
    EXPECT_NE(row.find("<subject>stranger.example.com</subject>"), std::string::npos) << row;
    EXPECT_NE(row.find("<type>rc</type>"), std::string::npos) << row;
    EXPECT_NE(row.find("<public>---BEGIN CERTIFICATE---"), std::string::npos) << row;
    EXPECT_EQ(slurp_file(dir + "/certificates/3.xml"), "");
    std::string log = log_text();
    EXPECT_EQ(log.find(added), log.rfind(added)) << "logged once";
}

} // namespace sip_tls_client_certificate
