// Lines, fields and header blocks of str: offsets, slices and set_header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/str.h"
#include "tests/runtime/raw_text.h"

namespace {

// The text as a slice that does not start at offset 0 of its block, so that
// block offsets and indexes differ.
const int lead = 5;
// The five filler bytes make s.start differ from 0, so a method that returned an index where a
// block offset is due, or the reverse, would miss by 5.
str offset_text(const std::string& text)
{
    std::string padded = std::string(lead, '#') + text;
    str whole(padded.data(), (int)padded.size());
    // whole ends with this function; the returned slice keeps the block, filler included, so the
    // bytes before start remain '#'.
    return whole.substr(lead);
}

// A non-empty result is a slice of the source's block within its slice.
void expect_slice_of(const str& result, const str& source, const std::string& what)
{
    // An empty result passes here without a look at its block or offsets, so rows that expect ""
    // check the text alone.
    if (result.empty())
        return;
    EXPECT_EQ(result.block, source.block) << what;
    EXPECT_GE(result.start, source.start) << what;
    // end is one past the last byte, so a result that runs to the end of the source has an equal
    // end, hence LE and not LT.
    EXPECT_LE(result.end, source.end) << what;
}

// ---------------------------------------------------------------- line ends

struct offset_case {
    std::string text;
    // The number of line ends to pass in the line_end_offset test, but a line index counted from 0
    // in the line_text_end test.
    int n;
    bool folding;
    int expected;       // index from the first byte of the text
};

// line_end_offset gives the block offset just past the n-th line end, which is where the next line
// starts. When the text has fewer line ends it gives the end of the text, and for n of 0 or less
// its start. In "a\n\r\nb" with n=2, LF CR takes bytes 1 and 2, the lone LF is byte 3, and the
// result is 4.
TEST(str_lines, line_end_offset_state_machine)
{
    // With folding, a CR LF followed by a blank or tab does not count as a line end. In "A: 1\r\n
    // 2\r\nB: 3" the first CR LF ends at 6 but a blank follows, so n=1 gives 10; without folding
    // it gives 6.
    const offset_case cases[] = {
        {"abc", 1, false, 3},
        {"abc\r\n", 1, false, 5},           // a terminator that closes the text is not counted
        {"abc\r\nd", 1, false, 5},
        {"a\rb", 1, false, 2},
        {"a\nb", 1, false, 2},
        {"a\n\rb", 1, false, 3},            // LF CR is one line end
        {"a\n\rb", 2, false, 4},
        {"a\r\rb", 1, false, 2},            // CR CR is two
        {"a\r\rb", 2, false, 3},
        {"a\n\nb", 1, false, 2},            // LF LF is two
        {"a\n\nb", 2, false, 3},
        {"a\r\n\r\nb", 1, false, 3},
        {"a\r\n\r\nb", 2, false, 5},
        {"a\r\n\nb", 2, false, 4},
        {"a\n\r\nb", 2, false, 4},          // LF CR, then LF
        {"a\n\r\rb", 2, false, 4},          // LF CR, then CR
        {"abc", 0, false, 0},
        {"abc", -1, false, 0},
        {"", 1, false, 0},
        {"a\nb\nc", 5, false, 5},
        {"A: 1\r\n 2\r\nB: 3", 1, true, 10},
        {"A: 1\r\n 2\r\nB: 3", 1, false, 6},
        {"A: 1\r\n\t2\r\nB: 3", 1, true, 10},
        {"A: 1\r\n 2\r\n\t3\r\nB", 1, true, 14},
        {"A: 1\r\n 2\r\nB: 3", 2, true, 14},
        {"A\n 2\nB", 1, true, 2},           // folding joins only CR LF
        {"A\r 2", 1, true, 2},
        {"A\n\r 2", 1, true, 3},
        {"A\r\n\r\n", 1, true, 3},
        {"A\r\n\nB", 1, true, 3},
        {"A\r\n x", 1, true, 5},            // folded into one line that has no counted end
    };
    for (const offset_case& c : cases) {
        str s = offset_text(c.text);
        // expected counts from the text's first byte while the method answers in block offsets, so
        // s.start is added before comparing.
        EXPECT_EQ(s.line_end_offset(c.n, c.folding), s.start + c.expected)
            << "'" << c.text << "' n=" << c.n << " folding=" << c.folding;
    }
}

TEST(str_lines, line_end_offset_of_empty_handle)
{
    str empty;
    // The literal 0 pins the offset itself: a handle without text has no line end to pass and
    // stays at offset 0.
    EXPECT_EQ(empty.line_end_offset(1, false), 0);
    EXPECT_EQ(empty.line_end_offset(0, true), 0);
}

TEST(str_lines, line_text_end)
{
    const offset_case cases[] = {
        {"abc\r\ndef", 0, false, 3},
        {"abc\r\ndef", 1, false, 8},
        {"abc\r\n", 0, false, 3},
        {"a\r\n\r\nb", 0, false, 1},
        {"a\r\n\r\nb", 1, false, 3},        // an empty line ends where it starts
        {"a\r\n\r\nb", 2, false, 6},
        {"A: 1\r\n 2\r\nB", 0, true, 8},    // folded text keeps its inner line end
        {"A: 1\r\n 2\r\nB", 0, false, 4},
        {"A: 1\r\n 2\r\nB", 1, true, 11},
        {"x\n\ry", 0, false, 1},
        {"", 0, false, 0},
    };
    for (const offset_case& c : cases) {
        str s = offset_text(c.text);
        EXPECT_EQ(s.line_text_end(c.n, c.folding), s.start + c.expected)
            << "'" << c.text << "' line=" << c.n << " folding=" << c.folding;
    }
}

// ---------------------------------------------------------------- line and get_line

struct line_case {
    std::string text;
    int index;
    std::string expected;
};

// An index past the last line and an empty line both give "", as indexes 3 and 1 of the first text
// show, so a caller cannot tell the two apart by the result. A negative index acts as 0.
TEST(str_lines, line_by_index)
{
    const line_case cases[] = {
        {"a\r\n\r\nb", 0, "a"},
        {"a\r\n\r\nb", 1, ""},
        {"a\r\n\r\nb", 2, "b"},
        {"a\r\n\r\nb", 3, ""},
        {"abc", 0, "abc"},
        {"abc", 1, ""},
        {"abc", -1, "abc"},
        {"abc\r\n", 0, "abc"},
        {"abc\r\n", 1, ""},
        {"a\n\rb", 1, "b"},
        {"a\rb\nc", 2, "c"},
        {"a\rb\nc", 1, "b"},
        {"A: 1\r\n 2", 1, " 2"},            // line never folds
        {"", 0, ""},
    };
    for (const line_case& c : cases) {
        str s = offset_text(c.text);
        str l = s.line(c.index);
        EXPECT_EQ(raw_text_of(l), c.expected) << "'" << c.text << "' line " << c.index;
        // The line must be cut from the same block and not copied out of it.
        expect_slice_of(l, s, c.text);
    }
}

struct get_line_case {
    std::string text;
    std::string first;
    std::string rest;
};

// get_line returns the first line without its terminator and moves the handle's start past that
// terminator, so repeated calls walk the text. It takes one line end at a time: "abc\n\r\n" loses
// LF CR and keeps "\n". Folding plays no part, so " 2" remains as a line of its own.
TEST(str_lines, get_line_cuts_first_line)
{
    const get_line_case cases[] = {
        {"abc\r\ndef", "abc", "def"},
        {"abc\r\n", "abc", ""},
        {"abc", "abc", ""},
        {"", "", ""},
        {"\r\nabc", "", "abc"},
        {"a\n\rb", "a", "b"},
        {"a\r\rb", "a", "\rb"},
        {"a\r\n\r\n", "a", "\r\n"},
        {"\r\n", "", ""},
        {"abc\n\r\n", "abc", "\n"},
        {"A: 1\r\n 2", "A: 1", " 2"},
    };
    for (const get_line_case& c : cases) {
        str source = offset_text(c.text);
        // The cut is made on a copy, so that source still has the full range to compare with, and
        // a change that leaked to other handles of the block would show.
        str s = source;
        str first = s.get_line();
        EXPECT_EQ(raw_text_of(first), c.first) << "'" << c.text << "'";
        EXPECT_EQ(raw_text_of(s), c.rest) << "'" << c.text << "'";
        expect_slice_of(first, source, c.text);
        expect_slice_of(s, source, c.text);
        EXPECT_EQ(raw_text_of(source), c.text) << "the source handle is untouched";
    }
}

TEST(str_lines, get_line_loop_splits_every_terminator)
{
    // The text mixes CR LF, LF, CR and LF CR, has an empty line after l5 and no terminator after
    // l7. The loop tests the remaining text and not the returned line, since the empty line would
    // otherwise end it early.
    str s = offset_text("l1\r\nl2\nl3\rl4\n\rl5\r\n\r\nl7");
    std::vector<std::string> lines;
    for (int guard = 0; !s.empty() && guard < 100; guard++)
        lines.push_back(raw_text_of(s.get_line()));
    // The guard caps the loop at 100 turns should get_line stop advancing; text left over here
    // tells that case from a finished split.
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"l1", "l2", "l3", "l4", "l5", "", "l7"}));
}

