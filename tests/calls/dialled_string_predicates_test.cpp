// The predicates on dialled texts, state words and recording settings, as
// one table per question over one domain's codes.
#include <gtest/gtest.h>

#include "call_ending_fixture.h"
#include "calls/dialled_strings.h"
#include "db/column_names.h"

namespace dialled_string_predicates_test {

// Runs the predicates on dialled texts, state words and recording settings against a domain row
// that SetUp() fills with known codes. Most tests walk a table of cases and then change a column
// of that row to reach a case the table cannot hold. For the recording test, account_of() builds a
// user together with its detail row, so that the account's own setting can be weighed against the
// domain's. The codes are chosen to overlap little, so that a match points to one column.
class dialled_string_predicates : public call_ending_test {
protected:
    int domain = 0;

    void SetUp() override
    {
        // Comes first, so that the domain row is added to what the base fixture has prepared.
        call_ending_test::SetUp();
        domain = domains.new_row(false);
        // The irregular blanks are on purpose: 112 must still count as place 0 and 911 as place 1,
        // while a split at every single blank would put 911 at place 3.
        domains.set(domain, column::e911, " 112  911", false, false);
        domains.set(domain, column::code_park, "*85", false, false);
        domains.set(domain, column::code_c2, "#7", false, false);
        domains.set(domain, column::code_pickup, "#8", false, false);
        domains.set(domain, column::code_govm, "8000", false, false);
        domains.set(domain, column::code_wakeup, "8001", false, false);
        domains.set(domain, column::code_credit, "8002", false, false);
        domains.set(domain, column::code_intercom, "90", false, false);
        domains.set(domain, column::code_callcell, "77", false, false);
    }

