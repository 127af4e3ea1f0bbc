// The certificate store: entries by kind and lower-case name, the "default"
// fallback for domains, and the default certificate an operator may replace.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"
#include "work_dir.h"

using namespace sec_test;

namespace {

// Exercises a process-wide certificate map through its add, get, has and remove calls, then
// through the installation of a default certificate. The fixture empties certificate::certmap
// before each test, since its entries would otherwise carry over, and makes the authority first
// because both leaves are signed by it. Tests then load these by file stem as PEM or DER. The
// tests that install a default create a work_dir first, as the file is looked up under the
// relative path certs/default.pem.
struct store_test : ::testing::Test {
    cert_fixtures fx;
    void SetUp() override
    {
        capture_log({0, 13});
        certificate::certmap.clear();
        fx.make_authority("ca", "Test Root");
        fx.make_signed("a", "A.Example.com", "ca");
        fx.make_signed("b", "b.example.com", "ca");
    }
};

} // namespace

TEST_F(store_test, entries_by_kind_and_lower_case_name)
{
    certificate added = add_certificate("domain", "A.Example.COM", fx.pem("a.crt"), fx.pem("a.key"));
    // The name keeps the spelling of the certificate, A.Example.com, not that of the A.Example.COM
    // argument.
    EXPECT_EQ(added.name, "A.Example.com");
    EXPECT_FALSE(added.private_exponent.empty());
    // The map key is the kind, a space and the lower-cased name argument, so every spelling of a
    // name meets in one entry.
    ASSERT_EQ(certificate::certmap.count("domain a.example.com"), 1u);

    EXPECT_TRUE(has_certificate("domain", "a.example.com"));
    EXPECT_TRUE(has_certificate("domain", "A.EXAMPLE.COM"));
    EXPECT_FALSE(has_certificate("server", "a.example.com"));
    EXPECT_EQ(get_certificate("domain", "a.EXAMPLE.com").name, "A.Example.com");

    remove_certificate("domain", "A.EXAMPLE.COM");
    EXPECT_FALSE(has_certificate("domain", "a.example.com"));
}

TEST_F(store_test, lookups_without_an_entry)
{
    add_certificate("domain", "a.example.com", fx.pem("a.crt"), fx.pem("a.key"));
    // Stored directly under the bare key "default", with no kind in front. Using b's certificate
    // makes a fallback recognisable: unknown.example.com as a domain yields b.example.com, while
    // server and client lookups yield an empty certificate.
    certificate::certmap["default"] = certificate(certificate::c_default, fx.der("b"));
    struct lookup_case {
        const char* kind;
        const char* name;
        const char* expected;
    } cases[] = {
        {"domain", "a.example.com", "A.Example.com"},
        {"domain", "unknown.example.com", "b.example.com"},
        {"server", "unknown.example.com", ""},
        {"client", "a.example.com", ""},
        {"server", "", ""},
    };
    for (const lookup_case& c : cases)
        EXPECT_EQ(to_std(get_certificate(c.kind, c.name).name), c.expected) << c.kind << " " << c.name;
    // has_certificate ignores the fallback. Running after the lookups, this also shows that a
    // fallback leaves no entry under the name asked for.
    EXPECT_FALSE(has_certificate("domain", "unknown.example.com"));
}

TEST_F(store_test, adding_twice_keeps_the_second)
{
    add_certificate("server", "Root", fx.pem("a.crt"), str());
    add_certificate("server", "root", fx.pem("b.crt"), str());
    // "Root" and "root" both become "server root", so the second add replaces the first. The key
    // follows the argument, not the certificate's name.
    EXPECT_EQ(certificate::certmap.size(), 1u);
    EXPECT_EQ(get_certificate("server", "ROOT").name, "b.example.com");
}

