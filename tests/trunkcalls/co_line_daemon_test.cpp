// From outside, trunk "prov" (its `send_email` "true") with two CO lines,
// "l1" and "l2", each an account of its own, whose directions each case
// sets: with a line for outgoing calls 201's call reaches the provider; with
// only lines for incoming calls the provider gets no INVITE and the
// administrators get "CO-line allocation failed on trunk prov" listing the
// lines; a provider's call in (naming no line) with only lines for outgoing
// calls is refused with 500 "Line Unavailable". Two calls out at once with
// one outgoing line, and a provider call naming its line, follow.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/email_record.h"

namespace co_line_daemon_test {

struct co_line_case {
    const char* name;
    const char* l1_type;
    const char* l2_type;
    bool reaches_provider;   // 201's outgoing call
    const char* incoming;    // the status line of a provider's call in
};

const co_line_case co_line_cases[] = {
    {"an_outgoing_line_is_free", "i", "o", true, ""},
    {"no_line_for_outgoing_calls", "i", "i", false, ""},
    {"no_line_for_incoming_calls", "o", "o", true, "SIP/2.0 500 Line Unavailable"},
};

// Trunk "prov" with lines l1 and l2 of the directions line_type gives.
class co_lines_fixture : public outbound_call_daemon_fixture {
protected:
    // The provider's calls in come from its port and go to 202.
    row_cells prov_cells() const override
    {
        return {{"send_email", "true"},
                {"aadr", "127.0.0.1:" + std::to_string(trunk_port)},
                {"dial_extension", "202"}};
    }

    void prepare_directory() override
    {
        outbound_call_daemon_fixture::prepare_directory();
        write_row_file(dir, "colines", 1, {{"trunk", "1"}, {"type", line_type(1)}});
        write_row_file(dir, "colines", 2, {{"trunk", "1"}, {"type", line_type(2)}});
        for (int line : {1, 2}) {
            std::string account = std::to_string(300 + line);
            write_row_file(dir, "users", 300 + line,
                           {{"alias", account}, {"domain", "1"}, {"type", "colines"}, {"id", std::to_string(line)}});
            write_row_file(dir, "user_alias", 300 + line,
                           {{"user", account}, {"domain", "1"}, {"name", "l" + std::to_string(line)}});
        }
    }

    // "i": incoming calls only, "o": outgoing only, "": both.
    virtual std::string line_type(int line) const = 0;

