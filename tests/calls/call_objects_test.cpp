// Call objects and legs over the real tables: Call-IDs of our own, new legs,
// the way from a call to its legs and its language, and the numbering after
// the tables are emptied as a configuration load empties them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "../db/schema_test_support.h"
#include "calls/calls.h"
#include "db/call_tables.h"
#include "db/column_names.h"
#include "runtime/random.h"
#include "settings/settings.h"

namespace call_objects_test {

std::string text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

class call_objects : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
    }
    void TearDown() override
    {
        random_int_pin(-1);
        walltime_pin(0);
        set_setting_raw(setting_language_audio, "en");
        schema_test::TearDown();
    }

    // A call object whose primary leg is leg.
    static int call_with_primary(int leg)
    {
        int c = cobjs.new_row(false);
        cobjs.set(c, column::leg, str::format("%d", leg), false, false);
        return c;
    }
};

TEST_F(call_objects, call_ids_are_eight_hex_digits_at_pbx)
{
    std::regex form("^[0-9a-f]{8}@pbx$");
    std::set<std::string> seen;
    for (int i = 0; i < 10000; i++) {
        std::string id = text(make_call_id());
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // 32 random bits each: a repeat among 10 000 is all but impossible.
    EXPECT_GT(seen.size(), 9990u);
}

// With equal draws only the counter moves the eighth digit, one step a call.
TEST_F(call_objects, the_counter_moves_the_eighth_digit)
{
    random_int_pin(0x5a5a5a5a);
    std::string a = text(make_call_id());
    std::string b = text(make_call_id());
    std::string c = text(make_call_id());
    EXPECT_EQ(a.substr(0, 7), "aaaaaaa");
    EXPECT_EQ(a.substr(0, 7), b.substr(0, 7));
    EXPECT_NE(a[7], b[7]);
    EXPECT_NE(b[7], c[7]);
    auto digit = [](char h) { return h <= '9' ? h - '0' : h - 'a' + 10; };
    EXPECT_EQ((digit(a[7]) + 1) % 16, digit(b[7]));
    EXPECT_EQ((digit(b[7]) + 1) % 16, digit(c[7]));
    // The largest draw plus the counter wraps instead of overflowing.
    random_int_pin(2147483647);
    EXPECT_TRUE(std::regex_match(text(make_call_id()), std::regex("^f{7}[0-9a-f]@pbx$")));
}

TEST_F(call_objects, a_new_leg_holds_what_it_was_given)
{
    walltime_pin(1302600615005ull);
    int call = cobjs.new_row(false);
    struct leg_case {
        bool inbound;
        const char* reference;
        bool secure;
        const char* inbound_text;
        const char* sec_text;
    };
    const leg_case cases[] = {
        {true, "17", false, "true", ""},   // not secure: sec stays empty, never "false"
        {false, "", true, "false", "true"},
    };
    for (const leg_case& c : cases) {
        int leg = new_leg(c.inbound, c.reference, "abc@host", "<sip:a@d>", "<sip:b@d>", call, c.secure);
        ASSERT_GT(leg, 0);
        EXPECT_EQ(text(legs.get(leg, column::id)), c.reference);
        EXPECT_EQ(text(legs.get(leg, column::cid)), "abc@host");
        EXPECT_EQ(text(legs.get(leg, column::ref)), std::to_string(call));
        EXPECT_EQ(text(legs.get(leg, column::inbound)), c.inbound_text);
        EXPECT_EQ(text(legs.get(leg, column::sec)), c.sec_text);
        EXPECT_EQ(text(legs.get(leg, column::from)), "<sip:a@d>");
        EXPECT_EQ(text(legs.get(leg, column::to)), "<sip:b@d>");
        EXPECT_EQ(text(legs.get(leg, column::start)), "1302600615.5");
    }
    // Found by its names through the indexes.
    EXPECT_EQ(legs.find_row(column::id, "17"), 1);
    EXPECT_EQ(legs.find_row(column::cid, "abc@host"), 1);
    EXPECT_EQ(legs.count_rows(column::ref, std::to_string(call).c_str()), 2);
}

// Legs 4 (primary) and 7 of one call, leg 5 alone in another; leg 2 joins the
// first call last, so the index lists it behind the others.
TEST_F(call_objects, other_and_primary_legs)
{
    int ids[8] = {};
    for (int i = 1; i <= 7; i++)
        ids[i] = new_leg(true, str::format("%d", i), str(), str(), str(), 99, false);
    ASSERT_EQ(ids[7], 7);
    int two_legs = call_with_primary(4);
    int one_leg = call_with_primary(5);
    legs.set(4, column::ref, str::format("%d", two_legs), false, false);
    legs.set(7, column::ref, str::format("%d", two_legs), false, false);
    legs.set(5, column::ref, str::format("%d", one_leg), false, false);

    struct other_case {
        int call;
        int leg;
        int expected;
    };
    const other_case before_join[] = {
        {two_legs, 0, 7}, {two_legs, 4, 7}, {two_legs, 7, 4}, {one_leg, 0, 0}, {one_leg, 5, 0}, {12345, 0, 0},
    };
    for (const other_case& c : before_join)
        EXPECT_EQ(call_other_leg(c.call, c.leg), c.expected) << c.call << " " << c.leg;

    legs.set(2, column::ref, str::format("%d", two_legs), false, false);
    EXPECT_EQ(call_other_leg(two_legs, 0), 2);
    EXPECT_EQ(call_other_leg(two_legs, 2), 4);

    EXPECT_EQ(call_primary_leg(two_legs), 4);
    EXPECT_EQ(call_primary_leg(one_leg), 5);
    EXPECT_EQ(call_primary_leg(0), 0);
    cobjs.delete_row(one_leg);
    EXPECT_EQ(call_primary_leg(one_leg), 0);
}

TEST_F(call_objects, language_falls_back_from_call_to_domain_to_setting)
{
    int domain = domains.new_row(false);
    struct language_case {
        const char* lang;
        const char* domain_lang;
        const char* setting;
        bool call_zero;
        const char* expected;
    };
    const language_case cases[] = {
        {"de", "fr", "es", false, "de"}, {"", "fr", "es", false, "fr"}, {"", "", "es", false, "es"},
        {"", "", "", false, "en"},       {"de", "fr", "es", true, "es"}, {"de", "fr", "", true, "en"},
    };
    for (const language_case& c : cases) {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::lang, c.lang, false, false);
        cobjs.set(call, column::domain, str::format("%d", domain), false, false);
        domains.set(domain, column::lang_audio, c.domain_lang, false, false);
        set_setting_raw(setting_language_audio, c.setting);
        EXPECT_EQ(text(call_language(c.call_zero ? 0 : call)), c.expected)
            << c.lang << "/" << c.domain_lang << "/" << c.setting << "/" << c.call_zero;
    }
}

// The configuration load empties both tables; rows made after it count from 1.
TEST_F(call_objects, rows_count_from_one_after_the_tables_are_emptied)
{
    for (int i = 0; i < 3; i++)
        new_leg(true, str::format("%d", i), str(), str(), str(), call_with_primary(i + 1), false);
    ASSERT_EQ(leg_count(), 3);
    clear_call_tables();
    EXPECT_EQ(leg_count(), 0);
    EXPECT_EQ(cobj_count(), 0);
    EXPECT_EQ(call_with_primary(1), 1);
    EXPECT_EQ(new_leg(true, "1", str(), str(), str(), 1, false), 1);
}

}  // namespace call_objects_test
