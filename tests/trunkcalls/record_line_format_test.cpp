// The administrator's layout of the TCP record line, expanded over one
// gathered record: widths, letters and long names, the date and time items,
// what prints nothing, and line ends inside values.
#include <gtest/gtest.h>

#include "cdr_fixture.h"
#include "db/column_names.h"
#include "trunkcalls/cdr_delivery.h"

namespace record_line_format_test {

class record_line_format : public cdr_test {
protected:
    cdr_record record;
    int alice = 0;

    void SetUp() override
    {
        cdr_test::SetUp();
        alice = make_account(domain, "alice");   // five characters
        int call = make_call("prim-1", "\"Bob\" <sip:bob@Example.com>", "<sip:4930123@carrier.example>");
        cobjs.set(call, column::lang, "de", false, false);
        cobjs.set(call, column::iu, decimal(ext_202), false, false);
        cobjs.set(call, column::cmc, "77", false, false);
        cobjs.set(call, column::ss, walltime(start_ms + 9250).to_text(), false, false);
        cobjs.set(call, column::dr, "1499", false, false);
        cobjs.set(call, column::dh, "2500", false, false);
        cobjs.set(call, column::dw, "500", false, false);
        int leg = make_leg(call, true, "leg-7", 0, 2);
        legs.set(leg, column::ext, decimal(alice), false, false);
        legs.set(leg, column::trunk, decimal(trunk), false, false);
        legs.set(leg, column::cu, decimal(ext_201), false, false);
        legs.set(leg, column::cr, "+4930123", false, false);
        legs.set(leg, column::type, "trunk", false, false);
        legs.set(leg, column::rec, "r/1.wav", false, false);
        at(9250);   // talk 9 - 2 = 7 s
        gather_cdr_record(call, leg, walltime_now(), record);
    }

    std::string expand(const char* format) { return text_of(expand_cdr_format(str(format), record)); }
};

struct format_case {
    const char* format;
    const char* line;
    const char* why;
};

TEST_F(record_line_format, items_widths_and_names)
{
    const format_case cases[] = {
        {"$e", "alice", "the extension's name"},
        {"$3e", "ice", "a width below the length keeps the last characters"},
        {"$6e", " alice", "a width above pads on the left"},
        {"$12m|$12(domain)", " example.com| example.com", "a long name is its letter"},
        {"$10m|$10(domain)", "xample.com|xample.com", "the same width on both cuts the same"},
        {"$m", "example.com", "the domain's name"},
        {"$$", "$", "two dollars print one"},
        {"$5$", "$", "the dollar ignores the width"},
        {"a$(domainb", "adomainb", "no closing parenthesis: nothing, and on after the parenthesis"},
        {"<$Q$(nosuch)>", "<>", "unknown letters and names print nothing"},
        {"end$", "end", "a dollar at the end prints nothing"},
        {"end$12", "end", "a width at the end prints nothing"},
        {"$(primary_call_id) $i $v $l", "prim-1 leg-7 trunk de", "call and leg texts"},
        {"$F|$T", "bob@example.com|4930123@carrier.example", "user and host of From and To"},
        {"$c", "4930123", "the remote user is the To user"},
        {"$I|$R|$x|$y|$r", "202@example.com|201@example.com|Carrier A&B||+4930123", "accounts and trunk"},
        {"$o|$M|$(record_location)", "I|77|r/1.wav", "direction, cost centre, recording"},
        {"$C|$d|$A|$E|$W|$s", "7|7|1|3|1|4", "talk, rounded ring, hold and wait, talk minus hold"},
        {"$S", "1797204609", "whole seconds of the segment close"},
        {"$w|$b|$B|$9w", "20261213233009|20261213|233009|20261213233009",
         "date and time of the segment close in the system zone, never padded"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(expand(c.format), c.line) << c.why << ": " << c.format;
}

// The default layout: 14 digits, the extension in 5, the remote user in 10,
// the talk seconds in 5.
TEST_F(record_line_format, the_default_layout)
{
    EXPECT_EQ(expand("$w$5e$10c$5d"), "20261213233009alice   4930123    7");
}

// The date items follow the system zone, not the domain's.
TEST_F(record_line_format, dates_are_in_the_system_zone)
{
    set_setting_raw(setting_timezone, str("Plus2"));
    EXPECT_EQ(expand("$w"), "20261214013009");
}

// Line ends inside a value become blanks: one record stays one line.
TEST_F(record_line_format, line_ends_inside_values_become_blanks)
{
    record.from = str("\"A\r\nB\" <sip:x@y>");
    EXPECT_EQ(expand("[$f]"), "[\"A  B\" <sip:x@y>]");
}

// Without a To text the remote user comes from From; without both it is
// empty, and an unanswered leg talks 0 seconds.
TEST_F(record_line_format, remote_user_and_talk_fall_back)
{
    record.to = str();
    EXPECT_EQ(expand("$c"), "bob");
    record.from = str();
    EXPECT_EQ(expand("[$c][$F]"), "[][]");
    record.talk_seconds = 0;
    record.dh = str();
    record.dr = str();
    EXPECT_EQ(expand("$d|$s|$A|$E"), "0|0||");
}

TEST(pad_cdr_field, right_aligns_or_keeps_the_tail)
{
    EXPECT_EQ(text_of(pad_cdr_field("abc", 0)), "abc");
    EXPECT_EQ(text_of(pad_cdr_field("abc", 5)), "  abc");
    EXPECT_EQ(text_of(pad_cdr_field("abcdef", 2)), "ef");
    EXPECT_EQ(text_of(pad_cdr_field("", 3)), "   ");
}

}  // namespace record_line_format_test
