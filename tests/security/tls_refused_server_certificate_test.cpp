// Our client refuses a server certificate that no trusted authority signed:
// the session ends with unsupported_certificate and hands the certificate out
// once, as a server certificate.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "security/certificate.h"
#include "tls_craft.h"

using namespace sec_test;

TEST(tls_refused_server_certificate, ends_the_session_and_is_handed_out_once_as_server_kind)
{
    cert_fixtures fx;
    fx.make_authority("rogue", "Rogue Authority");
    fx.make_signed("site", "site.example.com", "rogue");
    certificate::certmap.clear();
    install_default_certificate();

    tls client;
    client.start_client();
    client.send(str());
    str chain = craft_length(fx.der("site").length(), 3) + fx.der("site");
    client.receive(craft_handshake(2, craft_server_hello()) +
                   craft_handshake(11, craft_length(chain.length(), 3) + chain));
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(client.send(str()), plain_alert(tls_unsupported_certificate));
    str kind;
    EXPECT_EQ(client.take_rejected_certificate(kind), fx.der("site"));
    EXPECT_EQ(kind, certificate::c_rejected_server);
    EXPECT_TRUE(client.take_rejected_certificate(kind).empty());
    certificate::certmap.clear();
}
