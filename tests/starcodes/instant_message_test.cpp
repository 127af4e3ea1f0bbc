// Instant messages in-process: one SendMessage to the core names every
// current registration of the recipient once, with a Call-ID of 8 random
// characters and "@pbx"; the result counts the registrations; a subject
// with line breaks and other control bytes goes out as one line with blanks
// in their place; an empty subject gives no header; without registrations
// the command still goes out with no ID element and the result is 0.
#include <gtest/gtest.h>

#include <regex>

#include "accounts/instant_message_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "tests/calls/system_events_fixture.h"

namespace instant_message_test {

class instant_message : public system_events_test {};

TEST_F(instant_message, a_message_goes_out_once_naming_every_registration_and_counts_them)
{
    // A second phone of 42, and a row that repeats its first Call-ID.
    int second = registrations.new_row(false);
    registrations.set(second, column::callid, "reg-42b", false, false);
    registrations.set(second, column::tuser, "2", false, false);
    int repeat = registrations.new_row(false);
    registrations.set(repeat, column::callid, "reg-42", false, false);
    registrations.set(repeat, column::tuser, "2", false, false);

    EXPECT_EQ(send_instant_message(1, 2, str("hello & bye"), str("text/plain"), str("Hi")), 3);
    std::vector<std::string> sent = take_commands();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& c = sent[0];
    EXPECT_TRUE(std::regex_search(c, std::regex("<sns:SendMessage><ID>reg-42</ID><ID>reg-42b</ID>"
                                                "<CallID>[0-9a-z]{8}@pbx</CallID><From>")))
        << c;
    EXPECT_NE(c.find("sip:41@localhost"), std::string::npos) << c;
    EXPECT_NE(c.find("sip:42@localhost"), std::string::npos) << c;
    EXPECT_NE(c.find("<Method>MESSAGE</Method><Type>text/plain</Type><Body>hello &amp; bye</Body>"
                     "<OtherHeader name=\"Subject\">Hi</OtherHeader></sns:SendMessage>"),
              std::string::npos)
        << c;

    // Two messages never share their Call-ID.
    send_instant_message(1, 2, str("again"), str("text/plain"), str());
    std::vector<std::string> next = take_commands();
    ASSERT_EQ(next.size(), 1u);
    std::smatch first_id, second_id;
    ASSERT_TRUE(std::regex_search(c, first_id, std::regex("<CallID>([^<]*)</CallID>")));
    ASSERT_TRUE(std::regex_search(next[0], second_id, std::regex("<CallID>([^<]*)</CallID>")));
    EXPECT_NE(first_id[1].str(), second_id[1].str());
}

TEST_F(instant_message, the_subject_keeps_to_one_header_line_and_an_empty_one_gives_none)
{
    struct subject_case {
        const char* why;
        std::string subject;
        const char* header;     // the OtherHeader element; empty: none
    } cases[] = {
        {"CR LF and a header of its own", "Hi\r\nX-Injected: 1", "<OtherHeader name=\"Subject\">Hi  X-Injected: 1"
                                                                 "</OtherHeader>"},
        {"a lone LF, a tab, a NUL and DEL", std::string("a\nb\tc\0d\x7f" "e", 9),
         "<OtherHeader name=\"Subject\">a b c d e</OtherHeader>"},
        {"bytes above DEL stay", "Gr\xc3\xbc\xc3\x9f" "e", "<OtherHeader name=\"Subject\">Gr\xc3\xbc\xc3\x9f" "e"
                                                           "</OtherHeader>"},
        {"no subject", "", ""},
    };
    for (const subject_case& s : cases) {
        send_instant_message(1, 2, str("x"), str("text/plain"), str(s.subject.data(), (int)s.subject.size()));
        std::vector<std::string> sent = take_commands();
        ASSERT_EQ(sent.size(), 1u) << s.why;
        if (*s.header)
            EXPECT_NE(sent[0].find(s.header), std::string::npos) << s.why << ": " << sent[0];
        else
            EXPECT_EQ(sent[0].find("OtherHeader"), std::string::npos) << s.why << ": " << sent[0];
        std::string command = sent[0].substr(0, sent[0].find("</sns:SendMessage>"));
        EXPECT_EQ(command.find_first_of(std::string("\r\n\t\0\x7f", 5)), std::string::npos) << s.why;
    }
}

TEST_F(instant_message, an_account_without_registrations_gets_the_command_without_ids_and_counts_0)
{
    EXPECT_EQ(send_instant_message(1, 9, str("x"), str("text/plain"), str()), 0);
    std::vector<std::string> sent = take_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("<sns:SendMessage><CallID>"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("<ID>"), std::string::npos) << sent[0];
}

TEST_F(instant_message, without_the_table_nothing_is_sent)
{
    instant_message_calls = {};
    EXPECT_EQ(send_instant_message(1, 2, str("x"), str("text/plain"), str()), 0);
    EXPECT_TRUE(take_commands().empty());
    EXPECT_EQ(count_lines_containing("Instant messages are not available"), 1);
}

}  // namespace instant_message_test
