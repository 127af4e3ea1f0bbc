// The per-domain alias index: names in unsigned byte order with a prefix
// first, rebuilt at the configuration load, and the counts and the MAC list
// of the web pages over it.
#include <gtest/gtest.h>

#include "accounts/alias_index.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"

namespace alias_index_test {

using alias_index = accounts_test;

// Joins the names of one domain's index entry, so a test can compare order and content as one line
// of text. The index holds user_alias row ids sorted by name, one per name, and the tests follow
// it from the rebuild in load() through a single-domain update to the counts and the MAC list.
// Cells written after load() need update_domain_alias_index before this list shows them.
std::string index_names(int domain_id)
{
    std::string out;
    for (int row : domain_alias_index[domain_id])
        out += (out.empty() ? "" : " ") + text_of(user_alias.get(row, column::name));
    return out;
}

TEST_F(alias_index, names_in_byte_order_with_prefix_first)
{
    load();
    // Byte order, not numeric order: '+' comes before the digits and digits before letters, and
    // 400 stands between its prefix 40 and 41.
    EXPECT_EQ(index_names(1), "+4930567890 12345 40 400 41 alice bob carol sales");
    EXPECT_EQ(index_names(4), "40 alice");
    EXPECT_EQ(index_names(3), "carol");
    EXPECT_EQ(domain_alias_index.size(), 4u) << "one entry per domain";
}

TEST_F(alias_index, same_name_twice_keeps_the_later_row)
{
    write_alias(14, 7, 1, "alice", "alice");
    load();
    EXPECT_EQ(index_names(1), "+4930567890 12345 40 400 41 alice bob carol sales");
    ASSERT_EQ(domain_alias_index[1].size(), 9u);
    // The names read the same with either row, so only the row id shows that 14 replaced 1.
    // Position 5, counted from 0, is "alice".
    EXPECT_EQ(domain_alias_index[1][5], 14);
}

TEST_F(alias_index, rebuild_replaces_every_entry_and_resolves_the_keys_accounts)
{
    // Stale entries put in before the load: no domain 77 exists, and row 3 is a name of other.net.
    domain_alias_index[77] = {1, 2};
    domain_alias_index[1] = {3};
    // Keys of example.org naming alice, nobody and nothing; one of
    // two.names naming its own alice.
    write_row("button_lists", 1, {{"domain", "1"}, {"name", "keys"}});
    write_row("button_lists", 2, {{"domain", "4"}, {"name", "other"}});
    // The user cell starts at 9, an account none of these keys means, so a resolved key (1), an
    // unknown name (0) and an untouched cell (9) can be told apart.
    write_row("buttons", 1, {{"profile", "1"}, {"number", "1"}, {"parameter", "alice"}, {"user", "9"}});
    write_row("buttons", 2, {{"profile", "1"}, {"number", "2"}, {"parameter", "nobody"}, {"user", "9"}});
    write_row("buttons", 3, {{"profile", "1"}, {"number", "3"}, {"parameter", ""}, {"user", "9"}});
    write_row("buttons", 4, {{"profile", "2"}, {"number", "1"}, {"parameter", "alice"}});
    load();
    EXPECT_EQ(domain_alias_index.count(77), 0u) << "the entry of a domain that is gone";
    EXPECT_EQ(domain_alias_index[1].size(), 9u);
    EXPECT_EQ(text_of(buttons.get(1, column::user)), "1");
    EXPECT_EQ(text_of(buttons.get(2, column::user)), "0") << "a name of no account";
    EXPECT_EQ(text_of(buttons.get(3, column::user)), "9") << "a key without parameter stays";
    EXPECT_EQ(text_of(buttons.get(4, column::user)), "6") << "the name in the profile's own domain";
}

TEST_F(alias_index, update_follows_a_new_alias)
{
    load();
    int row = user_alias.new_row(false);
    user_alias.set(row, column::user, "6", false, false);
    user_alias.set(row, column::domain, "4", false, false);
    user_alias.set(row, column::name, "4", false, false);
    EXPECT_EQ(index_names(4), "40 alice");
    update_domain_alias_index(4);
    // "4" is a prefix of "40" and so goes before it.
    EXPECT_EQ(index_names(4), "4 40 alice");
    update_domain_alias_index(7);
    EXPECT_TRUE(domain_alias_index[7].empty()) << "a domain without names gets an empty entry";
}

TEST_F(alias_index, count_domain_accounts_table)
{
    load();
    struct case_t {
        int domain;
        const char* filter;
        int count;
    };
    // Names are counted, not accounts: example.org has 7 accounts but 9 names. Its registered
    // extensions are accounts 1 and 5 with two names each, hence 4; carol, though disabled, and
    // bob, who has only a dialog subscription, make the 2 unregistered.
    const case_t cases[] = {
        {4, "all", 2},          {4, "", 2},            {1, "all", 9},
        {1, "r_extensions", 4}, {1, "u_extensions", 2}, {1, "a_extensions", 6},
        {1, "extensions", 6},   {1, "attendants", 2},  {1, "hunts", 1},
        {1, "acds", 0},         {99, "all", 0},        {3, "u_extensions", 1},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(count_domain_accounts(c.domain, c.filter), c.count) << c.domain << " " << c.filter;
}

TEST_F(alias_index, count_domain_registrations_counts_live_bindings)
{
    load();
    // Rows 1 and 4 count; row 2 has expired and row 3 is a dialog subscription.
    EXPECT_EQ(count_domain_registrations(1), 2);
    EXPECT_EQ(count_domain_registrations(4), 0);
}

TEST_F(alias_index, mac_list_escapes_name_and_mac)
{
    load();
    str out;
    emit_mac_list(out, 1);
    const std::string alice = "<tr><td>alice</td><td>&lt;b&gt;&amp;</td></tr>";
    const std::string bob = "<tr><td>bob</td><td>0004f2aabbcc</td></tr>";
    // The users of a domain come in the order of its index.
    EXPECT_TRUE(text_of(out) == alice + bob || text_of(out) == bob + alice) << text_of(out);
    // The one account of two.names has an extension row without a MAC, so nothing is written.
    str none;
    emit_mac_list(none, 4);
    EXPECT_EQ(text_of(none), "");
}

}  // namespace alias_index_test