TEST_F(store_test, copies_do_not_follow_the_store)
{
    add_certificate("domain", "a.example.com", fx.pem("a.crt"), str());
    // Taken between two adds under one key, so replacing the entry must not change a certificate
    // already handed out.
    certificate copy = get_certificate("domain", "a.example.com");
    add_certificate("domain", "a.example.com", fx.pem("b.crt"), str());
    EXPECT_EQ(copy.name, "A.Example.com");
    EXPECT_EQ(get_certificate("domain", "a.example.com").name, "b.example.com");
}

TEST_F(store_test, key_text_without_an_rsa_block_leaves_the_key_empty)
{
    // PKCS#8 output is headed "PRIVATE KEY" instead of "RSA PRIVATE KEY". The certificate is still
    // stored, so an empty private_key is what tells that no key was read.
    fx.openssl("pkcs8 -topk8 -nocrypt -in a.key -out a.p8");
    certificate c = add_certificate("domain", "a", fx.pem("a.crt"), fx.pem("a.p8"));
    EXPECT_FALSE(c.modulus.empty());
    EXPECT_TRUE(c.private_key.empty());
    EXPECT_TRUE(c.key_modulus.empty());
}

TEST_F(store_test, built_in_default_certificate)
{
    work_dir wd;
    install_default_certificate();
    certificate def = get_certificate("domain", "no.such.domain");
    EXPECT_EQ(def.name, "pbx.invalid");
    EXPECT_EQ(def.chain.size(), 2u);
    // DER integers are signed, so a modulus with its top bit set gets a leading zero byte. The
    // key's copy may still carry it and is stripped before comparing.
    EXPECT_EQ(strip_leading_zeros(def.key_modulus), def.modulus);
    EXPECT_EQ(def.modulus.length(), 128);
    EXPECT_EQ(to_hex(def.exponent), "010001");
}

TEST_F(store_test, operator_default_file_replaces_the_built_in_one)
{
    work_dir wd;
    // The certificate to be named comes first. Both certificates enter the chain, giving 2.
    std::string both = to_std(fx.pem("a.crt")) + to_std(fx.pem("ca.crt")) + to_std(fx.pem("a.key"));
    write_bytes("certs/default.pem", str(both.data(), (int)both.size()));
    install_default_certificate();
    certificate def = get_certificate("domain", "x");
    EXPECT_EQ(def.name, "A.Example.com");
    EXPECT_EQ(def.chain.size(), 2u);
    EXPECT_TRUE(logged("Default certificate A.Example.com from certs/default.pem"));
}

TEST_F(store_test, a_default_file_without_a_common_name_is_logged_by_its_host)
{
    work_dir wd;
    // With an empty common name, the logged name has to come from the subjectAltName's DNS entry.
    fx.make_signed("nameless", "", "ca", "sha1", 365, "subjectAltName = DNS:pbx.example.org\n");
    std::string both = to_std(fx.pem("nameless.crt")) + to_std(fx.pem("ca.crt")) + to_std(fx.pem("nameless.key"));
    write_bytes("certs/default.pem", str(both.data(), (int)both.size()));
    install_default_certificate();
    EXPECT_EQ(get_certificate("domain", "x").chain.size(), 2u);
    EXPECT_TRUE(logged("Default certificate pbx.example.org from certs/default.pem"));
}

TEST_F(store_test, unusable_default_file_keeps_the_built_in_one)
{
    struct file_case {
        const char* what;
        std::string text;
    } cases[] = {
        {"certificate without key", to_std(fx.pem("a.crt"))},
        {"key of another certificate", to_std(fx.pem("a.crt")) + to_std(fx.pem("b.key"))},
        {"key without certificate", to_std(fx.pem("a.key"))},
        {"garbage", "not a pem file"},
    };
    work_dir wd;
    for (const file_case& c : cases) {
        // Without this, the message from an earlier case would satisfy the check of a later one.
        clear_log();
        write_bytes("certs/default.pem", str(c.text.data(), (int)c.text.size()));
        install_default_certificate();
        EXPECT_EQ(get_certificate("domain", "x").name, "pbx.invalid") << c.what;
        EXPECT_TRUE(logged("certs/default.pem holds no certificate with its RSA private key")) << c.what;
    }
}
