// How a trunk call presents its parties: the numbers of From, To and
// Identity rewritten by the trunk's number form, caller-id list, prefix and
// registrar, and the Identity and outbound proxy built from the trunk's
// registration settings.
#include <gtest/gtest.h>

#include "../accounts/dial_plan_fixture.h"
#include "db/schema.h"
#include "sip/name_addr.h"
#include "trunkcalls/trunk_addresses.h"

namespace trunk_party_test {

// Trunk 11 "Row" of the dial-plan fixture's domain 1 (example.org, 49 / 030)
// with the cells of each case; alice is account 1 (also "41"), bob account 7.
class trunk_party : public dial_plan_test {
protected:
    // Puts trunk 11 into exactly the state a case names. The tests call this several times on the
    // same loaded row, so the eight columns are emptied first; otherwise a prefix from one case
    // would still apply in the next. A case that uses a further column needs that column added to
    // the list here.
    void trunk_cells(std::initializer_list<std::pair<const char*, const char*>> cells)
    {
        for (const char* column : {"tel", "glob", "remote_party", "prefix", "reg_registrar", "reg_account",
                                   "reg_display", "outbound_proxy"})
            trunks.set(11, column, "", false, false);
        // With an empty list this loop does nothing and the trunk stays without any of these
        // settings.
        for (const auto& c : cells)
            trunks.set(11, c.first, c.second, false, false);
    }
};

// The rows of the table show which setting wins. With the list "030999 alice:030111 *:030222",
// alice takes 030111 and bob, who has no word of his own, takes the one behind the star; the bare
// 030999 is used when neither fits. The noplus form then turns the leading 0 into 49, so 030111
// becomes 4930111. A prefix goes in front before that step: 030555 and 41 give 03055541, then
// 493055541.
TEST_F(trunk_party, table_of_parties)
{
    load();
    struct party_case {
        const char* why;
        std::initializer_list<std::pair<const char*, const char*>> cells;
        const char* text;
        // Chooses the To rules: with a registrar set, a To gets the registrar as its host, while a
        // From keeps example.org and gains just user=phone.
        bool is_to;
        const char* expected;
    } cases[] = {
        {"tel false changes nothing", {{"tel", "false"}, {"glob", "noplus"}, {"prefix", "030555"}},
         "<sip:0301234@example.org;user=phone>", false, "<sip:0301234@example.org;user=phone>"},
        {"a number marked user=phone takes the trunk's form", {{"glob", "noplus"}},
         "<sip:0301234@example.org;user=phone>", false, "<sip:49301234@example.org;user=phone>"},
        {"a number already in the trunk's form is left as it is", {{"glob", "plus"}},
         "<sip:+49301234@example.org;user=phone>", false, "<sip:+49301234@example.org;user=phone>"},
        {"a caller that is no account keeps its number", {{"glob", "noplus"}, {"prefix", "030555"}},
         "<sip:0309999@example.org>", false, "<sip:0309999@example.org>"},
        {"the To of an account gets the registrar as host", {{"reg_registrar", "reg.example:5070"}},
         "<sip:bob@example.org>", true, "<sip:bob@reg.example:5070;user=phone>"},
        {"the To without a registrar stays", {}, "<sip:bob@example.org>", true, "<sip:bob@example.org>"},
        {"alice's own word of the caller-id list", {{"glob", "noplus"}, {"remote_party", "030999 alice:030111 *:030222"}},
         "<sip:alice@example.org>", false, "<sip:4930111@example.org;user=phone>"},
        {"everybody else's word", {{"glob", "noplus"}, {"remote_party", "030999 alice:030111 *:030222"}},
         "<sip:bob@example.org>", false, "<sip:4930222@example.org;user=phone>"},
        {"the prefix before the extension's number", {{"glob", "noplus"}, {"prefix", "030555"}},
         "\"Alice\" <sip:41@example.org>", false, "\"Alice\" <sip:493055541@example.org;user=phone>"},
        {"the default number when nothing else applies", {{"glob", "noplus"}, {"remote_party", "030999 carol:030111"}},
         "<sip:bob@example.org>", false, "<sip:4930999@example.org;user=phone>"},
        {"only user=phone with a registrar", {{"reg_registrar", "reg.example"}}, "<sip:bob@example.org>", false,
         "<sip:bob@example.org;user=phone>"},
    };
    for (const party_case& c : cases) {
        // Must come before the call below, which reads the trunk's cells as they stand at that
        // moment.
        trunk_cells(c.cells);
        EXPECT_EQ(text_of(format_trunk_party(1, 11, false, c.text, c.is_to)), c.expected) << c.why;
    }
}

TEST_F(trunk_party, identity_and_proxy_come_from_the_registration_settings)
{
    load();
    name_addr from("<sip:alice@example.org>");
    name_addr to("<sip:0301234@reg.example;user=phone>");

    // The registrar is an IPv6 address in brackets with a port, so that a split at the first colon
    // would show up as a broken identity.
    trunk_cells({{"reg_account", "4930555"}, {"reg_registrar", "[2001:db8::1]:5070"}, {"reg_display", "Office"},
                 {"outbound_proxy", "proxy.example:5060"}});
    trunk_addresses a = make_trunk_addresses(11, 1, from, to);
    // The registered account and display name go into the identity alone; the From checked below
    // still names alice.
    EXPECT_EQ(text_of(a.identity), "\"Office\" <sip:4930555@[2001:db8::1]:5070>");
    EXPECT_EQ(text_of(a.outbound_proxy), "sip:proxy.example:5060");
    EXPECT_EQ(text_of(a.request_uri), "sip:0301234@reg.example;user=phone");
    EXPECT_EQ(text_of(a.from), "<sip:alice@example.org>");

    // This value brings its own scheme, which has to be kept, whereas the bare host and port above
    // got "sip:" in front. The call also empties reg_account and reg_registrar, which the identity
    // check further down depends on.
    trunk_cells({{"outbound_proxy", "sips:proxy.example"}});
    a = make_trunk_addresses(11, 1, from, to);
    EXPECT_EQ(text_of(a.outbound_proxy), "sips:proxy.example");
    // Without a registered account: the account's own address.
    EXPECT_NE(text_of(a.identity).find("sip:alice@example.org"), std::string::npos) << text_of(a.identity);

    // Everything is emptied, and an unset proxy has to give an empty address, not a lone "sip:".
    trunk_cells({});
    EXPECT_EQ(text_of(make_trunk_addresses(11, 1, from, to).outbound_proxy), "");
}

}  // namespace trunk_party_test
