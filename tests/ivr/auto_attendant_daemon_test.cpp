// From outside, a call to an auto attendant without recordings of its own
// (account 50, `welcome_loop` "2"): the attendant answers, plays the
// built-in welcome with two seconds of pause, then the question for an
// extension number; with no key pressed, welcome and question play twice
// and the daemon hangs up. The prompt files are the build's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"

namespace auto_attendant_daemon_test {

class auto_attendant : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 50, 1, "attendants", "50", {{"welcome_loop", "2"}});
    }

    // The prompt lists the application asked the caller's leg to play, in
    // order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> out;
        std::string text = log_text();
        const std::string head = ": Play ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            size_t end = text.find('\n', at);
            out.push_back(text.substr(at + head.size(), end - at - head.size()));
        }
        return out;
    }
};

TEST_F(auto_attendant, welcome_and_question_play_twice_then_the_call_ends)
{
    sipp = sipp_start("tests/ivr/scenarios/uac_calls_auto_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "50"});
    EXPECT_EQ(sipp_result(), 0) << "the attendant answers and hangs up\n" << failure_text();
    const std::string welcome = "audio_en/aa_welcome_auto.wav space20";
    const std::string question = "audio_en/aa_enter_extension_number.wav space20";
    EXPECT_EQ(played(), (std::vector<std::string>{welcome, question, welcome, question})) << log_text();
    EXPECT_TRUE(wait_log("Attendant: Timeout (loopout)", 10)) << log_text();
    send_all(bus.fd, "!Rows\ttable=legs\n!Rows\ttable=cobjs\n");
    EXPECT_NE(bus.wait_for("rows legs 0", 10), "") << log_text();
    EXPECT_NE(bus.wait_for("rows cobjs 0", 10), "") << log_text();
}

}  // namespace auto_attendant_daemon_test
