// Client certificates on the server side: a client that proves it holds the
// certificate's key (CertificateVerify) is known by the certificate's name; a
// client that only shows a certificate is not.
#include <gtest/gtest.h>

#include <string>

#include "cert_fixtures.h"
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
        tls::distinguished_names.clear();
        certificate::certmap.clear();
    }
};

} // namespace

TEST(tls_client_certificate, gnutls_client_with_its_key_logs_in_by_name)
{
    phone_certificates certs;
    tls_test_server server(true);
    int status = 0;
    std::string out = run("(printf 'hello\\n'; sleep 2) | timeout 20 gnutls-cli --insecure -p " +
                              std::to_string(server.port) +
                              " 127.0.0.1 --priority 'NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+COMP-NULL:+SIGN-ALL'"
                              " --x509certfile '" + certs.fx.path("phone.crt") + "' --x509keyfile '" +
                              certs.fx.path("phone.key") + "' 2>&1",
                          &status);
    server.stop();
    EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
    ASSERT_EQ(server.client_domains.size(), 1u) << out;
    EXPECT_EQ(server.client_domains[0], "phone.example.com") << out;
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
