// The texts of the TAPI interface: the dialable part of an address, the
// values of a client's body lines, the line number of a client's text and
// the body that reports each leg state.
#include <gtest/gtest.h>

#include <string>

#include "apis/tapi_actions.h"
#include "apis/tapi_line_events.h"
#include "tests/common/text.h"

namespace tapi_texts_test {

TEST(tapi_texts, an_address_keeps_its_digits_and_a_leading_plus)
{
    // A plus counts as leading while no character has been kept yet: "a+b1" gives "+1" because the
    // letter is dropped, but "1+2" gives "12". Of "++5" only the first plus stays, and an address
    // without digits gives an empty text.
    const struct {
        const char* address;
        const char* number;
    } cases[] = {
        {"sip:+4 (9) 7", "+497"}, {"+1 (2) 3", "+123"}, {"1+2", "12"},   {"2 0(2)", "202"},
        {"++5", "+5"},            {"abc", ""},          {"", ""},         {"a+b1", "+1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(tapi_clean_number(c.address)), c.number) << c.address;
}

TEST(tapi_texts, body_lines_are_found_without_case_and_trimmed)
{
    // The names differ in case from those asked for, and the values have spaces or a tab before
    // them and, for the action, a space before the line end.
    str body = "action:  MakeCall \r\nLINE:\t3\r\nAddress: 202\r\n";
    EXPECT_EQ(text_of(tapi_body_value(body, "Action")), "MakeCall");
    EXPECT_EQ(text_of(tapi_body_value(body, "Line")), "3");
    EXPECT_EQ(text_of(tapi_body_value(body, "Address")), "202");
    // A name that no line carries gives an empty text.
    EXPECT_EQ(text_of(tapi_body_value(body, "Param1")), "");
}

TEST(tapi_texts, a_line_number_is_the_leading_integer_of_the_text)
{
    // Leading blanks, zeros and a plus sign are accepted, and reading stops at the first other
    // character, so "12ab" gives 12. Text without a leading number gives 0, the same as empty
    // text.
    const struct {
        const char* text;
        int line;
    } cases[] = {{"3", 3}, {" 007", 7}, {"12ab", 12}, {"+4", 4}, {"x", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tapi_line_number(c.text), c.line) << c.text;
}

TEST(tapi_texts, each_leg_state_has_its_body)
{
    const std::string head = "Message: LINE_CALLSTATE\r\nLine: 3\r\n";
    const std::string outbound = "Param2: LINECALLORIGIN_OUTBOUND\r\n";
    const std::string ended = "Param1: LINECALLSTATE_DISCONNECTED\r\nParam2: LINEDISCONNECTMODE_NORMAL\r\n";
    // The names cross over: state "ringback" is reported as OFFERING, and "alerting" as RINGBACK.
    // "holding" gives the same body as "connected", while "onhold" and "seized" have no Param2
    // line. "Connected" with a capital and the empty state get the disconnected body, so states
    // match by exact case and an unmatched one counts as ended.
    const struct {
        const char* state;
        std::string rest;
    } cases[] = {
        {"ringback", "Param1: LINECALLSTATE_OFFERING\r\n" + outbound},
        {"alerting", "Param1: LINECALLSTATE_RINGBACK\r\n" + outbound},
        {"connected", "Param1: LINECALLSTATE_CONNECTED\r\n" + outbound},
        {"onhold", "Param1: LINECALLSTATE_ONHOLD\r\n"},
        {"holding", "Param1: LINECALLSTATE_CONNECTED\r\n" + outbound},
        {"seized", "Param1: LINECALLSTATE_DIALTONE\r\n"},
        {"idle", ended},
        {"terminated", ended},
        {"Connected", ended},
        {"", ended},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(tapi_call_state_body(c.state, 3)), head + c.rest) << c.state;
}

}  // namespace tapi_texts_test
