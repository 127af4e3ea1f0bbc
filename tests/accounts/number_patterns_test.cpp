// Number patterns: the glob language of the permission lists, checked as a
// table, against python3's fnmatch for the part both languages share, and for
// the bounded work on long texts; the URI entries and the dial characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../common/command_output.h"
#include "accounts/number_patterns.h"
#include "accounts_fixture.h"
#include "sip/sip_uri.h"

namespace number_patterns_test {

// Compares match_pattern, the dial character tests and match_uri_pattern with known answers. Fixed
// rows pin down the syntax, random pairs are judged by python3, and a step counter shows that
// backtracking stays within a multiple of text length times pattern length. The URI cases run on
// the domains that the fixture's load() sets up; the other tests need only strings.
struct pattern_case {
    const char* pattern;
    const char* text;
    bool matches;
};

// The whole text has to match: a pattern of 12 and a final backslash accepts "12" but not "123".
// "%" takes a run of dial characters, possibly empty, and "$" exactly one. In "[1-35]" the range
// stops at 3 and the 5 is one more member; a range with equal or reversed ends holds nothing, so
// "[5-5]" rejects "5".
const pattern_case pattern_cases[] = {
    {"", "", true},
    {"", "1", false},
    {"*", "", true},
    {"%", "", true},
    {"%", "12#*+-", true},
    {"%", "1.", false},
    {"1%", "1", true},
    {"1%", "12#*+-", true},
    {"1%", "1-2", true},
    {"1%", "12a", false},
    {"1%", "1.5", false},   // "." is no dial character here
    {"%5", "1235", true},
    {"%5", "12a5", false},
    {"$$$", "123", true},
    {"$$$", "+49", true},
    {"$$$", "12", false},
    {"$$$", "4567", false},
    {"$", ".", false},
    {"[1-3]0", "10", true},
    {"[1-3]0", "20", true},
    {"[1-3]0", "30", true},
    {"[1-3]0", "40", false},
    {"[a-c]", "b", true},
    {"[a-c]", "B", false},
    {"[-5]", "-", true},
    {"[-5]", "5", true},
    {"[-5]", "4", false},
    {"[1-35]", "5", true},
    {"[1-3-]", "-", true},   // "-" after a completed range is a member
    {"[5-5]", "5", false},
    {"[9-1]", "5", false},
    {"[9-1]", "9", false},
    {"[1-]", "1", false},    // a "-" that ends the set: upper end 0
    {"[]1", "1", false},
    {"[]1", "]1", false},
    {"[1", "1", false},
    {"[12]", "", false},
    {"\\*", "*", true},
    {"\\*", "1", false},
    {"\\*", "", false},
    {"12\\", "12", true},
    {"12\\", "123", false},
    {"1\\23", "123", true},
    {"?", "", false},
    {"?", "x", true},
    {"??", "ab", true},
    {"??", "a", false},
    {"4*", "4", true},
    {"4*", "400", true},
    {"4*", "340", false},
    {"*0", "400", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXbY", false},
    {"A*", "a1", false},
};

TEST(number_patterns, match_pattern_table)
{
    for (const pattern_case& c : pattern_cases)
        EXPECT_EQ(match_pattern(c.text, c.pattern), c.matches)
            << "'" << c.pattern << "' vs '" << c.text << "'";
}

// Literals, "*" and "?" mean the same in fnmatch; random pairs over a small
// alphabet reach every backtracking path.
TEST(number_patterns, agrees_with_fnmatchcase)
{
    // The fixed seed yields the same 3000 pairs on every run, so a failure can be repeated.
    std::mt19937 random(4711);
    // Doubling "*" and "?" makes four of seven drawn characters wildcards. Sets, backslash, "%"
    // and "$" stay out because fnmatch reads them differently, and tab and line feed because they
    // delimit the file written below.
    const char pattern_chars[] = "ab1**??";
    const char text_chars[] = "ab1";
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 3000; i++) {
        std::string pattern, text;
        int pattern_length = (int)(random() % 8), text_length = (int)(random() % 10);
        for (int k = 0; k < pattern_length; k++)
            pattern += pattern_chars[random() % (sizeof pattern_chars - 1)];
        for (int k = 0; k < text_length; k++)
            text += text_chars[random() % (sizeof text_chars - 1)];
        pairs.emplace_back(pattern, text);
    }
    // mkstemp overwrites the X's in place, so this has to be a writable array. The descriptor is
    // closed at once because the stream reopens the file by name.
    char path[] = "/tmp/pbx-patterns-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block ends the stream's life, which flushes and closes the file before python3
        // reads it.
        std::ofstream out(path);
        for (auto& p : pairs)
            out << p.first << "\t" << p.second << "\n";
    }
    // One digit is printed per pair with no line ends, so a digit's index is its pair's index.
    // Only the line feed is stripped: a pair of empty strings is a lone tab, which still splits
    // into two fields.
    std::string answers = command_output(
        std::string("/usr/bin/python3 -c 'import fnmatch,sys\n"
                    "for line in open(sys.argv[1]):\n"
                    "    p, t = line.rstrip(\"\\n\").split(\"\\t\")\n"
                    "    print(1 if fnmatch.fnmatchcase(t, p) else 0, end=\"\")' ") +
        path);
    unlink(path);
    // Must be fatal: the loop below indexes answers by pair number.
    ASSERT_EQ(answers.size(), pairs.size()) << answers.substr(0, 200);
    int matched = 0;
    for (size_t i = 0; i < pairs.size(); i++) {
        bool expected = answers[i] == '1';
        matched += expected;
        EXPECT_EQ(match_pattern(str_of(pairs[i].second), str_of(pairs[i].first)), expected)
            << "'" << pairs[i].first << "' vs '" << pairs[i].second << "'";
    }
    // With nearly uniform answers, a matcher that returns a constant would pass almost unnoticed.
    EXPECT_GT(matched, 100) << "the sample holds matches";
    EXPECT_LT(matched, 2900) << "and misses";
}