    std::vector<std::string> allocation_mails() const
    {
        std::vector<std::string> out;
        for (const std::string& line : email_record_lines(dir))
            if (line.find("CO-line allocation failed on trunk prov") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

class co_line_daemon : public co_lines_fixture, public ::testing::WithParamInterface<co_line_case> {
protected:
    std::string line_type(int line) const override { return line == 1 ? GetParam().l1_type : GetParam().l2_type; }
};

TEST_P(co_line_daemon, the_lines_decide_who_gets_through)
{
    const co_line_case& c = GetParam();
    if (*c.incoming) {
        EXPECT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_refused.xml", trunk_port, folder(), sip_port,
                          {"-key", "coline", "", "-mi", "127.0.0.1", "-mp",
                           std::to_string(free_media_port())});
        ASSERT_GT(sipp, 0);
        EXPECT_EQ(sipp_result(), 0) << failure_text() << log_text();
        EXPECT_EQ(failure_line(), c.incoming) << log_text();
        EXPECT_EQ(allocation_mails().size(), 1u) << log_text();
        EXPECT_EQ(count_in_log("INVITE sip:202@"), 0) << log_text();
        return;
    }
    pid_t prov = start_refusing_provider(trunk_port, "prov", "486", "Busy Here");
    pid_t second = start_refusing_provider(second_port, "second", "503", "Second Trunk Down");
    ASSERT_GT(prov, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567"), 0) << failure_text();
    if (c.reaches_provider) {
        EXPECT_EQ(sipp_exit_code(prov, 20), 0) << slurp_file(provider_folder("prov") + "/sipp.txt");
        EXPECT_TRUE(allocation_mails().empty()) << log_text();
    } else {
        stop(prov);
        EXPECT_EQ(sipp_messages(provider_folder("prov")).find("INVITE"), std::string::npos) << log_text();
        // The dial plan's choice and the call's own each tell; the lines in
        // the order the table gives them.
        std::vector<std::string> mails = allocation_mails();
        ASSERT_FALSE(mails.empty()) << log_text();
        const std::string tail = " are busy. This is a notification email. Do not reply.";
        for (const std::string& mail : mails)
            EXPECT_TRUE(mail.find("body=All lines l1:i l2:i" + tail) != std::string::npos ||
                        mail.find("body=All lines l2:i l1:i" + tail) != std::string::npos)
                << mail;
    }
    stop(second);
}

INSTANTIATE_TEST_SUITE_P(cases, co_line_daemon, ::testing::ValuesIn(co_line_cases),
                         [](const ::testing::TestParamInfo<co_line_case>& info) { return info.param.name; });

// How often the text holds the word.
size_t occurrences(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

// l1 for calls both ways, l2 for incoming calls only.
class co_line_busy : public co_lines_fixture {
protected:
    std::string line_type(int line) const override { return line == 1 ? "" : "i"; }
};

// While 201's first call rings at the provider on l1, its second finds no
// line for outgoing calls: the provider sees one INVITE, the second call is
// refused, and the administrators are told which lines are busy.
TEST_F(co_line_busy, a_second_call_out_while_the_only_outgoing_line_rings_gets_no_line)
{
    pid_t prov = start_provider("tests/trunkcalls/scenarios/uas_trunk_rings_long.xml", trunk_port, "prov");
    ASSERT_GT(prov, 0);
    std::string first_folder = folder() + "/first";
    mkdir(first_folder.c_str(), 0700);
    pid_t first = sipp_start("tests/trunkcalls/scenarios/uac_dial_given_up.xml", free_tcp_udp_port(), first_folder,
                             sip_port, {"-key", "number", "0401234567"});
    ASSERT_GT(first, 0);
    // The provider rings: l1 has its leg.
    bool ringing = false;
    for (int i = 0; i < 100 && !ringing; i++) {
        ringing = sipp_messages(provider_folder("prov")).find("INVITE sip:") != std::string::npos;
        if (!ringing)
            usleep(100000);
    }
    ASSERT_TRUE(ringing) << log_text();
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0407654321"), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(first, 30), 0) << slurp_file(first_folder + "/sipp.txt") << log_text();
    stop(prov);
    std::string provider_saw = sipp_messages(provider_folder("prov"));
    EXPECT_EQ(occurrences(provider_saw, "INVITE sip:"), 1u) << provider_saw;
    EXPECT_EQ(provider_saw.find("7654321"), std::string::npos) << provider_saw;
    std::vector<std::string> mails = allocation_mails();
    ASSERT_FALSE(mails.empty()) << log_text();
    // The lines in the order the table gives them.
    const std::string tail = " are busy. This is a notification email. Do not reply.";
    for (const std::string& mail : mails)
        EXPECT_TRUE(mail.find("body=All lines l1 l2:i" + tail) != std::string::npos ||
                    mail.find("body=All lines l2:i l1" + tail) != std::string::npos)
            << mail;
}

// Both lines for outgoing calls only: a provider's call naming l2 in its
// request address takes that line, where one naming no line is refused
// with 500 "Line Unavailable" (the case above).
class co_line_named : public co_lines_fixture {
protected:
    std::string line_type(int) const override { return "o"; }
};

TEST_F(co_line_named, a_provider_call_naming_a_line_takes_it)
{
    EXPECT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_refused.xml", trunk_port, folder(), sip_port,
                      {"-key", "coline", ";coline=l2", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(sipp, 0);
    sipp_result();
    EXPECT_NE(failure_line(), "SIP/2.0 500 Line Unavailable") << failure_text() << log_text();
    EXPECT_TRUE(allocation_mails().empty()) << log_text();
    EXPECT_EQ(count_in_log("CO-line allocation failed"), 0) << log_text();
}

}  // namespace co_line_daemon_test
