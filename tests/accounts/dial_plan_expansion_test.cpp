// The simple forms of dial-plan patterns and replacements and the regular
// expressions and replacements they stand for.
#include <gtest/gtest.h>

#include <string>

#include "../common/text.h"
#include "accounts/dial_plans.h"

namespace dial_plan_expansion_test {

// Feeds tables of written forms to expand_dial_plan_pattern and expand_dial_plan_replacement and
// compares the text that comes back. Both work on the text alone, so no fixture and no loaded
// tables are needed. The two results belong together: a pattern's first group catches the part of
// the number that \1 in a replacement puts back.
struct expansion_case {
    const char* written;
    const char* expanded;
    const char* why;
};

TEST(dial_plan_expansion, patterns)
{
    // A single x becomes [0-9] and a run of them gets a count, so 1xx turns into 1[0-9]{2}. A
    // prefix before * stays outside the group: 9* on 9123 leaves 123 in it.
    const expansion_case cases[] = {
        {"*", "^(\\+?[0-9]*)@.*", "any number, its + kept in the group"},
        {"+49*", "^\\+49([0-9]*)@.*", "global prefix: the rest is the group"},
        {"+*", "^\\+([0-9]*)@.*", "a + with no digits is still a global prefix"},
        {"+49", "^(\\+49)@.*", "an exact global number"},
        {"9*", "^9([0-9]*)@.*", "a dialled prefix is cut"},
        {"", "^()@.*", "the empty pattern matches an empty user only"},
        {"110", "^(110)@.*", "an exact number"},
        {"1xx|2xx", "^(1[0-9]{2}|2[0-9]{2})@.*", "place holders and alternatives"},
        {"1x|[2-3]xx", "^(1[0-9]|[2-3][0-9]{2})@.*", "a bracket expression is copied"},
        {"||1X||xX2|", "^(1[0-9]|[0-9]{2}2)@.*", "runs of | count once; X in either case"},
        {"1[23", "^(1)@.*", "a bracket without its end drops the rest"},
        {"011x*", "011x*", "a * inside the alternatives form: a regular expression"},
        {"^(00[1-9][0-9]*)@.*", "^(00[1-9][0-9]*)@.*", "a regular expression as written"},
        {"|||", "|||", "no alternative at all"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row with
    // its reason.
    for (const expansion_case& c : cases)
        EXPECT_EQ(text_of(expand_dial_plan_pattern(c.written)), c.expanded) << c.written << ": " << c.why;
}

TEST(dial_plan_expansion, replacements)
{
    // For a call whose group is 123, 0* gives the user 0123. \r is the place of the trunk's host,
    // and a + is written as \+ in the expanded text.
    const expansion_case cases[] = {
        {"", "sip:\\1@\\r;user=phone", "the group at the trunk's registrar"},
        {"*", "sip:\\1@\\r;user=phone", "a lone * is the group"},
        {"0*", "sip:0\\1@\\r;user=phone", "a prefix before the group"},
        {"+49", "sip:\\+49@\\r;user=phone", "a fixed global number"},
        {"+49*", "sip:\\+49\\1@\\r;user=phone", "a global prefix before the group"},
        {"+*", "sip:\\+\\1@\\r;user=phone", "a + before the group"},
        {"110", "sip:110@\\r;user=phone", "a fixed number"},
        {"sip:\\1@\\r", "sip:\\1@\\r", "a full replacement as written"},
        {"1x", "1x", "other text as written"},
    };
    for (const expansion_case& c : cases)
        EXPECT_EQ(text_of(expand_dial_plan_replacement(c.written)), c.expanded) << c.written << ": " << c.why;
}

}  // namespace dial_plan_expansion_test
