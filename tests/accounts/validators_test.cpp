// Name checks of the web forms and the duration texts of the call-record age
// limit.
#include <gtest/gtest.h>

#include <string>

#include "accounts/validators.h"

namespace validators_test {

TEST(validators, domain_names)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.b", true},    {"a-b.c", true},  {"a.", true},     {"x1.example.org", true},
        {"a", true},      {"1-2", true},    {".a", false},    {"-a", false},
        {"a-", false},    {"a..b", false},  {"a-.b", false},  {"a.-b", false},
        {"A.b", false},   {"", false},      {"a_b", false},   {"a b", false},
        {"caf\xc3\xa9", false},             {"a--b", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(is_valid_domain_name(c.first), c.second) << c.first;
}

TEST(validators, name_chars)
{
    const std::string good = "AZaz09 -_+.";
    for (char c : good)
        EXPECT_TRUE(is_valid_name_char(c)) << c;
    const std::string bad = "@:/\\\"'<>&*#%\t\n";
    for (char c : bad)
        EXPECT_FALSE(is_valid_name_char(c)) << c;
    EXPECT_FALSE(is_valid_name_char('\0'));
    EXPECT_FALSE(is_valid_name_char((char)0xe9));
}

TEST(validators, alias_names)
{
    const std::pair<const char*, bool> cases[] = {
        {"+4930567890", true}, {"+4930 567890", false}, {"+49a", false},  {"john.doe", true},
        {"John", false},       {"+", true},             {"", false},      {"tel12", true},
        {"a+b-c_d.e", true},   {"a b", false},          {"40", true},     {"alice@x", false},
        {"++1", false},        {"1+2", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(is_valid_alias_name(c.first), c.second) << c.first;
}

TEST(validators, duration_seconds)
{
    const std::pair<const char*, int> cases[] = {
        {"2w", 1209600}, {" 3 d ", 259200}, {"\t3 d\r\n", 259200}, {"45", 45},
        {"10x", 10},     {"2D", 2},         {"", 0},               {"   ", 0},
        {"90s", 90},     {"5m", 300},       {"2h", 7200},          {"d", 0},
        {"-1d", -86400}, {"abc", 0},        {"1 h", 3600},
    };
    for (auto& c : cases)
        EXPECT_EQ(parse_duration_seconds(c.first), c.second) << "'" << c.first << "'";
}

}  // namespace validators_test
