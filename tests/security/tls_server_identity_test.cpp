// Our client, given the host it means to reach, goes on past the server's
// Certificate message only when a trusted server authority issued the chain
// and the certificate names that host (a subjectAltName dNSName, or the common
// name when there is none). Any other chain ends the session before the key
// exchange with a log line that says why, and the certificate is handed out
// once as a refused server certificate.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "security/certificate.h"
#include "tls_craft.h"

using namespace sec_test;

namespace tls_server_identity_test {

struct identity_case {
    const char* certificate;    // made below
    const char* host;           // the server name we set
    int alert;                  // 0: the session goes on
    const char* reason;         // logged when refused
};

} // namespace tls_server_identity_test

TEST(tls_server_identity, chain_and_name_decide_whether_the_handshake_goes_on)
{
    using tls_server_identity_test::identity_case;
    cert_fixtures fx;
    fx.make_authority("ca", "Server Authority");
    fx.make_signed("plain", "srv.example.com", "ca");
    fx.make_signed("alt", "Server Box", "ca", "sha1", 365, "subjectAltName = DNS:*.example.com\n");
    fx.make_authority("rogue", "Rogue Authority");
    fx.make_signed("stranger", "srv.example.com", "rogue");
    fx.make_signed("nameless", "", "rogue", "sha1", 365, "subjectAltName = DNS:mail.example.com\n");
    certificate::certmap.clear();
    add_certificate(certificate::c_server, "Server Authority", fx.pem("ca.crt"), str());
    capture_log({13});

    const identity_case cases[] = {
        {"plain", "srv.example.com", 0, nullptr},
        {"plain", "", 0, nullptr},
        {"alt", "sip.example.com", 0, nullptr},
        {"plain", "other.example.com", tls_certificate_unknown,
         "Server certificate for srv.example.com does not name other.example.com"},
        // With a subjectAltName the common name does not count.
        {"alt", "Server Box", tls_certificate_unknown, "Server certificate for Server Box does not name Server Box"},
        {"stranger", "srv.example.com", tls_unsupported_certificate,
         "Server certificate for srv.example.com not issued by a trusted authority"},
        // Without a common name: the host asked for, else the dNSName.
        {"nameless", "smtp.example.com", tls_unsupported_certificate,
         "Server certificate for smtp.example.com not issued by a trusted authority"},
        {"nameless", "", tls_unsupported_certificate,
         "Server certificate for mail.example.com not issued by a trusted authority"},
    };
    for (const identity_case& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " for '" + c.host + "'");
        clear_log();
        tls client;
        client.set_server_name(c.host);
        client.start_client();
        client.send(str());
        str chain = craft_length(fx.der(c.certificate).length(), 3) + fx.der(c.certificate);
        client.receive(craft_handshake(2, craft_server_hello()) +
                       craft_handshake(11, craft_length(chain.length(), 3) + chain));
        str kind;
        if (c.alert == 0) {
            EXPECT_FALSE(client.closed());
            EXPECT_TRUE(client.server_certificate_verified());
            EXPECT_TRUE(client.take_rejected_certificate(kind).empty());
            continue;
        }
        EXPECT_TRUE(client.closed());
        EXPECT_EQ(client.send(str()), plain_alert(c.alert));
        EXPECT_TRUE(logged(c.reason)) << all_log_text();
        EXPECT_EQ(client.take_rejected_certificate(kind), fx.der(c.certificate));
        EXPECT_EQ(kind, certificate::c_rejected_server);
        EXPECT_TRUE(client.take_rejected_certificate(kind).empty());
    }
    certificate::certmap.clear();
}