    // A users row of the type with its detail row whose column holds value.
    int account_of(const char* type, table& details, const char* column, const char* value)
    {
        // The detail row is made first because the user's id column has to hold its number; type
        // and id together lead from the account to its detail row.
        int detail = details.new_row(false);
        details.set(detail, column, value, false, false);
        int account = users.new_row(false);
        users.set(account, column::type, type, false, false);
        users.set(account, column::id, decimal(detail), false, false);
        return account;
    }
};

TEST_F(dialled_string_predicates, emergency_numbers_are_whole_fields_of_the_list)
{
    struct emergency_case {
        const char* number;
        bool domain_listed;   // is_domain_emergency_number
        bool emergency;       // is_emergency_number
    } cases[] = {
        {"112", true, true},   {"911", true, true},    // both fields, after leading and doubled blanks
        {"11", false, false},  {"1122", false, false}, // a part of an entry, or more, is none
        {"", false, false},    {"91", false, false},   {"9111", false, false},
    };
    // Both questions are asked for each number, since they give the same answers as long as the
    // list holds 911 and part only below.
    for (const emergency_case& c : cases) {
        EXPECT_EQ(is_domain_emergency_number(domain, c.number), c.domain_listed) << c.number;
        EXPECT_EQ(is_emergency_number(domain, c.number), c.emergency) << c.number;
    }
    // Without a list, 911 alone is an emergency number.
    domains.set(domain, column::e911, str(), false, false);
    EXPECT_FALSE(is_domain_emergency_number(domain, "911"));
    EXPECT_TRUE(is_emergency_number(domain, "911"));
    EXPECT_FALSE(is_emergency_number(domain, "112"));
    // Row 0 stands for no domain, and an empty number must not match the empty list.
    EXPECT_FALSE(is_emergency_number(0, ""));
}

TEST_F(dialled_string_predicates, service_codes_in_their_order)
{
    // The index starts at -7, which is no place in a list, so a case can tell "not written" from
    // place 0. Only the emergency numbers write it.
    struct service_case {
        const char* dialled;
        bool service;
        int index;   // -7: left as it was
    } cases[] = {
        {"*", true, -7},         {"*99", true, -7},       // any star, whatever the domain defines
        {"8000", true, -7},      {"8001", true, -7},     {"8002", true, -7},   // whole codes
        {"80001", false, -7},    {"800", false, -7},
        {"90", true, -7},        {"9012", true, -7},     {"7755", true, -7},   // prefixes
        {"112", true, 0},        {"911", true, 1},                           // with their place
        {"", false, -7},         {"#8", false, -7},      {"41", false, -7},
    };
    for (const service_case& c : cases) {
        // Set anew for each case, or the place written for 112 would still be there in the next
        // one.
        int index = -7;
        EXPECT_EQ(is_domain_service_code(domain, c.dialled, index), c.service) << c.dialled;
        EXPECT_EQ(index, c.index) << c.dialled;
    }
    // 911 itself is no service code unless the domain lists it.
    domains.set(domain, column::e911, "112", false, false);
    int index = -7;
    EXPECT_FALSE(is_domain_service_code(domain, "911", index));
    EXPECT_EQ(index, -7);
}

TEST_F(dialled_string_predicates, star_code_prefixes_are_the_forty_one_codes)
{
    // A text must contain a code in full from its start: "*8512" begins with "*85", while "*8" is
    // only a part of it.
    struct star_case {
        const char* dialled;
        bool star;
    } cases[] = {
        {"*85", true},  {"*8512", true},   // a listed code, and followed by digits
        {"#7", true},   {"#71", true},     // the last of the list
        {"#8", false},  {"#81", false},    // pickup is not in the list
        {"*8", false},  {"", false},   {"8000", true}, {"90", true}, {"77x", true},
    };
    for (const star_case& c : cases)
        EXPECT_EQ(has_star_code_prefix(domain, c.dialled), c.star) << c.dialled;
    // Pickup counts when it begins with a listed code.
    domains.set(domain, column::code_pickup, "*851", false, false);
    // Matches through the park code "*85", which "*851" begins with.
    EXPECT_TRUE(has_star_code_prefix(domain, "*851"));
    // Empty columns never match.
    int bare = domains.new_row(false);
    // Every text begins with an empty one, so an empty column has to be skipped or it would match
    // whatever is dialled.
    EXPECT_FALSE(has_star_code_prefix(bare, "*85"));
    EXPECT_FALSE(has_star_code_prefix(bare, ""));
}

TEST_F(dialled_string_predicates, connected_states)
{
    for (const char* state : {"connected", "holding", "onhold"})
        EXPECT_TRUE(is_connected_state(state)) << state;
    // The comparison is exact: a capital letter or a trailing blank makes another word.
    for (const char* state : {"", "alerting", "ringback", "terminated", "Connected", "onhold "})
        EXPECT_FALSE(is_connected_state(state)) << state;
}

TEST_F(dialled_string_predicates, recording_the_account_decides_then_the_domain)
{
    domains.set(domain, column::rec_external, "true", false, false);
    domains.set(domain, column::rec_hunt, "true", false, false);
    int off = account_of("extensions", extensions, "rec_external", "false");
    int on = account_of("extensions", extensions, "rec_external", "true");
    int empty = account_of("extensions", extensions, "rec_external", "");
    int other = account_of("extensions", extensions, "rec_external", "yes");
    int hunt_off = account_of("hunts", hunts, "rec", "false");
    int hunt_empty = account_of("hunts", hunts, "rec", "");
    int attendant = users.new_row(false);
    users.set(attendant, column::type, "attendants", false, false);
    // The two results tell who decides: false and false or true and true mean the account, true
    // and false mean the domain.
    struct recording_case {
        const char* why;
        int account;
        const char* account_column;
        const char* domain_column;
        bool with_domain_true;
        bool with_domain_false;
    } cases[] = {
        {"the extension's false beats the domain's true", off, "rec_external", "rec_external", false, false},
        {"the extension's true beats the domain's false", on, "rec_external", "rec_external", true, true},
        {"an empty extension column takes the domain's", empty, "rec_external", "rec_external", true, false},
        {"so does any other word", other, "rec_external", "rec_external", true, false},
        {"a hunt group's own column", hunt_off, "rec", "rec_hunt", false, false},
        {"a hunt group without its own", hunt_empty, "rec", "rec_hunt", true, false},
        {"an auto attendant takes the domain's", attendant, "rec_external", "rec_external", true, false},
        {"no account takes the domain's", 0, "rec_external", "rec_external", true, false},
    };
    for (const recording_case& c : cases) {
        // Written for both rounds of each case, so nothing is left over from the case before.
        domains.set(domain, c.domain_column, "true", false, false);
        EXPECT_EQ(recording_enabled(c.account, c.account_column, domain, c.domain_column), c.with_domain_true) << c.why;
        domains.set(domain, c.domain_column, "false", false, false);
        EXPECT_EQ(recording_enabled(c.account, c.account_column, domain, c.domain_column), c.with_domain_false)
            << c.why;
    }
    // Only "true" in the domain's column records.
    domains.set(domain, column::rec_internal, "TRUE", false, false);
    // Account 0 has no column of its own, so the answer rests on the domain's "TRUE" alone, and
    // case counts.
    EXPECT_FALSE(recording_enabled(0, column::rec_internal, domain, column::rec_internal));
}

}  // namespace dialled_string_predicates_test
