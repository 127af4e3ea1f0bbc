// Display forms of times, durations and call parties, and the shared HTML
// pieces of the page generators, over the accounts fixture (example.org in
// Germany, pbx.local carrying "localhost" in the North American plan).
#include <gtest/gtest.h>

#include <string>

#include "accounts/display_forms.h"
#include "accounts/html_builders.h"
#include "accounts_fixture.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/common/utc_time.h"

namespace display_forms_test {

class display_forms : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        load();
        timezone_fixture::load_fixture_zones("<zone name=\"Twelve\"><gmt_offset>0</gmt_offset><ampm>12</ampm></zone>\n"
                                             "<zone name=\"Day\"><gmt_offset>0</gmt_offset><ampm>24</ampm></zone>\n");
    }
};

static str time_text(int hour, int minute)
{
    return str(std::to_string(utc_seconds(2026, 12, 25, hour, minute, 0)).c_str()) + ".123";
}

struct time_case {
    const char* zone;
    const char* language;
    int hour;
    bool with_year;
    const char* expected;
};

const time_case time_cases[] = {
    {"Twelve", "en", 0, true, "2026/12/25 12:05A"},
    {"Twelve", "en", 9, true, "2026/12/25  9:05A"},
    {"Twelve", "en", 12, true, "2026/12/25 12:05P"},
    {"Twelve", "en", 13, true, "2026/12/25 1:05P"},
    {"Twelve", "de", 13, false, "12/25 1:05P"},
    {"Day", "de", 13, true, "25.12.2026 13:05"},
    {"Day", "de", 13, false, "25.12 13:05"},
    {"Day", "en", 13, true, "2026/12/25 13:05"},
    {"Day", "fr", 9, false, "12/25 09:05"},
    {"EU", "en", 13, true, "2026/12/25 14:05"},
};

TEST_F(display_forms, web_date_time_by_zone_and_language)
{
    for (const time_case& c : time_cases)
        EXPECT_EQ(text_of(format_web_date_time(time_text(c.hour, 5), c.zone, c.language, c.with_year)), c.expected)
            << c.zone << " " << c.language << " " << c.hour << ":05";
}

TEST_F(display_forms, durations)
{
    const std::pair<const char*, const char*> cases[] = {
        {"3725", "1:02:05"}, {"3600", "1:00:00"}, {"125", "02:05"}, {"59", "00:59"}, {"", ""}, {"36000", "10:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(text_of(format_duration_hms(c.first)), c.second) << c.first;
}

struct party_case {
    const char* party;
    int domain;
    const char* detail;
    const char* display;
    const char* address;
    const char* local_number;
};

const party_case party_cases[] = {
    // a remote caller with a display name: the number with its host
    {"\"Ann\" <sip:300@b.example>", 1, "", "Ann (300@b.example)", "300@example.org", ""},
    // local callers without one: the domain's grouping and dialable form
    {"<sip:+12125550199@pbx.local>", 2, "", "212-555-0199", "2125550199", "+12125550199"},
    {"<sip:+4930567890@example.org>", 1, "", "030567890", "567890", "+4930567890"},
    {"<sip:+4930567890@example.org>", 1, "cell", "030567890 (cell)", "567890", "+4930567890"},
    // a name of the domain other than its primary one counts too
    {"<sip:41@www.example.org>", 1, "", "41", "41", "41"},
    // a telephone number at any host: grouped without the host
    {"<sip:+4930567890@gw.example;user=phone>", 1, "", "030567890", "567890", "+4930567890"},
    // a remote caller without a display name: number and host
    {"<sip:bob@b.example>", 1, "x", "bob@b.example", "bob@example.org", ""},
    // with a display name user=phone does not make the party local
    {"Ann <sip:+4930567890@gw.example;user=phone>", 1, "", "Ann (030567890@gw.example)", "567890",
     "+4930567890"},
    // an unknown host is not local to the domain that carries "localhost"
    {"<sip:300@b.example>", 2, "", "300@b.example", "300@pbx.local", ""},
    {"<sip:300@localhost>", 2, "", "300", "300", "300"},
    {"", 1, "", "", "@example.org", ""},
    // a display name equal to the number shows once
    {"\"41\" <sip:41@example.org>", 1, "", "41", "41", "41"},
    {"\"Ann\" <sip:41@example.org>", 1, "detail", "Ann (41)", "41", "41"},
};

TEST_F(display_forms, call_parties)
{
    for (const party_case& c : party_cases) {
        EXPECT_EQ(text_of(format_party_display(c.party, c.domain, c.detail)), c.display) << c.party;
        EXPECT_EQ(text_of(format_party_address(c.party, c.domain)), c.address) << c.party;
        EXPECT_EQ(text_of(local_number_of_uri(c.party, c.domain)), c.local_number) << c.party;
    }
    EXPECT_EQ(text_of(format_sip_uri(1, "41")), "<sip:41@example.org>");
}

TEST_F(display_forms, html_pieces)
{
    EXPECT_EQ(text_of(script_string_escape("a\r\nb'c\\d")), "a\\nb\\'c\\\\d");
    EXPECT_EQ(text_of(html_input_field("n", "say \"<hi>\"", "cText")),
              "<input name=\"n\" value=\"say &#34;&#60;hi&#62;&#34;\" class=\"cText\">");
    std::map<str, str> rows = {{"b", "<td>2</td>"}, {"B", "<td>1</td>"}, {"a", "<td>3</td>"}};
    EXPECT_EQ(text_of(append_row_list(rows, true)), "<tr><td>1</td></tr>\r\n<tr><td>3</td></tr>\r\n<tr><td>2</td></tr>\r\n");
    EXPECT_EQ(text_of(append_row_list(rows, false)), "<td>1</td>\r\n<td>3</td>\r\n<td>2</td>\r\n");
}

}  // namespace display_forms_test
