// From outside, call pickup through the daemon, every party a sipp phone
// speaking PCMA: 44 calls 41, whose phone rings; 43 dials the pickup code
// (directed "*8741", "*87" with its `pickups` list naming 41, or "*87"
// without a list): the daemon cancels the ringing at 41's phone, answers 44
// and 43 hears 44's voice. A
// target that does not let 43 watch it ("42" in its `dialog_subscribe`)
// keeps its call from a directed pickup and from an undirected one without
// a list; a conference room has no call to pick up.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/pcap_voice.h"

namespace pickup_daemon_test {

struct pickup_case {
    const char* name;
    const char* dialled;          // what 43 dials
    const char* pickups;          // 43's `pickups`
    const char* dialog_subscribe; // 41's
    bool taken;                   // 43 gets the call
    const char* refusal;          // the line logged when not
};

const pickup_case pickup_cases[] = {
    {"directed", "*8741", "", "", true, ""},
    {"undirected_by_list", "*87", "45 41", "", true, ""},
    {"undirected_without_list", "*87", "", "", true, ""},
    {"directed_without_permission", "*8741", "", "42", false, "User 43 has not permission to pick up a call from 41"},
    {"undirected_without_list_skips_a_target_that_keeps_its_calls", "*87", "", "42", false,
     "Undirected call pickup failed"},
    {"directed_at_a_conference_room", "*87800", "", "", false,
     "Cannot perform directed pick up for account 800 with type conferences"},
};

class pickup_daemon : public phones_daemon_test, public testing::WithParamInterface<pickup_case> {
protected:
    std::string voice;
    int media_43 = -1;   // where the daemon sends 43's media

    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }

    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        const pickup_case& c = GetParam();
        write_domain_rows(dir, 1, "localhost", {{"code_pickup", "*87"}, {"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}},
                           {{"dialog_subscribe", c.dialog_subscribe}});
        write_account_rows(dir, 43, 1, "extensions", "43", {{"pickups", c.pickups}});
        write_account_rows(dir, 80, 1, "conferences", "800", {{"name", "Room"}});
    }

    void SetUp() override
    {
        phones_daemon_test::SetUp();
        voice = pcap_voice_bytes();
        ASSERT_GT(voice.size(), 8000u);
    }
    void TearDown() override
    {
        if (media_43 >= 0)
            close(media_43);
        phones_daemon_test::TearDown();
    }
};

TEST_P(pickup_daemon, the_picker_talks_to_the_caller_and_the_ringing_phone_is_cancelled)
{
    const pickup_case& c = GetParam();
    sipp_phone phone_41 = start_phone("41", "phone-41", "tests/distribution/scenarios/uas_ringing_picked_up.xml");
    ASSERT_GT(phone_41.pid, 0);
    sipp_phone caller_44 = start_caller("caller-44", "tests/distribution/scenarios/uac_call_playing.xml",
                                        {"-key", "caller", "44", "-key", "dialled", "41", "-key", "rtp_port",
                                         std::to_string(free_media_port()), "-key", "pcap", pcap_voice_file});
    ASSERT_TRUE(wait_request(phone_41, "INVITE", 20)) << phone_text(phone_41) << log_text();
    // A pickup needs the call to have rung a second.
    usleep(1500000);

    int port = 0;
    media_43 = loopback_udp_socket(port);
    ASSERT_GE(media_43, 0);
    int buffer = 1 << 20;
    setsockopt(media_43, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sipp_phone picker = start_caller("caller-43", "tests/distribution/scenarios/uac_call_waiting.xml",
                                     {"-key", "caller", "43", "-key", "dialled", c.dialled, "-key", "rtp_port",
                                      std::to_string(port)});
    if (!c.taken) {
        EXPECT_TRUE(wait_log(c.refusal, 20)) << log_text();
        // 41 still rings: no CANCEL came.
        usleep(1000000);
        EXPECT_TRUE(received_requests(phone_41, "CANCEL").empty()) << phone_text(phone_41);
        stop(picker.pid);
        stop(caller_44.pid);
        stop(phone_41.pid);
        return;
    }
    EXPECT_EQ(sipp_exit_code(phone_41.pid, 60), 0) << "41's phone gets the CANCEL\n"
                                                   << phone_text(phone_41) << log_text();
    EXPECT_EQ(sipp_exit_code(caller_44.pid, 60), 0) << "44 is answered, talks and hangs up\n"
                                                    << phone_text(caller_44) << log_text();
    EXPECT_EQ(sipp_exit_code(picker.pid, 60), 0) << "43 gets the BYE when 44 hangs up\n"
                                                 << phone_text(picker) << log_text();
    EXPECT_GT(speech_datagrams(media_43, voice), 25) << "packets of 44's speech at 43\n" << log_text();
    EXPECT_EQ(received_requests(phone_41, "INVITE").size(), 1u) << phone_text(phone_41);
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, pickup_daemon, testing::ValuesIn(pickup_cases),
                         [](const testing::TestParamInfo<pickup_case>& i) { return std::string(i.param.name); });

}  // namespace pickup_daemon_test
