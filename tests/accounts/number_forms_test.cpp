// Number forms: from what a user dialled to global form, to what a phone of
// the domain dials and to a display text, by the domain's country and area
// code; and the country-code lengths, checked against libphonenumber's list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../common/command_output.h"
#include "accounts/number_forms.h"
#include "accounts_fixture.h"
#include "runtime/log.h"

namespace number_forms_test {

using number_forms = accounts_test;

// Checks the conversions between typed, global, dialable and displayed numbers by running tables
// of cases through them. The first tests pass country and area code to to_global_number directly
// and need no tables loaded. The domain tests call load() first, because there both codes come
// from the domain's row. The last tests check how many digits after the plus belong to the country
// code, first with malformed input and then against an outside list.
struct global_case {
    const char* cc;
    const char* ac;
    const char* number;
    const char* global;
    const char* why;
};

// The order of the rules decides some rows. 00335678901 must meet the 00 rule before the trunk 0,
// or it would become +490335678901. With country code 1, 5550199 becomes +15550199 even though
// area code 212 is given. A leading 0 of the area code is dropped, so 030 and 567890 give
// +4930567890. Input that no rule fits comes back unchanged.
const global_case global_cases[] = {
    {"49", "030", "567890", "+4930567890", "local number gets country and area code"},
    {"49", "-", "567890", "+49567890", "area code '-': numbers dialled without one"},
    {"49", "", "567890", "567890", "no area code: cannot convert (logged)"},
    {"49", "30", "00335678901", "+335678901", "international prefix"},
    {"49", "30", "0305678", "+49305678", "trunk prefix"},
    {"49", "30", "12345", "12345", "five characters stay"},
    {"49", "30", "12*4567", "12*4567", "a star is no number"},
    {"49", "30", "123#567", "123#567", "a hash is no number"},
    {"49", "30", "+4930567890", "+4930567890", "global form passes"},
    {"", "30", "0305678", "0305678", "country code no number"},
    {"abc", "30", "0305678", "0305678", "country code no number"},
    {"1", "", "2125550199", "+12125550199", "ten digits"},
    {"1", "", "12125550199", "+12125550199", "eleven digits with 1"},
    {"1", "", "0114930567890", "+4930567890", "NANPA international prefix"},
    {"1", "", "5556789", "+15556789", "seven-digit 555"},
    {"1", "", "15556789", "+15556789", "1 and seven-digit 555"},
    {"1", "212", "5550199", "+15550199", "555 rule comes before the area code"},
    {"1", "212", "4567890", "+12124567890", "seven digits with area code"},
    {"1", "", "4567890", "4567890", "seven digits without area code: logged"},
    {"1", "2125", "4567890", "4567890", "area code not three characters: logged"},
    {"1", "", "011456", "011456", "011 needs more than six characters"},
};

TEST_F(number_forms, to_global_number_table)
{
    for (const global_case& c : global_cases)
        EXPECT_EQ(text_of(to_global_number(c.cc, c.ac, c.number)), c.global)
            << c.cc << " " << c.ac << " " << c.number << ": " << c.why;
}

TEST_F(number_forms, unconvertible_numbers_are_logged_once_each)
{
    struct case_t {
        const char* cc;
        const char* ac;
        const char* number;
    };
    // Both lack the area code that their length calls for, so they come back unconverted and leave
    // a line in the log.
    const case_t cases[] = {{"49", "", "567890"}, {"1", "", "4567890"}};
    // The log folds a line equal to the one before it: start from another.
    log_message(0, 0, "number forms test", str::null);
    for (const case_t& c : cases) {
        // Counted before and after, so that lines other code has logged for the same number do not
        // matter.
        int before = count_lines_containing(std::string("Cannot convert number ") + c.number +
                                            " into global format");
        to_global_number(c.cc, c.ac, c.number);
        EXPECT_EQ(count_lines_containing(std::string("Cannot convert number ") + c.number +
                                         " into global format"),
                  before + 1)
            << c.number;
    }
    // The counter-check: a number that converts must not add a line.
    int before = count_lines_containing("Cannot convert");
    to_global_number("49", "030", "567890");
    EXPECT_EQ(count_lines_containing("Cannot convert"), before);
}

// One number and the three forms a domain gives it. In domain 1, +4930567890 is dialled as 567890
// but displayed with its area code as 030567890, and +4940567890 needs 040567890 in both. A
// foreign number gets the domain's own international prefix: 00 in domain 1, 011 in domain 2. Text
// that was typed without a plus stays as it is for dialling and display.
struct domain_case {
    int domain;
    const char* number;
    const char* global;
    const char* dialable;
    const char* display;
};

// Domain 1: 49 / 030; domain 2: 1 / 212; domain 3: no country code.
const domain_case domain_cases[] = {
    {1, "567890", "+4930567890", "567890", "567890"},
    {1, "030567890", "+4930567890", "030567890", "030567890"},
    {1, "+4930567890", "+4930567890", "567890", "030567890"},
    {1, "+4940567890", "+4940567890", "040567890", "040567890"},
    {1, "+335678901", "+335678901", "00335678901", "+33-5678901"},
    {1, "+12125550199", "+12125550199", "0012125550199", "+1-212-555-0199"},
    {1, "+3535678901", "+3535678901", "003535678901", "+353-5678901"},
    {1, "12345", "12345", "12345", "12345"},
    {2, "2125550199", "+12125550199", "2125550199", "2125550199"},
    {2, "+12125550199", "+12125550199", "2125550199", "212-555-0199"},
    {2, "+15556789", "+15556789", "5556789", "555-6789"},
    {2, "+4930567", "+4930567", "0114930567", "011-49-30567"},
    {2, "+4930567890", "+4930567890", "0114930567890", "011-49-30567890"},
    {2, "+3535678901", "+3535678901", "0113535678901", "011-353-5678901"},
    {2, "+0567890", "+0567890", "0110567890", "011--0567890"},
    {2, "4567890", "+12124567890", "4567890", "4567890"},
    {3, "0305678", "0305678", "0305678", "0305678"},
    {3, "+4930567890", "+4930567890", "+4930567890", "+4930567890"},
    {1, "+4930", "+4930", "+4930", "+4930"},
};

TEST_F(number_forms, domain_conversions_table)
{
    load();
    for (const domain_case& c : domain_cases) {
        // Adds domain and number to the message of any check that fails in this round of the loop.
        SCOPED_TRACE(std::to_string(c.domain) + " " + c.number);
        EXPECT_EQ(text_of(to_global_number_for_domain(c.domain, c.number)), c.global);
        EXPECT_EQ(text_of(to_dialable_number(c.domain, c.number)), c.dialable);
        EXPECT_EQ(text_of(format_number_for_display(c.domain, c.number)), c.display);
    }
}

TEST_F(number_forms, typed_numbers_lose_their_separators_and_other_texts_stay)
{
    load();
    // A plus counts only in first place, and blanks, brackets, dashes, slashes and dots count as
    // separators. For +49 (30) 567-890 they go and +4930567890 remains. A star, a hash or a letter
    // makes the text no number, and it is stored unchanged.
    struct typed_case {
        int domain;
        const char* typed;
        const char* stored;
        bool number;   // is_phone_number_text
        const char* why;
    } cases[] = {
        {1, "+49 (30) 567-890", "+4930567890", true, "plus, blanks, brackets and dashes"},
        {1, "030/567.890", "+4930567890", true, "slash and dot"},
        {1, "567 890", "+4930567890", true, "a local number of the domain"},
        {2, "(212) 555-0199", "+12125550199", true, "another domain's rules"},
        {1, "*67", "*67", false, "a star code is unchanged"},
        {1, "12#3", "12#3", false, "a hash is unchanged"},
        {1, "49+30567890", "49+30567890", false, "a plus later in the text"},
        {1, "alice", "alice", false, "a name"},
        {1, "Meeting room", "Meeting room", false, "a label"},
        {1, "", "", false, "empty"},
        {1, "12-34", "1234", true, "too short to convert: only the separators go"},
        {1, "300", "300", true, "a short number"},
        {1, "- / -", "", false, "separators without a digit"},
        {1, "+", "+", false, "a plus alone"},
    };
    for (const typed_case& c : cases) {
        // The two answers are separate: "- / -" is no number, yet its separators go and an empty
        // text is stored, while a plus alone stays.
        EXPECT_EQ(text_of(normalize_phone_number(c.domain, c.typed)), c.stored) << c.why;
        EXPECT_EQ(is_phone_number_text(c.typed), c.number) << c.why;
    }
}

TEST_F(number_forms, country_code_length_of_malformed_numbers)
{
    // 0 means that no country code can be read. At least two digits must follow the plus, so "+1"
    // gives 0 but "+12" gives 1, while "+49" is already enough for 2. A missing plus, a letter
    // among these digits or a 0 right after the plus also gives 0.
    const std::pair<const char*, int> cases[] = {
        {"", 0},     {"+", 0},     {"+4", 0},   {"49", 0},   {"4930", 0},
        {"+0567", 0}, {"+a9", 0},   {"+4a", 0},  {"+49", 2},  {"+1", 0},
        {"+12", 1},  {"+353", 3},  {"+7495", 1}, {"+880", 3}, {"+999", 3},
    };
    for (auto& c : cases)
        EXPECT_EQ(country_code_length(c.first), c.second) << c.first;
}

// Every calling code that libphonenumber knows (geographic and non-geographic)
// gives its own length when it starts a number.
TEST_F(number_forms, country_code_length_agrees_with_phonenumbers)
{
    // Prints one calling code per line. Error output is discarded, so a missing interpreter or
    // module leaves the text empty.
    std::string codes = command_output(
        "/usr/bin/python3 -c 'import phonenumbers\n"
        "for cc in sorted(phonenumbers.COUNTRY_CODE_TO_REGION_CODE): print(cc)' 2>/dev/null");
    std::istringstream lines(codes);
    std::string code;
    int checked = 0;
    while (std::getline(lines, code)) {
        if (code.empty())
            continue;
        // The digits added make the code the start of a longer number: 49 becomes +495550123, and
        // the result must still be 2. No calling code is the beginning of another, so these digits
        // cannot turn it into a longer one.
        std::string number = "+" + code + "5550123";
        EXPECT_EQ(country_code_length(str_of(number)), (int)code.size()) << number;
        checked++;
    }
    // Without this lower limit an empty list would pass, because the loop would have checked
    // nothing.
    ASSERT_GE(checked, 200) << "python3-phonenumbers missing? output: " << codes;
}

}  // namespace number_forms_test
