// The "certs" directory: ".cer" files of any case, their issuer names by
// common name.
#include <gtest/gtest.h>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "runtime/encoding.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"
#include "security/der.h"
#include "work_dir.h"

using namespace sec_test;

namespace {

// Checks how the files of a directory become a map from an issuer's common name to its DER-encoded
// name. The fixture empties trusted_names, which outlives a test, and makes two authorities with
// one signed certificate each. A test creates its work_dir, writes PEM files under certs, loads
// the directory and compares the entries with issuer_name_der, which gets the issuer through
// certificate_read_parts.
struct certs_dir_test : ::testing::Test {
    cert_fixtures fx;
    void SetUp() override
    {
        capture_log({5});
        trusted_names.clear();
        fx.make_authority("ca", "Test Root");
        fx.make_authority("other", "Other Root");
        fx.make_signed("leaf", "leaf.example.com", "ca", "sha1", 365, "subjectKeyIdentifier = hash\n");
        fx.make_signed("v1", "v1.example.com", "other");
    }
    str issuer_name_der(const std::string& name)
    {
        certificate_parts parts;
        certificate_read_parts(fx.der(name), parts);
        // parts.issuer lacks its outer header, so the SEQUENCE tag and length are put back to
        // match the stored form.
        return der_write_tlv(0x30, parts.issuer);
    }
};

} // namespace

TEST_F(certs_dir_test, cer_files_of_any_case_give_issuer_names)
{
    work_dir wd;
    write_bytes("certs/root.cer", fx.pem("ca.crt"));
    write_bytes("certs/OTHER.CER", fx.pem("other.crt"));
    write_bytes("certs/leaf.pem", fx.pem("leaf.crt"));
    write_bytes("certs/notes.txt", fx.pem("leaf.crt"));
    load_certs_directory();
    ASSERT_EQ(trusted_names.size(), 2u) << all_log_text();
    EXPECT_EQ(trusted_names["Test Root"], issuer_name_der("ca"));
    EXPECT_EQ(trusted_names["Other Root"], issuer_name_der("other"));
}

TEST_F(certs_dir_test, every_certificate_of_a_file_is_read)
{
    work_dir wd;
    // The leaf (version 3) names its issuer at position 3; the version 1
    // certificate has its validity there, which names nobody.
    std::string both = to_std(fx.pem("leaf.crt")) + to_std(fx.pem("v1.crt"));
    write_bytes("certs/chain.cer", str(both.data(), (int)both.size()));
    load_certs_directory();
    // Version, serial, algorithm and issuer take positions 0 to 3. Version 1 omits the first,
    // moving its issuer to 2, so "Other Root" gets no entry.
    ASSERT_EQ(trusted_names.size(), 1u);
    EXPECT_EQ(trusted_names["Test Root"], issuer_name_der("leaf"));
}

TEST_F(certs_dir_test, a_later_file_replaces_the_entry_and_garbage_is_logged)
{
    work_dir wd;
    write_bytes("certs/a.cer", fx.pem("ca.crt"));
    load_certs_directory();
    // The leaf in b.cer has the same issuer, so both files must produce this value under one key,
    // whichever is read last.
    str first = trusted_names["Test Root"];
    write_bytes("certs/b.cer", fx.pem("leaf.crt"));
    // A truncated certificate: its outer element announces more than the file holds.
    std::string cut = "-----BEGIN CERTIFICATE-----\n" + to_std(base64_encode(fx.der("ca").left(100), 16)) +
                      "\n-----END CERTIFICATE-----\n";
    write_bytes("certs/c.cer", str(cut.data(), (int)cut.size()));
    // Makes the second load rebuild the entry instead of finding the one from the first.
    trusted_names.clear();
    load_certs_directory();
    EXPECT_EQ(trusted_names["Test Root"], first);
    EXPECT_TRUE(logged("Certificate: Cannot read ")) << all_log_text();
}

TEST_F(certs_dir_test, missing_directory_reads_nothing)
{
    // rmdir removes only an empty directory, so nothing may be written to certs before it.
    work_dir wd;
    (void)!system("rmdir certs");
    load_certs_directory();
    EXPECT_TRUE(trusted_names.empty());
}
