// The keypad digits of the address-book search and its name filter: every
// byte from 0 to 255 against the letters of a telephone keypad, and names
// shorter than the typed digits, starting with a digit or with either case.
#include <gtest/gtest.h>

#include <string>

#include "webcontent/adrbook_search.h"

namespace adrbook_search_test {

// The keypad's own letters, independent of the table under test.
char keypad_of(int byte)
{
    const char* const keys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    for (int digit = 0; digit < 8; digit++)
        for (const char* c = keys[digit]; *c; c++)
            if (byte == *c || byte == *c - 'a' + 'A')
                return (char)('2' + digit);
    return '0';
}

TEST(adrbook_search, every_byte_maps_to_its_keypad_digit)
{
    for (int byte = 0; byte < 256; byte++) {
        char c = (char)byte;
        str digit = keypad_digits(str(&c, 1));
        ASSERT_EQ(digit.length(), 1) << byte;
        EXPECT_EQ(digit.at(0), keypad_of(byte)) << byte;
    }
    EXPECT_EQ(std::string(keypad_digits("John Q.@x").data(), 9), "564607009");
}

TEST(adrbook_search, names_match_by_their_first_bytes)
{
    struct match_case {
        const char* first;
        const char* last;
        const char* digits;
        bool passes;
    };
    const match_case cases[] = {
        {"John", "", "5", true},   {"", "kelly", "5", true},   {"Mia", "Long", "566", true},
        {"9lives", "", "9", false}, {"Al", "", "253", false},   {"", "", "", true},
        {"Bob", "Baker", "5", false}, {"Lena", "Zorn", "9", true}, {"LENA", "", "5362", true},
    };
    for (const match_case& c : cases)
        EXPECT_EQ(adrbook_names_match(c.first, c.last, c.digits), c.passes)
            << c.first << " " << c.last << " " << c.digits;
}

}  // namespace adrbook_search_test
