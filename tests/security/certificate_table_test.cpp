// The start-up load of the certificates table through the database's hooks.
#include <gtest/gtest.h>

#include <vector>

#include "cert_fixtures.h"
#include "security/certificate.h"
#include "security/certificate_table.h"
#include "security/tls.h"

using namespace sec_test;

namespace {

// Feeds the certificate loader from an in-memory table and checks what reaches the store. Three
// free functions play the database: one hands out the rows, one deletes by id and one appends. The
// fixture installs them in certificate_table_access before each test and resets it afterwards. It
// also clears the vectors, the certificate map and tls::distinguished_names, because all of these
// outlive a test.
std::vector<certificate_row> rows;
std::vector<int> deleted;

// Returns a copy, so a caller may delete rows while walking its own list.
std::vector<certificate_row> read_rows()
{
    return rows;
}

void delete_row(int id)
{
    deleted.push_back(id);
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it->id == id) {
            // erase invalidates the iterator, so the loop must end right here.
            rows.erase(it);
            break;
        }
}

void add_row(const str& type, const str& subject, const str& public_text)
{
    certificate_row row;
    // One above the last row's id, which is unique only while rows stay in ascending id order.
    row.id = rows.empty() ? 1 : rows.back().id + 1;
    row.type = type;
    row.subject = subject;
    row.public_text = public_text;
    rows.push_back(row);
}

struct table_test : ::testing::Test {
    cert_fixtures fx;
    void SetUp() override
    {
        rows.clear();
        deleted.clear();
        certificate::certmap.clear();
        tls::distinguished_names.clear();
        certificate_table_access = {read_rows, delete_row, add_row};
    }
    void TearDown() override { certificate_table_access = {}; }

    // The files for name must already have been made by the fixture object. Without key,
    // private_text stays empty.
    void row(int id, const char* type, const char* subject, const std::string& name, bool key)
    {
        certificate_row r;
        r.id = id;
        r.type = type;
        r.subject = subject;
        r.public_text = fx.pem(name + ".crt");
        if (key)
            r.private_text = fx.pem(name + ".key");
        rows.push_back(r);
    }
};

} // namespace

TEST_F(table_test, rows_enter_the_store_and_blank_subjects_are_deleted)
{
    fx.make_authority("ca", "Client Root");
    fx.make_authority("ca2", "Server Root");
    fx.make_signed("dom", "pbx.example.com", "ca");
    row(1, "client", "Client Root", "ca", false);
    // Surrounding blanks and line ends are trimmed, so this row is found as "server root".
    row(2, "server", "  Server Root\r\n", "ca2", false);
    row(3, "domain", "PBX.example.com", "dom", true);
    row(4, "domain", " \t ", "dom", true);
    load_certificate_table();

    EXPECT_TRUE(has_certificate("client", "client root"));
    EXPECT_TRUE(has_certificate("server", "server root"));
    EXPECT_FALSE(get_certificate("domain", "pbx.example.com").private_exponent.empty());
    EXPECT_EQ(certificate::certmap.size(), 3u);
    // Row 4 is blank after trimming and is deleted although it holds a certificate and key.
    EXPECT_EQ(deleted, std::vector<int>{4});
    // Of the three stored rows, only the client one adds a distinguished name.
    ASSERT_EQ(tls::distinguished_names.size(), 1u);
    EXPECT_EQ(tls::distinguished_names.front(), get_certificate("client", "Client Root").issuer);
}

TEST_F(table_test, empty_table_gets_the_built_in_authority)
{
    load_certificate_table();
    // The loader writes the built-in authority back through add_row, once as client and once as
    // server.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, "client");
    EXPECT_EQ(rows[1].type, "server");
    EXPECT_EQ(rows[0].subject, "PBX Built-in Authority");
    EXPECT_TRUE(has_certificate("client", "pbx built-in authority"));
    EXPECT_TRUE(has_certificate("server", "pbx built-in authority"));
    ASSERT_EQ(tls::distinguished_names.size(), 1u);
}

TEST_F(table_test, only_blank_rows_count_as_empty)
{
    fx.make_authority("ca", "Some Root");
    row(5, "client", "", "ca", false);
    load_certificate_table();
    EXPECT_EQ(deleted, std::vector<int>{5});
    // Row 5 is gone before the table is judged empty, hence 2 rows and not 3.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(has_certificate("server", "PBX Built-in Authority"));
}

TEST_F(table_test, stand_in_without_a_database_adds_nothing)
{
    certificate_table_access = {};
    tls::distinguished_names.push_back("kept");
    load_certificate_table();
    EXPECT_TRUE(certificate::certmap.empty());
    // The size would be 0 if the loader cleared the list and 2 if it added a name.
    ASSERT_EQ(tls::distinguished_names.size(), 1u);
}
