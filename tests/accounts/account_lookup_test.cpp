// Finding the account behind a name, an address or a URI: stored names byte
// for byte, disabled accounts never found, national numbers looked up in
// global form.
#include <gtest/gtest.h>

#include "accounts/account_lookup.h"
#include "accounts_fixture.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"

namespace account_lookup_test {

using account_lookup = accounts_test;

// Runs the account look-ups against the fixture's accounts, from the plainest key to the richest:
// a domain id with a name, a name alone, an address, then a URI. The later ones first turn the
// host into a domain, with the domain carrying "localhost" standing in for an unknown host, and
// the URI look-up also brings local numbers into global form. A look-up that finds nothing gives
// account 0, or empty text where the id is returned as text. The same names recur in several
// domains, so a wrong domain shows up as a wrong account id.
TEST_F(account_lookup, find_account_table)
{
    load();
    struct case_t {
        int domain;
        const char* name;
        bool search_all;
        int account;
        const char* why;
    };
    // "alice" is alias 1 (account 1) and alias 9 (account 6), so searching from domain 2 gives
    // account 1. "carol" in domain 1 meets the disabled account 2 and stops there, even with
    // search_all, although account 3 in domain 3 is enabled. "567890" fails because the stored
    // name is +4930567890.
    const case_t cases[] = {
        {1, "alice", false, 1, "primary name"},
        {1, "41", false, 1, "second name"},
        {4, "alice", false, 6, "the same name in another domain"},
        {1, "Bob", false, 0, "case-sensitive"},
        {1, "Bob", true, 0, "case-sensitive in every domain too"},
        {1, "bob", false, 7, "stored form"},
        {1, "carol", false, 0, "disabled"},
        {1, "carol", true, 0, "disabled, and no other domain is searched"},
        {3, "carol", false, 3, "the enabled carol of other.net"},
        {2, "alice", false, 0, "not in that domain"},
        {2, "alice", true, 1, "search_all: the first alias of that name"},
        {2, "", true, 0, "empty name"},
        {1, "567890", false, 0, "no number conversion here"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(find_account(c.domain, c.name, c.search_all), c.account) << c.name << ": " << c.why;
}

TEST_F(account_lookup, find_account_by_alias_any_domain_table)
{
    load();
    EXPECT_EQ(find_account_by_alias_any_domain("alice"), 1);
    EXPECT_EQ(find_account_by_alias_any_domain("bob"), 7);
    // The lowest row id of "carol" is the disabled account: the next one is
    // not tried.
    EXPECT_EQ(find_account_by_alias_any_domain("carol"), 0);
    EXPECT_EQ(find_account_by_alias_any_domain("nobody"), 0);
    EXPECT_EQ(find_account_by_alias_any_domain(""), 0);
}

TEST_F(account_lookup, find_account_by_address_table)
{
    load();
    struct case_t {
        const char* address;
        bool search_all;
        int account;
    };
    // A host that no domain carries leads to domain 2, which has +12125550199 (account 10) but no
    // alice; only search_all then reaches account 1. Extra @ signs before and after the name are
    // skipped. Without a host or without a name the result is 0, whatever search_all says.
    const case_t cases[] = {
        {"alice@example.org", false, 1},  {"alice@EXAMPLE.org", false, 1},
        {"alice@two.names", false, 6},    {"@@alice@@two.names", false, 6},
        {"alice@unknown.host", false, 0}, {"alice@unknown.host", true, 1},
        {"+12125550199@unknown.host", false, 10},
        {"carol@example.org", false, 0},  {"carol@example.org", true, 0},
        {"carol@other.net", true, 3},     {"@example.org", false, 0},
        {"@example.org", true, 0},        {"alice@", false, 0},
        {"alice@", true, 0},              {"alice", true, 0},
        {"", true, 0},                    {"nobody@example.org", true, 0},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(find_account_by_address(c.address, c.search_all), c.account)
            << c.address << " " << c.search_all;
}

TEST_F(account_lookup, find_account_by_uri_table)
{
    load();
    struct case_t {
        const char* uri;
        bool found;
        int account;
        int domain;
        const char* why;
    };
    // In domain 1 the codes are 49 and 030: 567890 gets the area code, 030567890, then loses the
    // leading 0 and gains +49, which gives +4930567890, account 5. In domain 2 the country code 1
    // turns 2125550199 into +12125550199, account 10. 12345 has only five characters and is looked
    // up as it stands.
    const case_t cases[] = {
        {"sip:alice@example.org", true, 1, 1, "a name"},
        {"sip:alice@Example.Org;transport=tcp", true, 1, 1, "host case"},
        {"sip:567890@example.org", true, 5, 1, "six-digit local number in global form"},
        {"sip:030567890@example.org", true, 5, 1, "national number in global form"},
        {"sip:+4930567890@example.org", true, 5, 1, "global form as it is"},
        {"sip:12345@example.org", true, 8, 1, "five characters unchanged"},
        {"sip:40@example.org", true, 9, 1, "short name"},
        {"sip:2125550199@nowhere.example", true, 10, 2, "unknown host: localhost domain, NANPA"},
        {"sip:carol@example.org", false, 0, 1, "disabled; the domain stays"},
        {"sip:alice@pbx.local", false, 0, 2, "no search in other domains"},
        {"sip:nobody@example.org", false, 0, 1, "unknown name"},
    };
    for (const case_t& c : cases) {
        // Neither output can legitimately be -1, so a look-up that fails without setting them is
        // caught.
        int account = -1, domain = -1;
        EXPECT_EQ(find_account_by_uri(sip_uri(c.uri), account, domain), c.found) << c.uri;
        EXPECT_EQ(account, c.account) << c.uri << ": " << c.why;
        EXPECT_EQ(domain, c.domain) << c.uri << ": " << c.why;
        // Reset, or the second look-up could pass on the values left by the first.
        account = domain = -1;
        // The same URI inside a header value: the display name before the brackets and the tag
        // after them must not change the result.
        EXPECT_EQ(find_account_by_uri_text(str::format("\"Name\" <%s>;tag=1", format_arg(c.uri)),
                                           account, domain),
                  c.found)
            << c.uri;
        EXPECT_EQ(account, c.account) << c.uri;
    }
}

TEST_F(account_lookup, find_account_by_uri_without_any_domain)
{
    // Replaces the fixture's row 3, the one that gives domain 2 the name "localhost". An unknown
    // host then has no domain to fall back on, and both outputs become 0.
    write_text("domain_alias/3.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><domain>2</domain>"
               "<name>pbx2.local</name></row>");
    load();
    int account = -1, domain = -1;
    EXPECT_FALSE(find_account_by_uri(sip_uri("sip:alice@unknown.host"), account, domain));
    EXPECT_EQ(account, 0);
    EXPECT_EQ(domain, 0);
}

TEST_F(account_lookup, is_anonymous_uri_table)
{
    load();
    // A caller counts as known if the name is an enabled account of the URI's own domain, or a
    // number with an optional leading plus. The limit lies between 12 and 123: two digits are too
    // few, three are enough. "12a4" and "+1+3" are not numbers, while 40 passes only because it is
    // account 9.
    const std::pair<const char*, bool> cases[] = {
        {"<sip:+12@example.org>", true},   {"<sip:12@example.org>", true},
        {"<sip:12a4@example.org>", true},  {"<sip:@example.org>", true},
        {"<sip:example.org>", true},       {"<sip:123@example.org>", false},
        {"<sip:+123@example.org>", false}, {"<sip:+1+3@example.org>", true},
        {"<sip:alice@example.org>", false},  // an account of the URI's domain
        {"<sip:40@example.org>", false},     // an account, though a short number
        {"<sip:carol@example.org>", true},   // disabled: no account
        {"<sip:alice@other.net>", true},     // no account of that domain
        {"\"x\" <sip:anonymous@anonymous.invalid>", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(is_anonymous_uri(name_addr(str(c.first))), c.second) << c.first;
}

TEST_F(account_lookup, extension_by_cfr_and_by_name_text)
{
    load();
    // Extension rows 1 and 3 both hold cfr 5000, so only the domain tells accounts 1 and 3 apart.
    EXPECT_EQ(find_extension_by_cfr(1, "5000"), 1);
    EXPECT_EQ(find_extension_by_cfr(3, "5000"), 3);
    EXPECT_EQ(find_extension_by_cfr(4, "5000"), 0);
    EXPECT_EQ(find_extension_by_cfr(1, "6000"), 0);
    // Domain and result are both text here, and a miss is the empty text, not "0".
    EXPECT_EQ(text_of(find_extension_account_text("1", "bob")), "7");
    EXPECT_EQ(text_of(find_extension_account_text("1", "sales")), "");  // a hunt group
    EXPECT_EQ(text_of(find_extension_account_text("1", "12345")), "");  // an attendant
    EXPECT_EQ(text_of(find_extension_account_text("2", "bob")), "");
    EXPECT_EQ(text_of(find_extension_account_text("1", "nobody")), "");
}

}  // namespace account_lookup_test