TEST(number_patterns, long_texts_give_false)
{
    std::string ones(1024, '1');
    EXPECT_TRUE(match_pattern(str_of(ones), "*"));
    // At 1025 characters even "*" gives false. The next check does the same for the pattern: "1"
    // and 1024 stars would otherwise match "1".
    EXPECT_FALSE(match_pattern(str_of(ones + "1"), "*"));
    EXPECT_FALSE(match_pattern("1", str_of("1" + std::string(1024, '*'))));
}

// Without the memo of failed run starts the first pair takes about 1024^7 / 7!
// steps; with it, a few per text position and star.
TEST(number_patterns, backtracking_work_is_bounded)
{
    const std::string ones(1024, '1');
    struct case_t {
        const char* pattern;
        std::string text;
        bool matches;
    };
    // Misses cost the most, since every way of dividing the ones among the stars has to be ruled
    // out. The second row guards the other side: remembering failed starts must not lose a match
    // that exists.
    const case_t cases[] = {
        {"*1*1*1*1*1*1*1*2", ones, false},
        {"*1*1*1*1*1*1*1*2", ones.substr(0, 1000) + "2", true},
        {"%1%1%1%1%1%1%1%2", ones, false},
        {"*?*?*?*?*?*?*?*x", ones, false},
    };
    for (const case_t& c : cases) {
        long steps = 0;
        EXPECT_EQ(match_pattern_counted(str_of(c.text), c.pattern, steps), c.matches) << c.pattern;
        // 16 is the length of each pattern above, so a longer one needs a new constant. For 1024
        // ones the bound is 2 x 1025 x 17 = 34850 steps.
        long bound = 2L * ((long)c.text.size() + 1) * (16 + 1);
        EXPECT_LE(steps, bound) << c.pattern << ": 2 x (text length + 1) x (pattern length + 1)";
        EXPECT_GT(steps, 0) << c.pattern;
    }
}

TEST(number_patterns, dial_strings)
{
    // The dot separates two character sets: is_dial_char accepts it, the "$" wildcard does not.
    EXPECT_TRUE(is_dial_char('.'));
    EXPECT_FALSE(match_pattern(".", "$"));
    const std::string dial = "0123456789*#+-.";
    for (char c : dial)
        EXPECT_TRUE(is_dial_char(c)) << c;
    const std::string not_dial = "aA ,/\0";
    for (char c : not_dial)
        EXPECT_FALSE(is_dial_char(c)) << (int)c;
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"1.2-3", true}, {"12a", false}, {"*86#", true}, {"+4930", true}, {" 1", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(is_dial_string(c.first), c.second) << c.first;
}

using uri_patterns = accounts_test;

TEST_F(uri_patterns, entries_match_user_part_in_the_domain)
{
    load();
    struct case_t {
        const char* uri;
        const char* entry;
        int domain;
        bool matches;
    };
    // A match needs the "t:" prefix, a pattern that fits the user part and a host that belongs to
    // the given domain id. The empty pattern in "t:" fits only an empty user, so "123" fails and
    // "sip:@example.org" passes.
    const case_t cases[] = {
        {"sip:123@example.org", "t:1*", 1, true},
        {"sip:123@www.example.org", "t:1*", 1, true},
        {"sip:123@example.org", "t:1*", 2, false},        // a URI of another domain
        {"sip:123@other.net", "t:1*", 1, false},
        {"sip:123@unknown.host", "t:1*", 2, true},        // the "localhost" domain
        {"sip:123@example.org", "1*", 1, false},          // no leading "t" field
        {"sip:123@example.org", "x:1*", 1, false},
        {"sip:123@example.org", "t:2*", 1, false},
        {"sip:123@example.org", "t:", 1, false},
        {"sip:@example.org", "t:", 1, true},
        {"sip:1:2@example.org", "t:1*", 1, true},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(match_uri_pattern(sip_uri(c.uri), c.entry, c.domain), c.matches)
            << c.uri << " " << c.entry << " " << c.domain;
}

}  // namespace number_patterns_test