// ---------------------------------------------------------------- fields

struct field_case {
    std::string text;
    int index;
    std::string expected;
};

// Fields count from 0, a run of separators acts as one, and leading separators are skipped. In
// "a\r\nb c" only the blank separates, so field 1 is "c" and the "b" belongs to field 0, whose
// result is cut at the CR. A negative index acts as 0.
TEST(str_lines, field_at_separator_byte)
{
    const field_case cases[] = {
        {"  a  b c", 1, "b"},
        {"  a  b c", 0, "a"},
        {"  a  b c", 2, "c"},
        {"  a  b c", 3, ""},
        {"a\r\nb c", 1, "c"},               // the search crosses the line end
        {"a\r\nb c", 0, "a"},               // the field stops at it
        {"a\nb c", 0, "a"},
        {"a b", 5, ""},
        {"a b ", 2, ""},
        {"", 0, ""},
        {"   ", 0, ""},
        {"abc", -1, "abc"},
        {"abc", 0, "abc"},
        {"a b\r\nc", 1, "b"},
    };
    for (const field_case& c : cases) {
        str s = offset_text(c.text);
        str f = s.field(c.index, ' ');
        EXPECT_EQ(raw_text_of(f), c.expected) << "'" << c.text << "' field " << c.index;
        expect_slice_of(f, s, c.text);
    }
}

