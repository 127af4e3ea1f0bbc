// Dial by name's index of key strings against a plain walk of the domain's
// extensions (the oracle: every `users` row of the domain and type, its
// names turned into keypad digits), and the index following the account
// tables as they change: names written, accounts moved, retyped or deleted,
// the attendant's excluded names. The fixture's extensions: 11 Alice and 13
// Bob in example.org (domain 1), 14 Carol in other.net (domain 2).
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "ivr/name_key_index.h"
#include "ivr_fixture.h"

namespace name_key_index_test {

// Account id and the key string that matched. Pairs compare by id first, so sorting puts the
// accounts in id order.
typedef std::vector<std::pair<int, std::string>> matches;

// The domain's extensions whose first-name key string begins with keys, else
// whose display-name key string does, by account id.
matches walked(int domain, const std::string& keys)
{
    // With empty keys each account matches by its first name, even an empty one, because comparing
    // zero characters succeeds.
    matches out;
    for (int account : users.select_rows_2(column::domain, str(domain, 0), column::type, "extensions", 0x7fffffff, 0,
                                           false)) {
        // The users row's id column is the row in extensions, not the account id: account 13 has
        // its names in row 2.
        int row = users.get(account, column::id).to_int();
        for (const str& column : {column::first_name, column::display_name}) {
            str digits = name_to_keypad_digits(extensions.get(row, column));
            // An empty key string takes the literal, so data() is read only when there are digits.
            std::string text(digits.empty() ? "" : digits.data(), (size_t)digits.length());
            // compare stops at the end of text, so a key string shorter than keys is no match: "2"
            // does not begin with "22".
            if (text.compare(0, keys.size(), keys) == 0) {
                out.push_back({account, text});
                // One entry per account: once the first name matches, the display name is not
                // looked at.
                break;
            }
        }
    }
    // indexed() does not sort its result, so comparing the two also requires the index to give its
    // matches by ascending account id.
    std::sort(out.begin(), out.end());
    return out;
}

matches indexed(int domain, const std::string& keys, int attendant_row = 0)
{
    std::vector<name_key_match> found;
    // Row 0 stands for no attendant and asks the index directly. Any other row goes through the
    // attendant's search, which applies its excluded names.
    if (attendant_row)
        find_name_matches(attendant_row, domain, found, str(keys.c_str()));
    else
        find_name_key_matches(str(domain, 0), str(keys.c_str()), found);
    matches out;
    for (const auto& m : found)
        out.push_back({m.account_id, *m.keys});
    return out;
}

class name_key_index : public ivr_test {};

TEST_F(name_key_index, random_names_give_what_the_walk_gives)
{
    // The fixed seed gives the same names and keys on each run, so a failure can be repeated.
    std::mt19937 random(171);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
    auto name = [&]() {
        std::string s;
        int n = (int)(random() % 6);   // empty names too
        // sizeof counts the closing NUL of letters, which the - 1 keeps out of the names.
        for (int i = 0; i < n; i++)
            s += letters[random() % (sizeof letters - 1)];
        return s;
    };
    for (int i = 0; i < 400; i++) {
        int account = 100 + i;
        // Differs from the account id, so taking one for the other would fetch the wrong names.
        int row = 10 + i;
        // Accounts 100, 117, 134 and so on are not extensions. They get names too, so only their
        // type keeps them out of the results.
        const char* type = i % 17 == 0 ? "hunts" : "extensions";
        add_account(account, 1 + (int)(random() % 3), ("n" + std::to_string(i)).c_str(), type, row);
        set_row(extensions, row, {{"first_name", name()}, {"display_name", name()}});
    }
    for (int domain = 1; domain <= 3; domain++) {
        // Fixed keys cover the empty string, which matches each extension of the domain, and "2x",
        // which holds a character that is no digit.
        for (const std::string& keys : {"", "2", "22", "26", "5", "9", "1", "0", "7", "34", "222", "2x"})
            EXPECT_EQ(indexed(domain, keys), walked(domain, keys)) << "domain " << domain << " keys " << keys;
        for (int i = 0; i < 60; i++) {
            std::string keys;
            int n = 1 + (int)(random() % 3);
            for (int k = 0; k < n; k++)
                keys += (char)('0' + random() % 10);
            EXPECT_EQ(indexed(domain, keys), walked(domain, keys)) << "domain " << domain << " keys " << keys;
        }
    }
}

// The change is a plain function pointer, so its lambda can capture nothing and works on the
// global tables.
struct change_case {
    const char* why;
    void (*change)();
    int domain;
    const char* keys;
    matches expected;
};

// The rows build on each other, so their order matters: account 13, renamed to Dora, is still 3672
// when it moves to domain 2. A row with an empty change checks a second effect of the one before.
// Alibi would give 25424 against Alice's 25423, so the last digit shows which name was reported.
const std::vector<change_case> changes = {
    {"before any change", [] {}, 1, "2", {{11, "25423"}, {13, "262"}}},
    {"a first name written", [] { extensions.set(2, column::first_name, "Dora", true, false); }, 1, "3",
     {{13, "3672"}}},
    {"the old name no longer matches", [] {}, 1, "26", {}},
    {"a display name matches when the first name does not",
     [] { extensions.set(1, column::display_name, "Zed", true, false); }, 1, "93", {{11, "933"}}},
    {"the first name's string when both match",
     [] { extensions.set(1, column::display_name, "Alibi", true, false); }, 1, "254", {{11, "25423"}}},
    {"an account moved to the other domain", [] { users.set(13, column::domain, "2", true, false); }, 2, "3",
     {{13, "3672"}}},
    {"and gone from its old domain", [] {}, 1, "3", {}},
    {"an account retyped", [] { users.set(11, column::type, "hunts", true, false); }, 1, "2", {}},
    {"an account deleted", [] { users.delete_row(14); }, 2, "2", {}},
    {"a new account",
     [] {
         // The account's columns arrive one at a time and its name last, so the index has to pick
         // it up from separate writes.
         users.set(20, column::domain, "2", true, false);
         users.set(20, column::type, "extensions", true, false);
         users.set(20, column::id, "9", true, false);
         extensions.set(9, column::first_name, "Carla", true, false);
     },
     2, "22", {{20, "22752"}}},
};

TEST_F(name_key_index, follows_the_account_tables_as_they_change)
{
    // All rows run in one test, because a fresh fixture for each would undo the earlier changes.
    for (const change_case& c : changes) {
        c.change();
        EXPECT_EQ(indexed(c.domain, c.keys), c.expected) << c.why;
    }
}

TEST_F(name_key_index, the_attendants_excluded_names_are_left_out)
{
    // With nothing excluded, the attendant's search gives both fixture extensions of domain 1.
    EXPECT_EQ(indexed(1, "2", 4), (matches{{11, "25423"}, {13, "262"}}));
    attendants.set(4, column::excluded, "123", true, false);
    EXPECT_EQ(indexed(1, "2", 4), (matches{{13, "262"}}));
    // The column holds several entries parted by blanks: 123 leaves out account 11, and 200
    // account 13.
    attendants.set(4, column::excluded, "200 123", true, false);
    EXPECT_EQ(indexed(1, "2", 4), matches{});
}

}  // namespace name_key_index_test
