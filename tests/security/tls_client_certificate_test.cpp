// Client certificates on the server side: a client that proves it holds the
// certificate's key (CertificateVerify) is known by the certificate's name; a
// client that only shows a certificate is not. A certificate that does not
// verify names nobody, yet the session goes on and hands the certificate out
// once as a refused client certificate.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "cert_fixtures.h"
#include "runtime/time.h"
#include "security/certificate.h"
#include "security/tls.h"
#include "tls_shuttle.h"
#include "tls_test_server.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// A phone certificate under "Phone Authority", trusted for client and server
// chains; the authority is the one the server names in CertificateRequest.
struct phone_certificates {
    cert_fixtures fx;

    phone_certificates()
    {
        fx.make_authority("ca", "Phone Authority");
        fx.make_signed("phone", "phone.example.com", "ca");
        certificate::certmap.clear();
        install_default_certificate();
        certificate ca = add_certificate(certificate::c_client, "Phone Authority", fx.pem("ca.crt"), str());
        add_certificate(certificate::c_server, "Phone Authority", fx.pem("ca.crt"), str());
        tls::distinguished_names = {ca.subject};
    }
    ~phone_certificates()
    {
        walltime_pin(0);
        tls::distinguished_names.clear();
        certificate::certmap.clear();
    }
};

// gnutls-cli presenting the certificate and key fx made under name; it sends
// "hello" and prints what comes back.
std::string gnutls_with_certificate(int port, const cert_fixtures& fx, const std::string& name)
{
    return run("(printf 'hello\\n'; sleep 2) | timeout 20 gnutls-cli --insecure -p " + std::to_string(port) +
               " 127.0.0.1 --priority 'NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+COMP-NULL:+SIGN-ALL'"
               " --x509certfile '" + fx.path(name + ".crt") + "' --x509keyfile '" + fx.path(name + ".key") +
               "' 2>&1");
}

} // namespace

TEST(tls_client_certificate, gnutls_client_with_its_key_logs_in_by_name)
{
    phone_certificates certs;
    tls_test_server server(true);
    std::string out = gnutls_with_certificate(server.port, certs.fx, "phone");
    server.stop();
    EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
    ASSERT_EQ(server.client_domains.size(), 1u) << out;
    EXPECT_EQ(server.client_domains[0], "phone.example.com") << out;
    EXPECT_TRUE(server.rejected.empty());
}

// Our client sends the certificate it holds for the server name when asked,
// but no CertificateVerify: the server must not take the name from it, and
// without a request nothing is sent at all.
TEST(tls_client_certificate, certificate_without_proof_of_the_key_gives_no_name)
{
    phone_certificates certs;
    add_certificate(certificate::c_domain, "phone.example.com", certs.fx.pem("phone.crt"),
                    certs.fx.pem("phone.key"));
    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask);
        tls client, server;
        server.set_request_client_certificate(ask);
        client.set_server_name("phone.example.com");
        client.start_client();
        tls_shuttle(client, server);
        EXPECT_TRUE(server.handshake_finished);
        EXPECT_TRUE(client.handshake_finished);
        EXPECT_EQ(server.client_certificate_domain(), "");
        EXPECT_EQ(server.client_cert_pending, ask ? "phone.example.com" : "");
    }
}

// gnutls-cli follows its certificate with the proof of its key whether or not
// the server can verify the certificate; the session takes that and goes on.
TEST(tls_client_certificate, unverified_certificate_is_refused_once_and_the_session_goes_on)
{
    phone_certificates certs;
    certs.fx.make_authority("rogue", "Rogue Authority");
    certs.fx.make_signed("stranger", "stranger.example.com", "rogue");
    // The trusted authority's name over another key.
    certs.fx.make_authority("forger", "Phone Authority");
    certs.fx.make_signed("forged", "forged.example.com", "forger");
    const struct {
        const char* name;
        int days_ahead;     // walltime moved on, to outlive the certificate
        const char* why;
    } cases[] = {
        {"stranger", 0, "issued by an authority nobody trusts"},
        {"phone", 400, "expired (issued for 365 days)"},
        {"forged", 0, "signed by another key under the trusted authority's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        walltime_pin(c.days_ahead ? (uint64_t)(time(nullptr) + c.days_ahead * 86400LL) * 1000 : 0);
        tls_test_server server(true);
        std::string out = gnutls_with_certificate(server.port, certs.fx, c.name);
        server.stop();
        EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
        EXPECT_NE(out.find("echo:hello"), std::string::npos) << out;
        ASSERT_EQ(server.client_domains.size(), 1u) << out;
        EXPECT_EQ(server.client_domains[0], "");
        ASSERT_EQ(server.rejected.size(), 1u) << out;
        EXPECT_EQ(server.rejected[0].kind, certificate::c_rejected_client);
        EXPECT_EQ(server.rejected[0].der, certs.fx.der(c.name));
    }
}
