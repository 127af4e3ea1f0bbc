// RequestPassword from the core: always one SendPassword with the Index,
// carrying user name and password only for an account of the named domain
// (an unknown domain name meaning the default domain), and the password in
// no log line.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "tests/calls/system_events_fixture.h"

namespace password_event_test {

// Sends RequestPassword events through the same dispatch as the core's; the answer is read back
// from the recorded commands right after the call.
class password_event : public system_events_test {
protected:
    void request(const std::string& fields) { dispatch_sns_event(str_of(event_text("RequestPassword", fields))); }
};

TEST_F(password_event, the_answer_carries_the_password_only_for_an_account_of_the_named_domain)
{
    // User 51 appears twice: asked for under localhost it gets the bare Index 9, under other.org
    // its password. An account of another domain thus looks the same to the asker as a user that
    // doesn't exist.
    struct password_case {
        const char* why;
        const char* fields;
        const char* answer;   // the SendPassword body
    } cases[] = {
        {"an account of the domain", "<Index>7</Index><User>41</User><Domain>localhost</Domain>",
         "<sns:SendPassword><Index>7</Index><Username>41</Username><Password>pw41</Password></sns:SendPassword>"},
        {"a domain name of no domain: the default domain",
         "<Index>8</Index><User>42</User><Domain>nowhere.example</Domain>",
         "<sns:SendPassword><Index>8</Index><Username>42</Username><Password>pw42</Password></sns:SendPassword>"},
        {"a user only in another domain", "<Index>9</Index><User>51</User><Domain>localhost</Domain>",
         "<sns:SendPassword><Index>9</Index></sns:SendPassword>"},
        {"the same user in its own domain", "<Index>10</Index><User>51</User><Domain>other.org</Domain>",
         "<sns:SendPassword><Index>10</Index><Username>51</Username><Password>pw51</Password></sns:SendPassword>"},
        {"no such user", "<Index>11</Index><User>77</User><Domain>localhost</Domain>",
         "<sns:SendPassword><Index>11</Index></sns:SendPassword>"},
        {"nothing but the Index", "<Index>12</Index>", "<sns:SendPassword><Index>12</Index></sns:SendPassword>"},
    };
    for (const password_case& c : cases) {
        request(c.fields);
        // Taking the commands also removes them, so the count of one below is for this request
        // alone.
        std::vector<std::string> sent = take_commands();
        ASSERT_EQ(sent.size(), 1u) << c.why;
        // The answer is compared together with the Body tags around it, so a Username or Password
        // added to a bare Index would fail the test.
        EXPECT_NE(sent[0].find(std::string("<env:Body>") + c.answer + "</env:Body>"), std::string::npos)
            << c.why << "\n" << sent[0];
    }
}

TEST_F(password_event, the_password_reaches_no_log_line)
{
    // Categories 0 to 14 are all switched on, so that a line normally left out of the log would be
    // stored and searched too.
    for (int c = 0; c < 15; c++)
        set_log_category(c, true);
    request("<Index>7</Index><User>41</User><Domain>localhost</Domain>");
    std::vector<std::string> sent = take_commands();
    ASSERT_EQ(sent.size(), 1u);
    // Shows that the password really passed through this request; without it, the search of the
    // log could succeed merely because nothing was looked up.
    EXPECT_NE(sent[0].find("<Password>pw41</Password>"), std::string::npos) << sent[0];
    for (const std::string& line : logged())
        EXPECT_EQ(line.find("pw41"), std::string::npos) << line;
}

}  // namespace password_event_test
