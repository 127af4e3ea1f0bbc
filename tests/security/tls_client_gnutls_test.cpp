// Our client against gnutls-serv (TLS 1.0, RC4): the handshake completes with
// the server name extension sent, the server's chain verifies under its
// authority and its name matches, and data travels both ways (--echo).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cert_fixtures.h"
#include "security/certificate.h"
#include "security/tls.h"
#include "tests/common/ports.h"

using namespace sec_test;

namespace {

// Feeds the socket's bytes to the session until want arrives or the peer stops.
str exchange(int s, tls& session, const str& plaintext, int want)
{
    str out = session.send(plaintext);
    if (!out.empty())
        (void)!write(s, out.data(), out.length());
    str got;
    timeval tv{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[4096];
    while (got.length() < want && !session.closed()) {
        ssize_t n = recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        got.append(session.receive(str(buf, (int)n)));
        str reply = session.send(str());
        if (!reply.empty())
            (void)!write(s, reply.data(), reply.length());
    }
    return got;
}

} // namespace

TEST(tls_client_gnutls, handshake_with_server_name_and_echo)
{
    cert_fixtures fx;
    fx.make_authority("ca", "Test Authority");
    fx.make_signed("srv", "srv.example.com", "ca");
    certificate::certmap.clear();
    add_certificate(certificate::c_server, "Test Authority", fx.pem("ca.crt"), str());
    int port = free_port(SOCK_STREAM);
    std::string command = "cd '" + fx.dir.path + "' && exec timeout 60 gnutls-serv --x509keyfile srv.key --x509certfile srv.crt -p " +
                          std::to_string(port) +
                          " --priority 'NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT' --echo" +
                          " > serv.log 2>&1";
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
        _exit(127);
    }
    int s = connect_loopback_retrying(port, 10000);
    ASSERT_GE(s, 0);
    tls session;
    session.set_server_name("srv.example.com");
    session.start_client();
    str echoed = exchange(s, session, "hello over rc4\n", 15);
    close(s);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::string log = run("cat '" + fx.path("serv.log") + "'");
    EXPECT_TRUE(session.handshake_finished) << log;
    EXPECT_FALSE(session.closed()) << log;
    EXPECT_EQ(session.server_certificate_domain(), "srv.example.com");
    EXPECT_EQ(echoed, "hello over rc4\n") << log;
}
