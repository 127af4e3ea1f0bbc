// Generated passwords and PINs: their length in characters, their alphabet,
// valid UTF-8 for the one character outside ASCII, and every character drawn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/random.h"

namespace generated_secrets_test {

const std::string section_sign = "\xC2\xA7";

// The characters of text, a UTF-8 section sign counting as one; a byte that
// is neither ASCII nor part of that sequence makes the whole text invalid.
bool split_characters(const str& text, std::vector<std::string>& out)
{
    std::string s(text.data(), (size_t)text.length());
    for (size_t i = 0; i < s.size(); i++) {
        if ((unsigned char)s[i] < 0x80) {
            out.push_back(s.substr(i, 1));
        } else if (s.compare(i, 2, section_sign) == 0) {
            out.push_back(section_sign);
            i++;
        } else {
            return false;
        }
    }
    return true;
}

std::string password_alphabet_text()
{
    return "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!$%&/()=+#*_-";
}

TEST(generated_secrets, passwords_use_every_character_of_the_alphabet)
{
    std::map<std::string, int> counts;
    for (char c : password_alphabet_text())
        counts[std::string(1, c)] = 0;
    counts[section_sign] = 0;
    ASSERT_EQ(counts.size(), 76u);
    const int draws = 3000;
    for (int i = 0; i < draws; i++) {
        str password = random_password();
        std::vector<std::string> chars;
        ASSERT_TRUE(split_characters(password, chars)) << "not valid UTF-8: " << password.c_str();
        ASSERT_EQ(chars.size(), 16u) << password.c_str();
        for (const std::string& c : chars) {
            ASSERT_TRUE(counts.count(c)) << "outside the alphabet: " << c;
            counts[c]++;
        }
    }
    // 631 of each are expected; a character left out or favoured shows at once.
    for (auto& c : counts) {
        EXPECT_GT(c.second, 450) << c.first;
        EXPECT_LT(c.second, 850) << c.first;
    }
}

TEST(generated_secrets, pins_are_ten_digits_each_drawn)
{
    int counts[10] = {};
    for (int i = 0; i < 2000; i++) {
        str pin = random_pin();
        ASSERT_EQ(pin.length(), 10);
        for (int k = 0; k < 10; k++) {
            char c = (char)pin.at(k);
            ASSERT_TRUE(c >= '0' && c <= '9') << pin.c_str();
            counts[c - '0']++;
        }
    }
    for (int d = 0; d < 10; d++)
        EXPECT_GT(counts[d], 1700) << d;   // 2000 expected for each digit
}

TEST(generated_secrets, draws_below_a_bound_stay_in_range)
{
    struct bound_case {
        int n;
        int lowest_possible;
        int highest_possible;
        const char* why;
    } cases[] = {
        {-5, 0, 0, "no range: 0"},
        {0, 0, 0, "no range: 0"},
        {1, 0, 0, "a single value"},
        {3, 0, 2, "a small range"},
        {0x7fffffff, 0, 0x7ffffffe, "the widest range: nearly every draw is kept"},
        {0x40000001, 0, 0x40000000, "half the draws fall in the incomplete run and are drawn again"},
    };
    for (const bound_case& c : cases) {
        int lowest = 0x7fffffff, highest = -1;
        for (int i = 0; i < 300; i++) {
            int r = random_below(c.n);
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
        }
        EXPECT_GE(lowest, c.lowest_possible) << c.why;
        EXPECT_LE(highest, c.highest_possible) << c.why;
        if (c.n == 3) {
            EXPECT_EQ(highest - lowest, 2) << "all three values appear in 300 draws";
        }
    }
}

}  // namespace generated_secrets_test
