// The built-in certificate chain and key: what openssl says about them, our
// own verification of the chain, and that no authority key ships.
#include <gtest/gtest.h>

#include <dirent.h>


#include "cert_fixtures.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"
#include "security/pem.h"
#include "security/rsa.h"
#include "tests/common/test_paths.h"

using namespace sec_test;

TEST(builtin_certificate, openssl_reads_and_verifies_the_chain)
{
    temp_dir dir;
    std::list<str> chain = pem_blocks(builtin_certificate_text, "BEGIN CERTIFICATE", "END CERTIFICATE");
    ASSERT_EQ(chain.size(), 2u);
    write_bytes(dir.file("server.pem"), builtin_certificate_text);
    write_bytes(dir.file("ca.pem"), builtin_authority_text);
    write_bytes(dir.file("key.pem"), builtin_key_text);
    std::string text = run("openssl x509 -noout -text -in " + dir.file("server.pem"));
    EXPECT_NE(text.find("Version: 1 (0x0)"), std::string::npos);
    EXPECT_NE(text.find("Serial Number: 1 (0x1)"), std::string::npos);
    EXPECT_NE(text.find("sha1WithRSAEncryption"), std::string::npos);
    EXPECT_NE(text.find("Public-Key: (1024 bit)"), std::string::npos);
    EXPECT_NE(text.find("Exponent: 65537"), std::string::npos);
    std::string ca = run("openssl x509 -noout -text -in " + dir.file("ca.pem"));
    EXPECT_NE(ca.find("Version: 3 (0x2)"), std::string::npos);
    EXPECT_NE(ca.find("CA:TRUE"), std::string::npos);
    EXPECT_NE(ca.find("X509v3 Subject Key Identifier"), std::string::npos);
    EXPECT_NE(ca.find("X509v3 Authority Key Identifier"), std::string::npos);

    int status = -1;
    std::string out = run("openssl verify -auth_level 0 -CAfile " + dir.file("ca.pem") + " " + dir.file("server.pem") +
                          " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    std::string cert_modulus = run("openssl x509 -noout -modulus -in " + dir.file("server.pem"));
    std::string key_modulus = run("openssl rsa -noout -modulus -in " + dir.file("key.pem"));
    EXPECT_EQ(cert_modulus, key_modulus);
    // The authority text is the second certificate of the chain.
    EXPECT_EQ(pem_blocks(builtin_authority_text, "BEGIN CERTIFICATE", "END CERTIFICATE").front(), chain.back());
}

TEST(builtin_certificate, chain_verifies_under_its_own_authority)
{
    certificate::certmap.clear();
    add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
    certificate c;
    load_pem(c, certificate::c_server, builtin_certificate_text, builtin_key_text);
    EXPECT_EQ(c.name, "pbx.invalid");
    EXPECT_FALSE(c.private_exponent.empty());
}

TEST(builtin_certificate, key_decrypts_what_its_certificate_encrypts)
{
    certificate c;
    load_pem(c, certificate::c_domain, builtin_certificate_text, builtin_key_text);
    rsa_key public_key, private_key;
    rsa_set_encryption_key(public_key, c.exponent, c.modulus);
    rsa_set_private_key(private_key, c.private_exponent, c.key_exponent, c.key_modulus, c.prime1, c.prime2);
    str secret("pre-master secret of 48 bytes, more or less....");
    str block = rsa_pkcs1_block(secret, c.modulus.length());
    str decrypted = rsa_decrypt(private_key, rsa_encrypt(public_key, block));
    EXPECT_EQ(decrypted, block.substr(1));
}

// Every private key in the shipped sources belongs to the built-in server certificate:
// the authority's key was thrown away after signing.
TEST(builtin_certificate, no_authority_key_in_the_sources)
{
    int keys = 0;
    for (const char* folder : {"security", "app"}) {
        std::string dir = std::string(PBX_SOURCE_DIR) + "/" + folder;
        DIR* d = opendir(dir.c_str());
        ASSERT_NE(d, nullptr) << dir;
        while (dirent* e = readdir(d)) {
            if (e->d_type != DT_REG)
                continue;
            std::string text = to_std(read_bytes(dir + "/" + e->d_name));
            // Markers "-----BEGIN ... PRIVATE KEY-----" of any key type.
            for (size_t at = text.find("-----BEGIN "); at != std::string::npos; at = text.find("-----BEGIN ", at + 1)) {
                size_t end = text.find("-----", at + 11);
                if (end != std::string::npos && end >= 11 && text.compare(end - 11, 11, "PRIVATE KEY") == 0)
                    keys++;
            }
        }
        closedir(d);
    }
    EXPECT_EQ(keys, 1);
    certificate server;
    load_pem(server, certificate::c_default, builtin_certificate_text, builtin_key_text);
    EXPECT_EQ(strip_leading_zeros(server.key_modulus), server.modulus);
}