struct set_field_case {
    std::string text;
    std::string set;
    int index;
    std::string expected;
};

// With a set, each of its bytes separates and line ends have no special role, unlike in the
// overload that takes one byte. In "a, b,,c" the runs ", " and ",," each count as one separator,
// so fields 0 to 2 are a, b and c.
TEST(str_lines, field_at_set)
{
    const set_field_case cases[] = {
        {"a, b,,c", " ,", 1, "b"},
        {"a, b,,c", " ,", 2, "c"},
        {"a, b,,c", " ,", 3, ""},
        {"a\r\nb c", " ", 0, "a\r\nb"},     // CR and LF end a field only when in the set
        {"a\r\nb c", "\r\n", 1, "b c"},
        {"/usr//local/", "/", 0, "usr"},
        {"/usr//local/", "/", 1, "local"},
        {"/usr//local/", "/", 2, ""},
        {"abc", "", 0, "abc"},              // an empty set separates nothing
        {"abc", "", 1, ""},
        {"", "/", 0, ""},
    };
    for (const set_field_case& c : cases) {
        str s = offset_text(c.text);
        str set(c.set.data(), (int)c.set.size());
        str f = s.field(c.index, set);
        EXPECT_EQ(raw_text_of(f), c.expected) << "'" << c.text << "' field " << c.index;
        expect_slice_of(f, s, c.text);
    }
}

