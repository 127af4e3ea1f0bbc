// A phone registering with the running daemon, its account answered by the
// application's handlers: challenge, the 200 with the granted expiry and a Date, the events
// the application sees, and how refreshes are answered and reported.
#include <gtest/gtest.h>

#include "tests/registrar/register_daemon_fixture.h"

namespace register_flow_daemon_test {

using namespace register_daemon_fixture;

// "expires=N" as the Contact's only parameter, N in [low, high].
void expect_contact_expiry(const std::string& answer, int low, int high)
{
    // The match keeps iterators into the string it searched, so the Contact is held in a variable
    // of its own and not passed as a temporary.
    std::smatch m;
    std::string contact = header(answer, "Contact");
    // regex_match wants the whole header to fit, so a second Contact or a further parameter fails
    // here. A failed ASSERT returns from this helper only and keeps std::stoi from an empty group;
    // the calling test runs on.
    ASSERT_TRUE(std::regex_match(contact, m, std::regex("<sip:alice@127\\.0\\.0\\.1:[0-9]+>;expires=([0-9]+)")))
        << answer;
    int expires = std::stoi(m[1].str());
    EXPECT_GE(expires, low);
    EXPECT_LE(expires, high);
}

// Shared ground of the flow tests: one phone and one message m, which each test changes step by
// step, so that CSeq, tags and headers carry over from one request to the next.
class register_flow : public register_daemon_fixture::register_daemon {
protected:
    udp_phone phone;
    register_message m;
    std::string to_tag;

    void SetUp() override
    {
        daemon_test::SetUp();
        // The account rows have to be on disk before the daemon starts.
        write_alice_account();
        // No bus rules are given, so the application's own handlers decide. min_expires 30 is what
        // the refresh asking for 5 is raised to, and save_registration makes the row file that the
        // first test waits for.
        start_with("", "<min_expires>30</min_expires><save_registration>true</save_registration>");
    }

