// RSA private keys: the five integers as openssl prints them, and keys refused.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "security/certificate.h"
#include "security/der.h"

using namespace sec_test;

// The components of "openssl rsa -text" as hex without separators.
static std::map<std::string, std::string> key_components(cert_fixtures& fx, const std::string& key)
{
    std::string text = run("openssl rsa -noout -text -in '" + fx.path(key) + "' 2>/dev/null");
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != ' ') {
            current = line.substr(0, line.find(':'));
            if (current == "publicExponent") {
                size_t paren = line.find("(0x");
                std::string hex = line.substr(paren + 3, line.find(')') - paren - 3);
                out[current] = (hex.size() % 2 ? "0" : "") + hex;
            }
            continue;
        }
        for (char c : line)
            if (isxdigit((unsigned char)c))
                out[current] += (char)tolower(c);
    }
    return out;
}

TEST(private_key, five_integers_as_openssl_reads_them)
{
    cert_fixtures fx;
    fx.make_key("k");
    certificate c;
    c.private_key = pem_blocks(fx.pem("k.key"), "BEGIN RSA PRIVATE KEY", "END RSA PRIVATE KEY").front();
    c.read_private_key();
    std::map<std::string, std::string> parts = key_components(fx, "k.key");
    EXPECT_EQ(to_hex(c.key_modulus), parts["modulus"]);
    EXPECT_EQ(to_hex(c.key_exponent), parts["publicExponent"]);
    EXPECT_EQ(to_hex(c.private_exponent), parts["privateExponent"]);
    EXPECT_EQ(to_hex(c.prime1), parts["prime1"]);
    EXPECT_EQ(to_hex(c.prime2), parts["prime2"]);
}

TEST(private_key, unreadable_keys_change_nothing)
{
    capture_log({13});
    str i = der_write_tlv(0x02, str((u8)0x05, 1));
    str good_rest = i + i + i + i + i;
    struct key_case {
        const char* what;
        str der;
    } cases[] = {
        {"version 1", der_write_tlv(0x30, der_write_tlv(0x02, str((u8)1, 1)) + good_rest)},
        {"version of two bytes", der_write_tlv(0x30, der_write_tlv(0x02, str((u8)0, (u8)0)) + good_rest)},
        {"four integers", der_write_tlv(0x30, der_write_tlv(0x02, str((u8)0, 1)) + i + i + i + i)},
        {"not a sequence", der_write_tlv(0x31, der_write_tlv(0x02, str((u8)0, 1)) + good_rest)},
        {"truncated", der_write_tlv(0x30, der_write_tlv(0x02, str((u8)0, 1)) + good_rest).left(12)},
        {"empty", str()},
    };
    for (const key_case& c : cases) {
        clear_log();
        certificate cert;
        cert.key_modulus = "kept";
        cert.private_key = c.der;
        cert.read_private_key();
        EXPECT_EQ(cert.key_modulus, "kept") << c.what;
        EXPECT_TRUE(cert.private_exponent.empty()) << c.what;
        EXPECT_TRUE(logged("Cannot read private RSA key")) << c.what;
    }
}
