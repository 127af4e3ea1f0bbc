// The meaning of the digits typed at an auto attendant's menu, key by key:
// the dial-by-name trigger, fixed and pattern options, the "#" form of an
// option, the language switch, mailbox prefixes, the three completion rules
// and excluded numbers. Attendant 700 (attendants row 4) of example.org,
// with the fixture's extensions 123 and 200 and an extension 12.
#include <string>
#include <utility>
#include <vector>

#include "db/schema.h"
#include "db/column_names.h"
#include "ivr/attendant.h"
#include "ivr_fixture.h"

namespace attendant_digits_test {

// Feeds keys one at a time to classify_digits and checks the short result text after each, then
// the number and target left at the end. The table test writes a row's cells into the attendant
// and domain tables, builds a fresh attendant, plays the keys and blanks those cells again before
// the next row. Its fixture supplies one call row that the attendants are built on. Two smaller
// tests use the same fixture to follow the language stored in that call row and to count a log
// line.
typedef std::vector<std::pair<const char*, std::string>> cells;

struct digits_case {
    const char* why;
    cells attendant;   // columns of attendants row 4
    cells domain;      // columns of domains row 1
    // Runs parallel to results: the loop reads results[i] for keys[i], so a row needs at least as
    // many results as keys.
    std::vector<const char*> keys;   // digits are appended to the number, "#" is not
    std::vector<const char*> results;
    const char* number;              // the number after the last key
    int target;                      // the target after the last key
};

const std::vector<digits_case> cases = {
    {"name trigger typed exactly: dial by name before any option",
     {{"name_trigger", "0"}, {"input_0", "0"}, {"code_0", "200"}}, {}, {"0"}, {"n"}, "0", 0},
    {"a longer trigger holds back a fixed length of 1",
     {{"name_trigger", "00"}, {"completion", "1"}}, {}, {"0"}, {""}, "0", 0},
    {"option 3 with input 5 and code 100: at once, normalised",
     {{"input_3", "5"}, {"code_3", "100"}}, {}, {"5"}, {"r"}, "100", 0},
    {"pattern 7xx: taken at the third digit",
     {{"input_1", "7xx"}, {"code_1", "200"}}, {}, {"7", "0", "1"}, {"", "", "r"}, "200", 0},
    {"pattern option without code: the completion rule decides",
     {{"input_1", "7xx"}, {"completion", "3"}}, {}, {"7", "0", "1"}, {"", "", "c"}, "701", 0},
    {"input 12# and code 200: nothing on 1 and 2, the option on #",
     {{"input_2", "12#"}, {"code_2", "200"}, {"completion", "pound"}}, {}, {"1", "2", "#"}, {"", "", "r"}, "200",
     0},
    {"language switch: first to the second language",
     {{"input_1", "9"}, {"prompt_1", "lang"}, {"second_lang", "de"}}, {}, {"9"}, {"l"}, "", 0},
    {"mailbox prefix 8: the mailbox as soon as the rest names an extension",
     {}, {{"mb_prefix", "8"}}, {"8", "2", "0", "0"}, {"", "", "", "m"}, "8200", 13},
    {"mailbox prefix with a fixed length: the prefix counts on top",
     {{"completion", "3"}}, {{"mb_prefix", "8"}}, {"8", "9", "9", "9"}, {"", "", "", "c"}, "8999", 0},
    {"mailbox prefix while external voicemail is in use: an ordinary number",
     {{"completion", "3"}}, {{"mb_prefix", "8"}, {"voicemail", "sip:vm@example.net"}}, {"8", "2", "0", "0"},
     {"", "", "", "c"}, "8200", 0},
    {"automatic: 12 completes at once although 123 exists",
     {}, {}, {"1", "2"}, {"", "c"}, "12", 17},
    {"automatic: nothing begins with 9",
     {}, {}, {"9"}, {"c"}, "9", 0},
    {"fixed length 3", {{"completion", "3"}}, {}, {"2", "0", "0"}, {"", "", "c"}, "200", 13},
    {"pound: only # completes", {{"completion", "pound"}}, {}, {"2", "0", "0", "#"}, {"", "", "", "c"}, "200",
     13},
    {"an excluded number completes without a target",
     {{"completion", "3"}, {"excluded", "123 200"}}, {}, {"2", "0", "0"}, {"", "", "c"}, "200", 0},
    {"with special_key false a * option takes the key",
     {{"special_key", "false"}, {"input_4", "*"}, {"code_4", "123"}}, {}, {"*"}, {"r"}, "123", 0},
};

class attendant_digits : public ivr_test {
protected:
    int call = 0;
    void SetUp() override
    {
        ivr_test::SetUp();
        // Account 17 is the target expected when "12" completes; it is added before the rebuild so
        // that the domain indexes cover it.
        add_account(17, 1, "12", "extensions", 5);
        rebuild_all_domain_indexes();
        call = cobjs.new_row(false);
        cobjs.set(call, column::iu, "16", false, false);
        // Ties the call to domain row 1, the row whose columns the cases change.
        cobjs.set(call, column::domain, "1", false, false);
    }
};

TEST_F(attendant_digits, each_key_gives_the_result_of_the_digits_so_far)
{
    for (const digits_case& c : cases) {
        set_row(attendants, 4, c.attendant);
        set_row(domains, 1, c.domain);
        attendant a(call);
        a.number = str();
        for (size_t i = 0; i < c.keys.size(); i++) {
            str key(c.keys[i]);
            // "#" is classified but never appended. In the "12#" case the number is still "12"
            // when "#" arrives, and the chosen option then leaves "200".
            if (key != "#")
                a.number.append(key);
            // A failed EXPECT does not leave the test, so the cells are still blanked below and
            // the remaining rows still run.
            EXPECT_EQ(text_of(a.classify_digits(key)), c.results[i]) << c.why << ", key " << i;
        }
        EXPECT_EQ(text_of(a.number), c.number) << c.why;
        EXPECT_EQ(a.target, c.target) << c.why;
        // The next table row uses the same call, so this attendant lets go of it before being
        // destroyed at the end of the iteration.
        a.call = 0;
        // Only the columns this row set are blanked. A completion of "3" left behind would carry a
        // fixed length into the later automatic cases.
        for (const auto& cell : c.attendant)
            attendants.set(4, cell.first, str(), true, false);
        for (const auto& cell : c.domain)
            domains.set(1, cell.first, str(), true, false);
    }
}

TEST_F(attendant_digits, the_language_key_switches_back_and_forth)
{
    set_row(attendants, 4, {{"input_1", "9"}, {"prompt_1", "lang"}, {"second_lang", "de"}});
    attendant a(call);
    a.call = call;
    // The third round shows that the switch still works after returning to "en".
    for (const char* expected : {"de", "en", "de"}) {
        // Set anew each round because the switch empties the number, as checked below.
        a.number = "9";
        EXPECT_EQ(text_of(a.classify_digits("9")), "l");
        EXPECT_EQ(text_of(cobjs.get(call, column::lang)), expected);
        EXPECT_EQ(text_of(a.number), "");
    }
    a.call = 0;
}

TEST_F(attendant_digits, an_ignored_mailbox_prefix_is_logged)
{
    set_row(domains, 1, {{"mb_prefix", "8"}, {"voicemail", "sip:vm@example.net"}});
    attendant a(call);
    a.number = "82";
    // Only this key is classified, with "82" already in place, so one log line is expected.
    a.classify_digits("2");
    a.call = 0;
    EXPECT_EQ(count_lines("Mailbox prefix ignored because external voicemail in use"), 1);
}

}  // namespace attendant_digits_test