    // Registers with Digest and keeps the To tag of the 200.
    void register_alice()
    {
        std::string answer = register_with_digest(phone, m);
        ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
        std::smatch t;
        std::string to = header(answer, "To");
        // The tag ends at a semicolon or a closing bracket, so "tag=abc;x=1" yields "abc".
        ASSERT_TRUE(std::regex_search(to, t, std::regex("tag=([^;>]+)"))) << to;
        to_tag = t[1].str();
    }
};

TEST_F(register_flow, digest_then_200_with_the_granted_expiry_a_date_and_one_question_of_each_kind)
{
    // A copy goes out without credentials; m itself becomes the second request, with CSeq 2 and
    // the answer to the challenge.
    register_message first = m;
    std::string challenge = exchange(phone, first);
    EXPECT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required");
    m.cseq = 2;
    m.extra = alice_authorization(challenge);
    std::string answer = exchange(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    // The request asks for 60 seconds; two either way are allowed.
    expect_contact_expiry(answer, 58, 62);
    EXPECT_TRUE(std::regex_match(header(answer, "Date"),
                                 std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{1,2} "
                                            "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                                            "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT")))
        << answer;
    // Two REGISTERs went out, yet the policy is asked for once and one request is reported: the
    // second REGISTER does not ask for the policy again, and the challenged one is not reported.
    EXPECT_EQ(events_named("GetRegisterPolicy"), 1);
    // An ASSERT, because the next line takes element 0 of the matching lines.
    ASSERT_EQ(events_named("RegisterRequest"), 1);
    std::string report = bus.lines_with("<sns:RegisterRequest>")[0];
    EXPECT_EQ(event_field(report, "Call-ID"), "reg-1");
    EXPECT_EQ(event_field(report, "Expires"), "60");
    EXPECT_EQ(event_field(report, "Transport"), "udp:127.0.0.1:" + std::to_string(phone.port));
    // The application keeps the granted binding: a row file.
    std::string row;
    // The row may be written after the 200 has gone out, so the file is read up to 50 times with a
    // bus read of 100 between the tries; the loop ends as soon as the Call-ID shows up.
    for (int i = 0; i < 50 && row.find("reg-1") == std::string::npos; i++) {
        row = slurp_file(dir + "/registrations/1.xml");
        bus.read_for(100);
    }
    EXPECT_NE(row.find("reg-1"), std::string::npos) << row;
    // The password and the Digest answer stay out of the log.
    std::string log = log_text();
    EXPECT_EQ(log.find("alice-secret"), std::string::npos);
    // The 40 characters are the 10 of response=" and the first 30 of the value. Without a response
    // parameter substr would throw, so the check cannot pass on an empty search.
    EXPECT_EQ(log.find(m.extra.substr(m.extra.find("response=\""), 40)), std::string::npos);
}

// One refresh after a finished registration: what it changes, and what must come back.
struct refresh_case {
    // Becomes the test's name, so it may hold only letters, digits and underscores and must be
    // unique in the table.
    const char* why;
    bool keep_to_tag;
    std::string expires;
    std::string extra;
    const char* reported;       // the event the refresh brings: "RRU" or "RegisterRequest"
    // Both bounds are inclusive.
    int low, high;              // the Contact expiry of its 200
};

class refresh_cases : public register_flow, public ::testing::WithParamInterface<refresh_case> {};

TEST_P(refresh_cases, a_refresh_is_answered_and_reported_as_the_table_says)
{
    const refresh_case& c = GetParam();
    register_alice();
    // Counted after the first registration, whose own report must not pass for that of the
    // refresh.
    int requests_before = events_named("RegisterRequest");
    m.cseq++;
    m.to_tag = c.keep_to_tag ? to_tag : "";
    m.expires = c.expires;
    // The extra headers are replaced as a whole, so the refresh carries no Digest answer; a 200
    // therefore shows that it was accepted without a new challenge.
    m.extra = c.extra;
    std::string answer = exchange(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    expect_contact_expiry(answer, c.low, c.high);
    // The 200 of a checked registration carries a Date, as the first test shows, so its absence
    // tells the two paths apart.
    EXPECT_EQ(header(answer, "Date"), "") << "no check ran";
    // The field is a char pointer; the std::string makes this a comparison of text, not of
    // addresses.
    if (std::string(c.reported) == "RRU") {
        EXPECT_EQ(events_named("RRU"), 1);
        EXPECT_EQ(events_named("RegisterRequest"), requests_before);
    } else {
        // Both events are counted in either branch, so a refresh reported in both ways fails too.
        EXPECT_EQ(events_named("RRU"), 0);
        EXPECT_EQ(events_named("RegisterRequest"), requests_before + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, refresh_cases,
    ::testing::Values(
        refresh_case{"same_call_id_to_tag_and_contact_is_answered_at_once", true, "60", "", "RRU", 58, 62},
        refresh_case{"without_a_to_tag_it_gets_a_new_one_and_is_reported", false, "60", "", "RegisterRequest", 58,
                     62},
        // Reported values are unchanged, so the refresh path clamps to min_expires.
        refresh_case{"expires_5_is_raised_to_min_expires", true, "5", "", "RRU", 28, 32},
        refresh_case{"a_new_user_agent_is_reported", true, "60", "User-Agent: Phone/2\r\n", "RegisterRequest", 58,
                     62}),
    [](const ::testing::TestParamInfo<refresh_case>& info) { return std::string(info.param.why); });

TEST_F(register_flow, unregistering_with_expires_0_granted_0_has_no_contact_and_expires_at_once)
{
    register_alice();
    m.cseq++;
    m.to_tag = to_tag;
    // Zero is not raised to min_expires as the 5 in the table above is: it ends the binding.
    m.expires = "0";
    std::string answer = exchange(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    EXPECT_EQ(header(answer, "Contact"), "");
    // One for the registration, one for its end.
    EXPECT_EQ(events_named("RegisterRequest"), 2) << "an unregistration is always reported";
    // The binding was asked for 60 seconds, so an expiry event within this short wait comes from
    // the unregistration and not from time running out.
    EXPECT_NE(bus.wait_for("<sns:RegisterExpires><Call-ID>reg-1</Call-ID>", 3), "");
}

TEST_F(register_flow, a_known_call_id_from_another_address_is_checked_and_the_binding_stays)
{
    register_alice();
    // A second loopback address makes the source differ; the fd is checked because binding to it
    // can fail.
    udp_phone other("127.0.0.2");
    ASSERT_GE(other.fd, 0);
    // A copy, so m stays the bound phone's message. The copy uses up m.cseq + 1, which is why the
    // phone's own refresh below goes on by 2.
    register_message moved = m;
    moved.cseq = m.cseq + 1;
    moved.to_tag = to_tag;
    std::string answer = exchange(other, moved);
    EXPECT_EQ(status_line(answer), "SIP/2.0 401 Authentication Required") << answer;
    // From where it is bound, the binding still refreshes without a check.
    m.cseq += 2;
    m.to_tag = to_tag;
    std::string refresh = exchange(phone, m);
    EXPECT_EQ(status_line(refresh), "SIP/2.0 200 Ok") << refresh;
    EXPECT_EQ(header(refresh, "Date"), "");
    // Exactly one: the refresh from the bound address is reported, the challenged request from the
    // other one is not.
    EXPECT_EQ(events_named("RRU"), 1);
    EXPECT_EQ(log_text().find("Source address for"), std::string::npos);
}

} // namespace register_flow_daemon_test
