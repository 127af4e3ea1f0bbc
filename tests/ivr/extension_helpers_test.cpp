// The questions about extensions, legs and numbers, each edge case a row:
// mailbox and ring times, do-not-disturb with the caller's permission,
// provisional codes of trunk and extension legs, mailbox prefixes, cell
// phones, address-book types, anonymous numbers and keypad digits.
#include <functional>

#include "ivr/extension_helpers.h"
#include "db/column_names.h"
#include "ivr_fixture.h"

namespace extension_helpers_test {

struct helper_case {
    const char* what;
    std::function<void()> arrange;   // on top of the fixture
    std::function<int()> ask;
    int expected;
};

class extension_helpers : public ivr_test {};

TEST_F(extension_helpers, edge_cases_give_their_answers)
{
    auto ext = [](int row, const char* column, const char* value) { extensions.set(row, column, value, false, false); };
    auto dom = [](int row, const char* column, const char* value) { domains.set(row, column, value, false, false); };
    const helper_case cases[] = {
        {"cfn_timeout abc, domain empty", [&] { ext(1, column::cfn_timeout, "abc"); },
         [] { return get_extension_cfn_timeout(11); }, 20},
        {"cfn_timeout 0", [&] { ext(1, column::cfn_timeout, "0"); }, [] { return get_extension_cfn_timeout(11); }, 0},
        {"cfn_timeout -5", [&] { ext(1, column::cfn_timeout, "-5"); }, [] { return get_extension_cfn_timeout(11); }, -5},
        {"cfn_timeout from the domain", [&] { dom(1, "cfn_timeout", " 35 "); },
         [] { return get_extension_cfn_timeout(11); }, 35},
        {"mb_timeout without a mailbox", [&] { ext(1, column::mb_enable, "false"); ext(1, column::mb_timeout, "7"); },
         [] { return get_extension_mb_timeout(11); }, 100000},
        {"mb_timeout own", [&] { ext(1, column::mb_timeout, "7"); }, [] { return get_extension_mb_timeout(11); }, 7},
        {"mb_timeout domain", [&] { dom(1, "mb_timeout", "9"); }, [] { return get_extension_mb_timeout(11); }, 9},
        {"mailbox when mb_enable empty", [] {}, [] { return (int)extension_has_mailbox(11); }, 1},
        {"mailbox when mb_enable FALSE", [&] { ext(1, column::mb_enable, "FALSE"); },
         [] { return (int)extension_has_mailbox(11); }, 1},
        {"dnd True", [&] { ext(1, column::dnd, "True"); }, [] { return (int)extension_is_dnd(11, 0); }, 0},
        {"dnd true, no caller", [&] { ext(1, column::dnd, "true"); }, [] { return (int)extension_is_dnd(11, 0); }, 1},
        {"dnd true, caller disturbs all", [&] { ext(1, column::dnd, "true"); ext(2, column::disturb, "*"); },
         [] { return (int)extension_is_dnd(11, 13); }, 0},
        {"dnd true, caller's list misses", [&] { ext(1, column::dnd, "true"); ext(2, column::disturb, "124 9*"); },
         [] { return (int)extension_is_dnd(11, 13); }, 1},
        {"dnd true, caller's range admits", [&] { ext(1, column::dnd, "true"); ext(2, column::disturb, "100-199"); },
         [] { return (int)extension_is_dnd(11, 13); }, 0},
        {"trunk leg, ring180 TRUE",
         [] { trunks.set(1, column::ring180, "TRUE", false, false); legs.set(1, column::trunk, "1", false, false); },
         [] { return leg_ringing_code(1); }, 180},
        {"trunk leg, ring180 empty", [] { legs.set(1, column::trunk, "1", false, false); },
         [] { return leg_ringing_code(1); }, 183},
        {"extension leg, setting True",
         [] { set_setting_raw(setting_ring180, str("True")); legs.set(1, column::ext, "11", false, false); },
         [] { return leg_ringing_code(1); }, 180},
        {"extension leg, setting false", [] { legs.set(1, column::ext, "11", false, false); },
         [] { return leg_ringing_code(1); }, 183},
        {"other leg, setting true", [] { set_setting_raw(setting_ring180, str("true")); legs.set(1, column::from, "x", false, false); },
         [] { return leg_ringing_code(1); }, 183},
        {"unknown leg", [] {}, [] { return leg_ringing_code(99); }, 183},
        {"mailbox prefix 8123", [&] { dom(1, "mb_prefix", "8"); }, [] { return find_mailbox_by_prefix(1, "8123"); }, 11},
        {"mailbox prefix, external voicemail", [&] { dom(1, "mb_prefix", "8"); dom(1, "voicemail", "sip:vm"); },
         [] { return find_mailbox_by_prefix(1, "8123"); }, 0},
        {"mailbox prefix, hunt group", [&] { dom(1, "mb_prefix", "8"); },
         [] { return find_mailbox_by_prefix(1, "8500"); }, 0},
        {"mailbox prefix, no mailbox", [&] { dom(1, "mb_prefix", "8"); ext(1, column::mb_enable, "false"); },
         [] { return find_mailbox_by_prefix(1, "8123"); }, 0},
        {"mailbox prefix, other prefix", [&] { dom(1, "mb_prefix", "8"); },
         [] { return find_mailbox_by_prefix(1, "9123"); }, 0},
        {"cell, seven digits off",
         [] { cells.set(1, column::number, "5551234", false, false); cells.set(1, column::user, "11", false, false); },
         [] { return find_user_by_cell(1, "2125551234"); }, 0},
        {"cell, seven digits on",
         [&] { cells.set(1, column::number, "5551234", false, false); cells.set(1, column::user, "11", false, false);
               dom(1, "seven_digits", "true"); },
         [] { return find_user_by_cell(1, "2125551234"); }, 11},
        {"cell of another domain skipped",
         [] { cells.set(1, column::number, "5551234", false, false); cells.set(1, column::user, "14", false, false);
              cells.set(2, column::number, "5551234", false, false); cells.set(2, column::user, "13", false, false); },
         [] { return find_user_by_cell(1, "5551234"); }, 13},
        {"admin extension leg",
         [&] { ext(1, column::admin, "true"); legs.set(1, column::ext, "11", false, false); },
         [] { return (int)leg_is_admin_extension(1); }, 1},
        // An extension known only from the caller number has none of its rights.
        {"admin extension from caller id alone",
         [&] { ext(1, column::admin, "true"); legs.set(1, column::ext, "11", false, false);
               legs.set(1, col_ext_cid, "true", false, false); },
         [] { return (int)leg_is_admin_extension(1); }, 0},
        {"canon empty", [] {}, [] { return (int)domain_canon_on(1); }, 1},
        {"canon false", [&] { dom(1, "canon", "false"); }, [] { return (int)domain_canon_on(1); }, 0},
        {"anonymous", [] {}, [] { return (int)is_anonymous_number("sip:anonymous@x"); }, 1},
        {"Anonymous", [] {}, [] { return (int)is_anonymous_number("Anonymous"); }, 1},
        {"ANONYMOUS", [] {}, [] { return (int)is_anonymous_number("ANONYMOUS"); }, 0},
        {"empty number", [] {}, [] { return (int)is_anonymous_number(""); }, 0},
    };
    for (const helper_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (table* t : {&extensions, &legs, &trunks, &cells})
            t->clear();
        for (const char* column : {"cfn_timeout", "mb_timeout", "mb_prefix", "voicemail", "seven_digits", "canon"})
            domains.set(1, column, str(), false, false);
        set_setting_raw(setting_ring180, str("false"));
        ASSERT_EQ(legs.new_row(false), 1);   // legs ignores writes to a missing row
        c.arrange();
        EXPECT_EQ(c.ask(), c.expected) << c.what;
    }
}

TEST_F(extension_helpers, external_voicemail_is_logged_where_the_prefix_is_ignored)
{
    domains.set(1, column::mb_prefix, "8", false, false);
    domains.set(1, column::voicemail, "sip:vm@example.org", false, false);
    EXPECT_EQ(find_mailbox_by_prefix(1, "8123"), 0);
    EXPECT_EQ(count_lines("Mailbox prefix ignored because external voicemail in use"), 1);
    domains.set(1, column::voicemail, "", false, false);
    EXPECT_EQ(find_mailbox_by_prefix(1, "8123"), 11);
    EXPECT_EQ(count_lines("Mailbox prefix ignored because external voicemail in use"), 1);
}

TEST_F(extension_helpers, address_book_prefers_the_account_entry)
{
    adrbook.set(1, column::number, "5550100", false, false);
    adrbook.set(1, column::domain, "1", false, false);
    adrbook.set(1, column::type, "white", false, false);
    EXPECT_EQ(text_of(lookup_adrbook_type(11, "5550100", 0)), "white");
    EXPECT_EQ(text_of(lookup_adrbook_type(0, "5550100", 1)), "white");
    EXPECT_EQ(text_of(lookup_adrbook_type(0, "5550100", 2)), "");
    adrbook.set(2, column::number, "5550100", false, false);
    adrbook.set(2, column::user, "11", false, false);
    adrbook.set(2, column::type, "black", false, false);
    EXPECT_EQ(text_of(lookup_adrbook_type(11, "5550100", 0)), "black");
    EXPECT_EQ(text_of(lookup_adrbook_type(13, "5550100", 0)), "white");
}

TEST_F(extension_helpers, availability_needs_a_registration_and_no_dnd)
{
    EXPECT_FALSE(extension_is_available(11));   // not registered
    registrations.set(1, column::tuser, "11", false, false);
    registrations.set(1, column::date, text_of(u64_to_hex((uint64_t)(rtimestamp::now().ns + 3600000000000ll))).c_str(),
                      false, false);
    EXPECT_TRUE(extension_is_available(11));
    extensions.set(1, column::dnd, "true", false, false);
    EXPECT_FALSE(extension_is_available(11));
}

TEST_F(extension_helpers, names_become_keypad_digits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Joe Smith", "563176484"},
        {"O'Neil", "616345"},
        {"abcdefghijklmnopqrstuvwxyz", "22233344455566677778889999"},
        {"0123456789", "0123456789"},
        {"\xc3\xa9-x", "1119"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(name_to_keypad_digits(c.first)), c.second) << c.first;
}

}  // namespace extension_helpers_test
