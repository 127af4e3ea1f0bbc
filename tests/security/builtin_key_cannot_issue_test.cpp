// The built-in server certificate's key ships in every copy: a certificate
// signed with it must never verify, for any name, as "server" or "client",
// under the built-in authority that an empty certificates table trusts.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"

using namespace sec_test;

TEST(builtin_key_cannot_issue, leaf_signed_with_the_builtin_key_is_refused)
{
    capture_log({13});
    certificate::certmap.clear();
    // What an empty certificates table stores.
    add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
    add_certificate(certificate::c_client, "PBX Built-in Authority", builtin_authority_text, str());

    cert_fixtures fx;
    std::list<str> builtin = pem_blocks(builtin_certificate_text, "BEGIN CERTIFICATE", "END CERTIFICATE");
    ASSERT_EQ(builtin.size(), 2u);
    fx.write_text("builtin.crt", builtin_certificate_text);
    fx.write_text("builtin.key", builtin_key_text);
    fx.make_signed("forged", "admin", "builtin");

    for (const str& kind : {certificate::c_server, certificate::c_client}) {
        clear_log();
        // The genuine built-in certificate still verifies: the authority is sound.
        certificate genuine(kind, builtin, str());
        EXPECT_EQ(genuine.name, "pbx.invalid") << to_std(kind);

        std::list<str> forged_chain = {fx.der("forged"), builtin.front(), builtin.back()};
        certificate forged(kind, forged_chain, str());
        EXPECT_TRUE(forged.name.empty()) << to_std(kind);
        EXPECT_TRUE(forged.modulus.empty()) << to_std(kind);
        EXPECT_TRUE(logged("Certificate admin was not issued by a certificate authority")) << to_std(kind) << all_log_text();

        certificate without_root(kind, {fx.der("forged"), builtin.front()}, str());
        EXPECT_TRUE(without_root.name.empty()) << to_std(kind);
    }
    certificate::certmap.clear();
}