// fields_from finds its start as field does but runs on to the end of the text, so the separators
// between later fields remain: from 1, "a b  c d" gives "b  c d" with both blanks.
TEST(str_lines, fields_from)
{
    const field_case cases[] = {
        {"a b  c d", 1, "b  c d"},
        {"  a b", 0, "a b"},
        {"a b\r\nc", 1, "b\r\nc"},          // the rest does not stop at line ends
        {"a\r\nb c", 1, "c"},
        {"a b", 5, ""},
        {"a b  ", 2, ""},
        {"", 0, ""},
    };
    for (const field_case& c : cases) {
        str s = offset_text(c.text);
        str f = s.fields_from(c.index, ' ');
        EXPECT_EQ(raw_text_of(f), c.expected) << "'" << c.text << "' from " << c.index;
        expect_slice_of(f, s, c.text);
    }
    str s = offset_text("a,,b,c");
    EXPECT_EQ(raw_text_of(s.fields_from(1, str(","))), "b,c");
    // The doubled comma makes no empty field, so the text has fields 0 to 2 and index 3 is already
    // past the end.
    EXPECT_EQ(raw_text_of(s.fields_from(3, str(","))), "");
}

TEST(str_lines, field_result_shares_the_block)
{
    str s = offset_text("one two three");
    str f = s.field(1, ' ');
    // ASSERT and not EXPECT, because the offsets below mean nothing if the wrong field was found.
    ASSERT_EQ(raw_text_of(f), "two");
    EXPECT_EQ(f.block, s.block);
    EXPECT_EQ(f.start, s.start + 4);
    // "one " takes 4 bytes and "two" 3, so the slice covers offsets 4 up to, but not including, 7.
    EXPECT_EQ(f.end, s.start + 7);
    str rest = s.fields_from(1, str::space);
    EXPECT_EQ(rest.block, s.block);
    EXPECT_EQ(rest.end, s.end);
}

// ---------------------------------------------------------------- header blocks

struct header_case {
    std::string block;
    std::string name;
    // Empty stands for a header with no compact form; such rows also run the overload that takes
    // no short name.
    std::string short_name;
    std::string expected;
};

// header_value walks the logical lines, compares the part before the first separator with either
// name regardless of case, and returns the trimmed rest of the first match. "X: a: b" therefore
// gives "a: b". A line without a separator, an empty value and a missing header all give "".
TEST(str_lines, header_value)
{
    const header_case cases[] = {
        {"Content-Length:  12 \r\nX: y", "content-length", "", "12"},
        {"X: y\r\nZ: 1\r\n", "content-length", "", ""},
        {"", "content-length", "", ""},
        {"l: 5\r\n", "Content-Length", "l", "5"},
        {"l: 5\r\n", "Content-Length", "", ""},
        {"Subject: a\r\n b\r\nX: 1", "subject", "", "a\r\n b"},
        {"Subject: a\r\n\tb\r\n", "subject", "", "a\r\n\tb"},
        {"Subject: a\n b", "subject", "", "a"},     // only CR LF folds
        {"X: 1\r\nX: 2", "x", "", "1"},
        {"\r\nA: 1\r\n\r\nB: 2", "b", "", "2"},       // blank lines do not stop the walk
        {" Via : x\r\n", "via", "", "x"},
        {"Foo\r\n", "foo", "", ""},
        {"A: 1\nB: 2\n", "b", "", "2"},
        {"A: 1\rB: 2\r", "b", "", "2"},
        {"Content-Length-X: 1", "content-length", "", ""},
        {"X: a: b", "x", "", "a: b"},
        {"X:", "x", "", ""},
        {"\r\n\r\n", "", "", ""},
    };
    for (const header_case& c : cases) {
        str s = offset_text(c.block);
        str name(c.name.data(), (int)c.name.size());
        str short_name(c.short_name.data(), (int)c.short_name.size());
        // Trimming works on the two ends of the value only, so the line end inside a folded value
        // is still there and callers have to deal with it.
        str v = s.header_value(name, short_name, ':', str::lws);
        EXPECT_EQ(raw_text_of(v), c.expected) << "'" << c.block << "' " << c.name;
        expect_slice_of(v, s, c.block);
        if (c.short_name.empty()) {
            EXPECT_EQ(raw_text_of(s.header_value(name, ':', str::lws)), c.expected);
        }
    }
}

