// From outside, extension 41 calls the service flag 60 twice (sipp, no key
// pressed); each call is answered with one prompt and ended by the daemon
// with a BYE when the prompt has played. Each row of the table is a flag:
// an allowed caller switches a manual flag on and off and hears its state
// in the flag's sound family; a caller outside allow_ext hears the
// permission prompt and the flag stays; a clock flag says the code is
// unavailable and nothing changes. The prompt files are the build's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"

namespace service_flag_daemon_test {

struct flag_case {
    const char* name;
    const char* allow_ext;
    const char* mode;
    const char* sound;
    const char* stored;          // `state` at start
    const char* first_prompt;    // the file of the first call
    const char* first_state;     // `state` after it
    const char* second_prompt;
    const char* second_state;
};

const flag_case flag_cases[] = {
    {"night_on_then_off", "4*", "", "night", "", "audio_en/bi_night_on.wav", "true", "audio_en/bi_night_off.wav",
     "false"},
    {"service_off_then_on", "41", "", "service", "true", "audio_en/bi_inactive.wav", "false",
     "audio_en/bi_active.wav", "true"},
    {"gong_on_then_off", "*", "", "", "false", "audio_moh/bi_gong1.wav", "true", "audio_moh/bi_gong2.wav",
     "false"},
    {"caller_not_allowed", "42", "", "night", "true", "audio_en/ex_permission.wav", "true",
     "audio_en/ex_permission.wav", "true"},
    // Stored as its schedule (none: on all day) gives it, so the 15-second
    // job, which may run between the calls, leaves it as it is too; a call
    // that switched it would leave "false".
    {"clock_flag", "*", "clock", "night", "true", "audio_en/code_unavailable.wav", "true",
     "audio_en/code_unavailable.wav", "true"},
};

class service_flag_calls : public extension_call_daemon_test, public ::testing::WithParamInterface<flag_case> {
protected:
    void prepare_directory() override
    {
        copy_audio();
        extension_call_daemon_test::prepare_directory();
        const flag_case& c = GetParam();
        write_account_rows(dir, 60, 1, "srvflags", "60",
                           {{"allow_ext", c.allow_ext}, {"mode", c.mode}, {"sound", c.sound}, {"state", c.stored}});
    }

    // The flag's stored `state`.
    std::string stored_state() const
    {
        for (const std::string& row : rows_of("srvflags")) {
            if (row.rfind("srvflags 60 ", 0) != 0)
                continue;
            size_t at = row.find(" state=");
            if (at == std::string::npos)
                return "";
            at += 7;
            return row.substr(at, row.find_first_of(" \n", at) - at);
        }
        return "(no row)";
    }

    void call_flag()
    {
        sipp = sipp_start("tests/ivr/scenarios/uac_calls_auto_attendant.xml", sipp_port, folder(), sip_port,
                          {"-key", "to", "60"});
        EXPECT_EQ(sipp_result(), 0) << "the flag answers and hangs up\n" << failure_text();
    }
};

TEST_P(service_flag_calls, each_call_hears_the_flags_state_and_ends)
{
    const flag_case& c = GetParam();
    call_flag();
    EXPECT_EQ(played(), (std::vector<std::string>{c.first_prompt})) << log_text();
    EXPECT_EQ(stored_state(), c.first_state);
    call_flag();
    EXPECT_EQ(played(), (std::vector<std::string>{c.first_prompt, c.second_prompt})) << log_text();
    EXPECT_EQ(stored_state(), c.second_state);
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, service_flag_calls, ::testing::ValuesIn(flag_cases),
                         [](const ::testing::TestParamInfo<flag_case>& info) { return info.param.name; });

}  // namespace service_flag_daemon_test
