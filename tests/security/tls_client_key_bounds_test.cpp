// A client certificate's key is the client's choice: one larger than the
// bounds of issuer keys (8192-bit modulus, 4-byte exponent) ends the session
// at the Certificate message, before any RSA work with it.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "security/certificate.h"
#include "security/der.h"
#include "tls_craft.h"

using namespace sec_test;

namespace {

const u8 oid_rsa_encryption[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01};

// A SubjectPublicKeyInfo (PEM) for an RSA key with the given numbers; no
// private key exists for it.
void write_public_key(cert_fixtures& fx, const std::string& name, const str& modulus, const str& exponent)
{
    str key = der_write_tlv(0x30, der_write_tlv(0x02, str((u8)0, 1) + modulus) + der_write_tlv(0x02, exponent));
    str algorithm = der_write_tlv(0x30, der_write_tlv(0x06, str(oid_rsa_encryption, sizeof oid_rsa_encryption)) +
                                            str((u8)0x05, (u8)0x00));
    str info = der_write_tlv(0x30, algorithm + der_write_tlv(0x03, str((u8)0, 1) + key));
    write_bytes(fx.path(name + ".der"), info);
    fx.openssl("pkey -pubin -inform DER -in " + name + ".der -out " + name + ".pub");
}

// A leaf for cn under "ca" that carries the public key of name.pub.
void make_leaf_with_key(cert_fixtures& fx, const std::string& name, const std::string& cn)
{
    fx.make_key(name + "_csr");
    fx.write_subject_config(name, cn);
    fx.openssl("req -new -key " + name + "_csr.key -config " + name + ".cnf -out " + name + ".csr");
    fx.openssl("x509 -req -in " + name + ".csr -CA ca.crt -CAkey ca.key -sha1 -days 365 -set_serial 11 "
               "-force_pubkey " + name + ".pub -out " + name + ".crt");
}

str certificate_message(const std::list<str>& chain)
{
    str list;
    for (const str& der : chain)
        list.append(craft_length(der.length(), 3)).append(der);
    return craft_handshake(11, craft_length(list.length(), 3) + list);
}

} // namespace

TEST(tls_client_key_bounds, oversized_client_key_ends_the_session_at_its_certificate)
{
    capture_log({13});
    cert_fixtures fx;
    fx.make_authority("ca", "Phone Authority");
    str odd_byte((u8)0x01, 1);
    write_public_key(fx, "normal", str((u8)0xC5, 128 - 1) + odd_byte, str((u8)1, (u8)0) + odd_byte);
    write_public_key(fx, "long_modulus", str((u8)0xC5, 1125 - 1) + odd_byte, str((u8)1, (u8)0) + odd_byte);
    write_public_key(fx, "long_exponent", str((u8)0xC5, 128 - 1) + odd_byte, str((u8)1, 4) + odd_byte);
    make_leaf_with_key(fx, "normal", "normal.example.com");
    make_leaf_with_key(fx, "long_modulus", "big.example.com");
    make_leaf_with_key(fx, "long_exponent", "exp.example.com");
    certificate::certmap.clear();
    install_default_certificate();
    certificate ca = add_certificate(certificate::c_client, "Phone Authority", fx.pem("ca.crt"), str());
    tls::distinguished_names = {ca.subject};

    struct key_case {
        const char* name;
        bool refused;
    } cases[] = {{"normal", false}, {"long_modulus", true}, {"long_exponent", true}};
    for (const key_case& c : cases) {
        clear_log();
        // The chain itself verifies: only its key is out of bounds.
        certificate leaf(certificate::c_client, {fx.der(c.name)}, str());
        ASSERT_FALSE(leaf.modulus.empty()) << c.name << all_log_text();

        tls client, server;
        server.set_request_client_certificate(true);
        client.start_client();
        server.receive(client.send(str()));
        server.send(str());
        ASSERT_EQ(server.handshake_state, tls_expect_client_certificate) << c.name;
        server.receive(certificate_message({fx.der(c.name), fx.der("ca")}));
        EXPECT_EQ(server.closed(), c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(server.send(str()), plain_alert(tls_unsupported_certificate)) << c.name;
            EXPECT_TRUE(server.client_key_certificate.empty()) << c.name;
            EXPECT_TRUE(logged("Client certificate key of")) << c.name;
        } else {
            EXPECT_FALSE(server.client_key_certificate.empty()) << c.name;
        }
    }
    tls::distinguished_names.clear();
    certificate::certmap.clear();
}