TEST(str_lines, header_value_other_separator_and_trim_set)
{
    str s = offset_text("a=1\nb = 2 \n");
    EXPECT_EQ(raw_text_of(s.header_value(str("b"), '=', str::space)), "2");
    EXPECT_EQ(raw_text_of(s.header_value(str("a"), '=', str::space)), "1");
    // Without trimming, the name field keeps its blank and does not match.
    EXPECT_EQ(raw_text_of(s.header_value(str("b"), '=', str::null)), "");
    // With nothing trimmed, the name is all that precedes '=', blank included, and the value keeps
    // the blanks on both sides.
    EXPECT_EQ(raw_text_of(s.header_value(str("b "), '=', str::null)), " 2 ");
}

// header_line finds its line as header_value does but returns it from the name on, folded
// continuations included and the closing line end left out. A bare LF does not fold, so "B: 2\n 3"
// gives just "B: 2".
TEST(str_lines, header_line_is_the_whole_logical_line)
{
    const header_case cases[] = {
        {"A: 1\r\nB: 2\r\n 3\r\nC: 4", "b", "", "B: 2\r\n 3"},
        {"A: 1\r\nB: 2\r\n 3\r\nC: 4", "c", "", "C: 4"},
        {"A: 1\r\nB: 2\r\n 3\r\nC: 4\r\n", "c", "", "C: 4"},
        {"A: 1\r\nB: 2\n 3", "b", "", "B: 2"},
        {"A: 1\r\nv: x\r\n", "Via", "v", "v: x"},
        {"A: 1\r\n", "b", "", ""},
    };
    for (const header_case& c : cases) {
        str s = offset_text(c.block);
        str name(c.name.data(), (int)c.name.size());
        str short_name(c.short_name.data(), (int)c.short_name.size());
        str l = s.header_line(name, short_name, ':', str::lws);
        EXPECT_EQ(raw_text_of(l), c.expected) << "'" << c.block << "' " << c.name;
        expect_slice_of(l, s, c.block);
        if (c.short_name.empty()) {
            EXPECT_EQ(raw_text_of(s.header_line(name, ':', str::lws)), c.expected);
        }
    }
}

TEST(str_lines, header_value_shares_the_block)
{
    str s = offset_text("Via: SIP/2.0/UDP h\r\nTo: <sip:a@b>\r\n");
    str v = s.header_value(str("to"), ':', str::lws);
    ASSERT_EQ(raw_text_of(v), "<sip:a@b>");
    EXPECT_EQ(v.block, s.block);
    // "Via: SIP/2.0/UDP h" is 18 bytes, its CR LF brings that to 20, and "To: " to 24.
    EXPECT_EQ(v.start, s.start + 24);
}

struct set_header_case {
    std::string block;
    std::string name;
    std::string short_name;
    std::string value;
    std::string expected;
};

