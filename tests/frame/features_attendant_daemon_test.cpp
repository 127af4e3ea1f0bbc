// The auto attendant of doc/features.xml reached through the trunk: a sipp
// provider on the trunk's address calls the DID 2125550100, the attendant
// answers, the caller presses 1 (RFC 4733 events) and baresip 202 answers
// the call. Then 201 calls the service flag 600, which turns on ("true" in
// its row); the provider's next call to the same DID reaches the night
// destination 201 without a key, and 202 does not ring.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/common/features_scenario.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/sipp_peer.h"

namespace features_attendant_daemon_test {

class features_attendant : public features_scenario_test {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202}));
    }

    // The provider calls the DID from the trunk's address, plays the keys
    // and hangs up after pause_ms; its sipp process (folder named).
    pid_t provider_calls(const std::string& name, const std::string& keys, int pause_ms)
    {
        std::string peer_folder = folder() + "/" + name;
        mkdir(peer_folder.c_str(), 0700);
        std::string pcap = peer_folder + "/keys.pcap";
        if (!write_rtp_keys_pcap(pcap, keys, 400, 400, 1500))
            return -1;
        pid_t pid = sipp_start("tests/frame/scenarios/features_provider_keys_at_attendant.xml", provider_port,
                               peer_folder, sip_port,
                               {"-key", "did", "2125550100", "-key", "caller", "2125550199", "-key", "pcap", pcap,
                                "-d", std::to_string(pause_ms), "-mi", "127.0.0.1", "-mp",
                                std::to_string(free_media_port())});
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }

    // The flag's stored state (600 is row 10 of the document).
    std::string flag_state() const
    {
        std::string row = slurp_file(dir + "/srvflags/10.xml");
        size_t from = row.find("<state>");
        if (from == std::string::npos)
            return "";
        from += 7;
        return row.substr(from, row.find("</state>", from) - from);
    }
};

TEST_F(features_attendant, key_1_reaches_202_and_the_night_flag_sends_the_did_to_201)
{
    int answered_202 = events(phone_202, "CALL_ESTABLISHED");
    int closed_202 = events(phone_202, "CALL_CLOSED");
    pid_t day = provider_calls("day", "1", 8000);
    ASSERT_GT(day, 0);
    EXPECT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered_202, 30))
        << phone_202.control_text() << slurp_file(folder() + "/day/sipp.txt") << log_text();
    EXPECT_TRUE(wait_log("Identify trunk", 5)) << log_text();
    // The provider's BYE ends 202's leg.
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed_202, 30)) << phone_202.control_text();
    sipp_exit_code(day, 20);

    // 201 switches the flag on with a call to its number.
    ASSERT_EQ(flag_state(), "false");
    ASSERT_TRUE(dial_code(phone_201, "600")) << phone_201.control_text() << log_text();
    for (int i = 0; i < 100 && flag_state() != "true"; i++)
        usleep(100000);
    ASSERT_EQ(flag_state(), "true") << log_text();

    int answered_201 = events(phone_201, "CALL_ESTABLISHED");
    int rung_202 = phone_202.count("\"direction\":\"incoming\"");
    pid_t night = provider_calls("night", "", 6000);
    ASSERT_GT(night, 0);
    EXPECT_TRUE(wait_more(phone_201, "CALL_ESTABLISHED", answered_201, 30))
        << "the night destination\n" << phone_201.control_text() << slurp_file(folder() + "/night/sipp.txt")
        << log_text();
    sipp_exit_code(night, 30);
    EXPECT_EQ(phone_202.count("\"direction\":\"incoming\""), rung_202) << phone_202.control_text();
}

}  // namespace features_attendant_daemon_test
