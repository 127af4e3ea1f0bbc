// From outside, 201 answers a call to hunt group 400 and puts it on hold:
// the caller gets the group's music row (`moh`) when that row is of the
// group's domain, and the domain's music when the row is another domain's.
// No music file is there: the core's line that the file it was asked for
// is missing names the source chosen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/pcap_voice.h"

namespace hunt_hold_daemon_test {

struct hold_case {
    const char* name;
    const char* moh;        // the group's `moh`
    const char* heard;      // the core's line naming the music file asked for
    const char* not_heard;  // a file never asked for
};

// The case's name in the test's listing.
void PrintTo(const hold_case& c, std::ostream* out)
{
    *out << c.name;
}

const hold_case hold_cases[] = {
    {"own_domains_row", "2", "music file audio_moh/tango.wav not found", "jazz.wav"},
    {"another_domains_row", "1", "music file moh.wav not found", "jazz.wav"},
};

class hunt_hold : public hunt_daemon_test, public ::testing::WithParamInterface<hold_case> {
protected:
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }
    row_cells group_cells() const override { return {{"st1_ext", "201"}, {"st1_dur", "10"}, {"moh", GetParam().moh}}; }
    void prepare_more() override
    {
        write_row_file(dir, "domains", 2, {{"name", "other.org"}});
        write_row_file(dir, "mohs", 1,
                       {{"name", "Jazz"}, {"type", "file"}, {"file", "jazz.wav"}, {"string", "file:jazz.wav"},
                        {"domain", "2"}});
        write_row_file(dir, "mohs", 2,
                       {{"name", "Tango"}, {"type", "file"}, {"file", "tango.wav"}, {"string", "file:tango.wav"},
                        {"domain", "1"}});
    }
};

TEST_P(hunt_hold, the_caller_hears_the_groups_music_while_the_member_holds)
{
    const hold_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = start_member(201, "tests/distribution/scenarios/uas_member_answers_and_holds.xml", phone_folder,
                               {"-key", "user", "201", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "400", "-key", "pcap", pcap_voice_file, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    EXPECT_GT(count_in_log(c.heard), 0) << log_text();
    EXPECT_EQ(count_in_log(c.not_heard), 0) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, hunt_hold, ::testing::ValuesIn(hold_cases),
                         [](const ::testing::TestParamInfo<hold_case>& info) { return info.param.name; });

}  // namespace hunt_hold_daemon_test
