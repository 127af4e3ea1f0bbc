// Regular expressions: replacement, search, the match rules callers see, and
// ENUM domains.
#include "runtime/regex.h"

#include <gtest/gtest.h>

namespace {

struct replace_case {
    const char* text;
    const char* expression;
    const char* expected;   // nullptr: no match (str::null)
};

const replace_case replace_cases[] = {
    // The dial-plan rewrite and its delimiter variants.
    {"05", "!^0(.*)$!+49\\1!", "+495"},
    {"15", "!^0(.*)$!+49\\1!", nullptr},
    {"05", "/^0(.*)$/+49\\1/", "+495"},
    {"15", "/^0(.*)$/+49\\1/", nullptr},
    // Case: the flag i folds ASCII letters everywhere.
    {"ABCD", "!^abc!ok!i", "ok"},
    {"ABCD", "!^abc!ok!", nullptr},
    {"XABC", "!A[a-c]C!ok!i", "ok"},
    {"xabc", "!ABc!y!i", "y"},
    // A quantifier followed by more pattern is lazy, a trailing one greedy.
    {"9555", "!^9?(.*)$!\\1!", "9555"},
    {"9555", "!^(.*)$!\\1!", "9555"},
    // No backtracking: the first group eats up to the end mark.
    {"a-b", "!(.*)-(.*)!\\1 \\2!", nullptr},
    // Groups are numbered in the order they are tried, rest checks included:
    // the real tries after x? get numbers 3 and 4.
    {"9555", "!^9?(.*)$!\\2!", "9555"},
    {"ab", "!^x?(.)(.)$!\\1\\2\\3\\4!", "abab"},
    {"ab", "!^(.)(.)$!\\1\\2\\3!", "ab"},
    // Replacement escapes: \0 is the character 0; an unmapped \r is r.
    {"12", "!^(.*)$!\\0\\1\\r!", "012r"},
    // No replacement: the whole expression is the pattern, the result the match.
    {"xabcx", "abc", "abc"},
    {"x/abc", "/abc", "/abc"},
    // The literal-run shortcut agrees with the full match, quantified last
    // character included.
    {"ac", "!ab?c!x!", "x"},
    {"abbc", "!ab*c!x!", "x"},
    {"ac", "!ab{0,1}c!x!", "x"},
    {"abc", "!ab+c!x!", "x"},
    {"ac", "!ab+c!x!", nullptr},
    {"xyz", "!abc-d$!x!", nullptr},
    {"q", "!abc|q!x!", "x"},
    // Alternatives: the first that matches wins, whatever its length.
    {"abc", "!(a|ab)!\\1!", "a"},
    {"abc", "!(ab|a)!\\1!", "ab"},
    // A group never stored is empty; group texts and numbers stay from
    // abandoned alternatives.
    {"b", "!(a)|b![\\1]!", "[]"},
    {"ay", "!(a)x|(a)y!\\1-\\2!", "a-a"},
    {"", "!^$!x!", nullptr},
    {"anything", "", nullptr},
};

class regex_replace_table : public ::testing::TestWithParam<replace_case> {};

TEST_P(regex_replace_table, gives_expected_result)
{
    const replace_case& c = GetParam();
    str got = regex_replace(str(c.text), str(c.expression));
    if (c.expected == nullptr)
        EXPECT_TRUE(got.empty()) << c.expression << " on " << c.text << " gave " << got.c_str();
    else
        EXPECT_EQ(std::string(got.c_str()), std::string(c.expected)) << c.expression << " on " << c.text;
}

INSTANTIATE_TEST_SUITE_P(cases, regex_replace_table, ::testing::ValuesIn(replace_cases));

struct search_case {
    const char* text;
    const char* pattern;
    bool nocase;
    const char* expected;   // nullptr: no match
};

const search_case search_cases[] = {
    {"ABCD", "^abc", true, "ABC"},
    {"ABCD", "^abc", false, nullptr},
    // Sets: negation takes no digit and no mark; ] first is a member; escapes
    // go before ranges.
    {"12a3", "[^0-9]", false, "a"},
    {"123", "[^0-9]", false, nullptr},
    {"", "[^0-9]", false, nullptr},
    {"a]", "[]x]", false, "]"},
    {"ax", "[]x]", false, "x"},
    {"abc", "[]x]", false, nullptr},
    {"m", "[a\\-z]", false, "m"},
    {"-", "[a\\-z]", false, nullptr},
    {"Q", "[a-z]", true, "Q"},
    {"Q", "[a-z]", false, nullptr},
    // Braces.
    {"aa", "^a{2}$", false, "aa"},
    {"aaa", "^a{2}$", false, nullptr},
    {"aaaa", "^a{2,}$", false, "aaaa"},
    {"a", "^a{2,}$", false, nullptr},
    {"aa", "^a{2,0}$", false, "aa"},
    {"aaa", "^a{2,0}$", false, nullptr},
    {"aaaaa", "^a{,5}$", false, "aaaaa"},
    {"aaaa", "^a{,5}$", false, nullptr},
    {"aaaaaa", "^a{,5}$", false, nullptr},
    {"aaa", "^a{1,2}$", false, nullptr},
    {"aa", "^a{1,2}$", false, "aa"},
    // Malformed quantifiers become literal atoms.
    {"a{2", "a{2", false, "a{2"},
    {"aa?", "a+?", false, "aa?"},
    {"aa", "a+?", false, nullptr},
    {"*x", "*x", false, "*x"},
    // No class escapes: backslash d is the letter d.
    {"d", "\\d", false, "d"},
    {"5", "\\d", false, nullptr},
    // Unterminated groups and sets match nothing.
    {"abc", "(abc", false, nullptr},
    {"abc", "[abc", false, nullptr},
    {"abc", "b|(c", false, nullptr},
    // Marks are not characters.
    {"ab", ".$", false, "b"},
    {"ab", "^.", false, "a"},
    {"abc", "b$", false, nullptr},
    // A group never matches empty.
    {"b", "^(a*)b", false, nullptr},
    {"ab", "^(a*)b", false, "ab"},
};

class regex_search_table : public ::testing::TestWithParam<search_case> {};

TEST_P(regex_search_table, gives_expected_match)
{
    const search_case& c = GetParam();
    str got = regex_search(str(c.text), str(c.pattern), c.nocase);
    if (c.expected == nullptr)
        EXPECT_TRUE(got.empty()) << c.pattern << " on " << c.text << " gave " << got.c_str();
    else
        EXPECT_EQ(std::string(got.c_str()), std::string(c.expected)) << c.pattern << " on " << c.text;
}

INSTANTIATE_TEST_SUITE_P(cases, regex_search_table, ::testing::ValuesIn(search_cases));

TEST(regex_replace_variables, mapped_escape_inserts_the_callers_text)
{
    regex_variables vars;
    vars['r'] = str("sip.example.com");
    str got = regex_replace(str("0301234"), str("!^0(.*)$!sip:+49\\1@\\r!"), vars);
    EXPECT_EQ(std::string(got.c_str()), "sip:+49301234@sip.example.com");
}

TEST(regex_budget, exploding_pattern_ends_without_a_match)
{
    // Every a* checks the rest of the pattern at every step: exponential work
    // that the step budget cuts short.
    str text('a', 300);
    str got = regex_search(text, str("a*a*a*a*a*a*a*a*a*a*a*a*a*a*c"), false);
    EXPECT_TRUE(got.empty());
}

TEST(regex_budget, deep_nesting_matches_nothing)
{
    str pattern;
    for (int i = 0; i < 3000; i++)
        pattern.append('(');
    pattern.append('a');
    for (int i = 0; i < 3000; i++)
        pattern.append(')');
    EXPECT_TRUE(regex_search(str("a"), pattern, false).empty());
}

struct enum_case {
    const char* number;
    const char* suffix;
    const char* expected;   // nullptr: str::null
};

const enum_case enum_cases[] = {
    {"+49 (30) 555", "s", "5.5.5.0.3.9.4.s"},
    {"+4930x1", "e164.arpa", nullptr},
    {"", "e164.arpa", "e164.arpa"},
    {"12+3", "e164.arpa", "3.2.1.e164.arpa"},
};

class enum_domain_table : public ::testing::TestWithParam<enum_case> {};

TEST_P(enum_domain_table, gives_expected_domain)
{
    const enum_case& c = GetParam();
    str got = enum_domain(str(c.number), str(c.suffix));
    if (c.expected == nullptr)
        EXPECT_TRUE(got.empty());
    else
        EXPECT_EQ(std::string(got.c_str()), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(cases, enum_domain_table, ::testing::ValuesIn(enum_cases));

} // namespace
