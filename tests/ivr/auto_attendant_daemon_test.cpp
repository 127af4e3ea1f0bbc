// From outside, calls to an auto attendant without recordings of its own
// (account 50). 41 calling with `welcome_loop` "2": the attendant answers,
// plays the built-in welcome with two seconds of pause, then the question
// for an extension number; with no key pressed, welcome and question play
// twice and the daemon hangs up. A provider's gateway calling in through
// trunk "prov", which sends its calls to 50: with `answer_wait` 2 the
// caller hears ringback with 183 (180 where the trunk rings with 180) and
// the answer comes two seconds later; with the night service switched on
// ("#t"), or a clock service flag named by the attendant that is on, the
// call goes to 42 instead, whose phone answers. An attendant
// with a fax key listens for a fax machine's calling tone: 41 playing the
// tone is reported as key "F"; without a fax key the tone passes unheard.
// The prompt files are the build's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/g711.h"
#include "tests/calls/extension_call_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/rtp_pcap.h"

namespace auto_attendant_daemon_test {

class auto_attendant : public extension_call_daemon_test {
protected:
    int trunk_port = 0;

    // The attendant's own columns.
    virtual row_cells attendant_cells() const { return {{"welcome_loop", "2"}}; }
    // The trunk's `ring180`.
    virtual const char* trunk_ring180() const { return ""; }

    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_account_rows(dir, 50, 1, "attendants", "50", attendant_cells());
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "50", {{"ring180", trunk_ring180()}});
    }

    // The gateway calls through the trunk, takes the answer, talks for a
    // second and hangs up; sipp's exit code.
    int call_from_trunk()
    {
        EXPECT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller.xml", trunk_port, folder(), sip_port,
                          {"-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        return sipp_result();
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
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

// The seconds of the day at which sipp traced the first message whose
// first line starts with the prefix; -1 when there is none.
double traced_at(const std::string& trace, const std::string& prefix)
{
    const std::string rule = "----------------------------------------------- ";
    for (size_t at = trace.find(rule); at != std::string::npos; at = trace.find(rule, at + 1)) {
        size_t eol = trace.find('\n', at);
        size_t message = trace.find("\n\n", eol);
        if (eol == std::string::npos || message == std::string::npos)
            break;
        if (trace.compare(message + 2, prefix.size(), prefix) != 0)
            continue;
        std::string stamp = trace.substr(at + rule.size(), eol - at - rule.size());
        size_t clock = stamp.find_last_of(" \t");
        int h = 0, m = 0;
        double s = 0;
        if (sscanf(stamp.c_str() + (clock == std::string::npos ? 0 : clock + 1), "%d:%d:%lf", &h, &m, &s) != 3)
            return -1;
        return h * 3600 + m * 60 + s;
    }
    return -1;
}

struct wait_case {
    const char* name;
    const char* ring180;    // the trunk's `ring180`
    const char* progress;   // the provisional answer the caller gets
    const char* other;      // the one it must not get
};

const wait_case wait_cases[] = {
    {"ringing_with_183", "", "SIP/2.0 183", "SIP/2.0 180"},
    {"ringing_with_180", "true", "SIP/2.0 180", "SIP/2.0 183"},
};

class auto_attendant_answer_wait : public auto_attendant, public ::testing::WithParamInterface<wait_case> {
protected:
    row_cells attendant_cells() const override { return {{"answer_wait", "2"}}; }
    const char* trunk_ring180() const override { return GetParam().ring180; }
};

TEST_P(auto_attendant_answer_wait, a_trunk_caller_hears_ringback_and_is_answered_after_the_wait)
{
    const wait_case& c = GetParam();
    ASSERT_EQ(call_from_trunk(), 0) << failure_text();
    bool progress = false, other = false;
    for (const std::string& m : received()) {
        progress = progress || m.rfind(c.progress, 0) == 0;
        other = other || m.rfind(c.other, 0) == 0;
    }
    EXPECT_TRUE(progress) << failure_text();
    EXPECT_FALSE(other) << failure_text();

    // The answer two seconds after the INVITE, the ringback played before
    // (a timer on a loaded machine may fire late, never early).
    std::string trace = sipp_messages(folder());
    double invited = traced_at(trace, "INVITE ");
    double answered = traced_at(trace, "SIP/2.0 200");
    ASSERT_GE(invited, 0) << trace;
    ASSERT_GE(answered, 0) << trace;
    EXPECT_GE(answered - invited, 1.5) << trace;
    EXPECT_LT(answered - invited, 5.0) << trace;
    EXPECT_TRUE(wait_log("Attendant: Timeout (wait)", 1)) << log_text();
    std::vector<std::string> prompts = played();
    ASSERT_FALSE(prompts.empty()) << log_text();
    EXPECT_NE(prompts[0].find("ringback"), std::string::npos) << prompts[0];
    EXPECT_NE(prompts.back().find("aa_welcome_auto.wav"), std::string::npos) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, auto_attendant_answer_wait, ::testing::ValuesIn(wait_cases),
                         [](const ::testing::TestParamInfo<wait_case>& info) { return info.param.name; });

// The night service is on for every call ("#t"): the attendant sends the
// call to the night number 42 before it answers.
class auto_attendant_night_service : public auto_attendant {
protected:
    row_cells attendant_cells() const override { return {{"flag", "#t"}, {"night", "42"}}; }
};

TEST_F(auto_attendant_night_service, the_call_goes_to_the_night_number)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee.xml", phone_folder);
    ASSERT_GT(phone, 0);
    EXPECT_EQ(call_from_trunk(), 0) << "42 answers the gateway's call\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_in_log("Attendant: Redirect all calls to 42"), 1) << log_text();
    for (const std::string& prompt : played())
        EXPECT_EQ(prompt.find("aa_welcome"), std::string::npos) << "no welcome\n" << log_text();
    std::string phone_messages = sipp_messages(phone_folder);
    EXPECT_NE(phone_messages.find("INVITE sip:42@"), std::string::npos) << phone_messages;
}

// The attendant's `flag` names the clock flag 60: on (no hours: on all day)
// the call goes to the night number 42; off (hours all day) the welcome
// plays.
struct clock_flag_case {
    const char* name;
    const char* hours;   // every day's column
    bool night;
};

const clock_flag_case clock_flag_cases[] = {
    {"flag_on", "", true},
    {"flag_off", "0:00-24:00", false},
};

class auto_attendant_clock_flag : public auto_attendant, public ::testing::WithParamInterface<clock_flag_case> {
protected:
    row_cells attendant_cells() const override { return {{"flag", "60"}, {"night", "42"}}; }
    void prepare_directory() override
    {
        auto_attendant::prepare_directory();
        row_cells flag = {{"mode", "clock"}};
        for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
            flag.push_back({day, GetParam().hours});
        write_account_rows(dir, 60, 1, "srvflags", "60", flag);
    }
};

TEST_P(auto_attendant_clock_flag, the_flag_decides_between_night_number_and_welcome)
{
    const clock_flag_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee.xml", phone_folder);
    ASSERT_GT(phone, 0);
    EXPECT_EQ(call_from_trunk(), 0) << failure_text();
    EXPECT_EQ(count_in_log("Attendant: Goto night service 42"), c.night ? 1 : 0) << log_text();
    bool welcome = false;
    for (const std::string& prompt : played())
        welcome = welcome || prompt.find("aa_welcome") != std::string::npos;
    EXPECT_EQ(welcome, !c.night) << log_text();
    if (c.night)
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    else
        stop(phone);
}

INSTANTIATE_TEST_SUITE_P(cases, auto_attendant_clock_flag, ::testing::ValuesIn(clock_flag_cases),
                         [](const ::testing::TestParamInfo<clock_flag_case>& info) { return info.param.name; });

struct fax_case {
    const char* name;
    row_cells attendant;   // the attendant's columns
    bool detected;         // the tone is reported as key "F"
};

const fax_case fax_cases[] = {
    {"with_a_fax_key", {{"input_1", "F"}}, true},
    {"without_a_fax_key", {{"input_1", "42"}}, false},
};

class auto_attendant_fax_detection : public auto_attendant, public ::testing::WithParamInterface<fax_case> {
protected:
    row_cells attendant_cells() const override { return GetParam().attendant; }
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
};

TEST_P(auto_attendant_fax_detection, a_fax_calling_tone_is_heard_only_with_a_fax_key)
{
    // Three seconds of 1100 Hz, a fax machine's calling tone, in PCMA.
    std::string tone = folder() + "/fax-tone.pcap";
    ASSERT_TRUE(write_rtp_pcap_bytes(tone, 150, 0, [](int i, int j) {
        double t = (i * 160 + j) / 8000.0;
        return g711_alaw_encode((int16_t)(8000 * std::sin(2 * M_PI * 1100 * t)));
    }));
    sipp = sipp_start("tests/ivr/scenarios/uac_call_playing.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "50", "-key", "pcap", tone, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << "the attendant answers, 41 plays the tone and hangs up\n" << failure_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_EQ(!bus.lines_with("<DTMF>F</DTMF>").empty(), GetParam().detected) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, auto_attendant_fax_detection, ::testing::ValuesIn(fax_cases),
                         [](const ::testing::TestParamInfo<fax_case>& info) { return info.param.name; });

}  // namespace auto_attendant_daemon_test