// set_header replaces the first matching line, continuations included, or inserts a new one before
// the first empty line, or at the end if there is none. A replaced line keeps the name as the
// source spells it, "v" or "b", while an inserted one gets the full name passed in. The line
// written ends in CR LF whatever the source used, and an empty value leaves the header in place.
TEST(str_lines, set_header_replaces_or_inserts)
{
    const set_header_case cases[] = {
        {"A: 1\r\nB: 2\r\nC: 3\r\n", "b", "", "x", "A: 1\r\nB: x\r\nC: 3\r\n"},
        {"A: 1\r\nB: 2\r\n 2b\r\nC: 3\r\n", "B", "", "x", "A: 1\r\nB: x\r\nC: 3\r\n"},
        {"B: 1\r\nB: 2\r\n", "b", "", "x", "B: x\r\nB: 2\r\n"},
        {"A: 1\r\nB: 2", "B", "", "x", "A: 1\r\nB: x\r\n"},
        {"A: 1\r\n\r\nbody", "X", "", "v", "A: 1\r\nX: v\r\n\r\nbody"},
        {"A: 1\r\n\r\nX: 9", "X", "", "v", "A: 1\r\nX: v\r\n\r\nX: 9"},  // the walk stops at the empty line
        {"A: 1\r\n\r\nB: 2\r\n", "a", "", "v", "A: v\r\n\r\nB: 2\r\n"},
        {"A: 1\n\nbody", "X", "", "v", "A: 1\nX: v\r\n\nbody"},
        {"A: 1\r\n", "X", "", "v", "A: 1\r\nX: v\r\n"},
        {"A: 1", "X", "", "v", "A: 1\r\nX: v\r\n"},            // never runs on into the last line
        {"A: 1\n", "X", "", "v", "A: 1\nX: v\r\n"},
        {"", "X", "", "v", "X: v\r\n"},
        {"\r\nbody", "X", "", "v", "X: v\r\n\r\nbody"},
        {"v: SIP/2.0\r\nA: 1\r\n", "Via", "v", "new", "v: new\r\nA: 1\r\n"},
        {"B : 2\r\n", "B", "", "x", "B : 2\r\nB: x\r\n"},      // the untrimmed name must match
        {"A: 1\r\nb: 2\r\n", "B", "", "", "A: 1\r\nb: \r\n"},
    };
    for (const set_header_case& c : cases) {
        str s = offset_text(c.block);
        str name(c.name.data(), (int)c.name.size());
        str short_name(c.short_name.data(), (int)c.short_name.size());
        str value(c.value.data(), (int)c.value.size());
        // The last argument is the text written between separator and value, not a trim set as in
        // header_value; that is why "B : 2" does not match "B" and a second line is added.
        str out = s.set_header(name, short_name, value, ':', str::space);
        EXPECT_EQ(raw_text_of(out), c.expected) << "'" << c.block << "' " << c.name;
        EXPECT_EQ(raw_text_of(s), c.block) << "the source is unchanged";
        if (c.short_name.empty()) {
            EXPECT_EQ(raw_text_of(s.set_header(name, value, ':', str::space)), c.expected);
        }
    }
}

TEST(str_lines, set_header_builds_a_new_block)
{
    str s = offset_text("a=1\n");
    str out = s.set_header(str("a"), str("2"), '=', str::null);
    // The null last argument puts nothing after '=', and the source's LF becomes CR LF.
    EXPECT_EQ(raw_text_of(out), "a=2\r\n");
    EXPECT_NE(out.block, s.block);
    // Handles on one block are linked in a ring through next; a handle that points to itself is
    // the only one on its block.
    EXPECT_EQ(out.next, &out);
}

// A header block as a SIP stack sees it: folding, compact forms and a body.
TEST(str_lines, sip_header_block_round_trip)
{
    str head = offset_text(
        "INVITE sip:bob@example.org SIP/2.0\r\n"
        "Via: SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK1\r\n"
        "Subject: first\r\n"
        "\tsecond\r\n"
        "l: 0\r\n"
        "\r\n");
    // The request line has a colon too, so it is walked like a header named "INVITE sip" and
    // simply does not match.
    EXPECT_EQ(raw_text_of(head.header_value(str("Content-Length"), str("l"), ':', str::lws)), "0");
    EXPECT_EQ(raw_text_of(head.header_value(str("subject"), ':', str::lws)), "first\r\n\tsecond");
    // The compact line is found by its short name and stays "l: 42", so the later lookup has to
    // pass "l" again.
    str changed = head.set_header(str("Content-Length"), str("l"), str("42"), ':', str::space);
    EXPECT_EQ(raw_text_of(changed.header_value(str("content-length"), str("l"), ':', str::lws)), "42");
    str added = changed.set_header(str("Max-Forwards"), str("70"), ':', str::space);
    EXPECT_EQ(raw_text_of(added.line(5)), "Max-Forwards: 70");
    EXPECT_EQ(raw_text_of(added.line(6)), "");
    EXPECT_EQ(raw_text_of(added.line(0).field(1, ' ')), "sip:bob@example.org");
}

} // namespace
