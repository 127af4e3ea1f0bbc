// The 14-digit times of the records: GMT for an empty or unknown zone, the
// zone's offset otherwise, a year of at least four digits.
#include <gtest/gtest.h>

#include "accounts/timezones.h"
#include "tests/common/text.h"
#include "trunkcalls/trunkcalls.h"

namespace record_time_text_test {

TEST(cdr_time_text, fourteen_digits_in_the_zone)
{
    read_timezones("<timezones><zone name=\"GMT\"><gmt_offset>0</gmt_offset></zone>"
                   "<zone name=\"Plus2\"><gmt_offset>7200</gmt_offset></zone>"
                   "<zone name=\"Minus5\"><gmt_offset>-18000</gmt_offset></zone></timezones>");
    struct {
        unsigned seconds;
        const char* zone;
        const char* text;
    } cases[] = {
        {1797204609u, "", "20261213233009"},
        {1797204609u, "GMT", "20261213233009"},
        {1797204609u, "Plus2", "20261214013009"},
        {1797204609u, "Minus5", "20261213183009"},
        {1797204609u, "No/Such", "20261213233009"},
        {0u, "", "19700101000000"},
        {951782400u, "", "20000229000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(cdr_time_text(c.seconds, str(c.zone))), c.text) << c.zone << " " << c.seconds;
}

}  // namespace record_time_text_test
