// From outside, a caller through trunk "prov" (a provider's gateway,
// 0301234567, +49301234567 in the domain's global form) calls 42 while 42
// talks with 43 (camp_on_busy_daemon.h). Whether the busy offer comes
// depends on 42's address book: with no entry for the number (only one for
// another number) the call is refused 486 without an offer, with a "white"
// entry the caller hears "aa_busy_callback" and takes it with key 1
// ("bi_active"). A "black" entry refuses the call before 42 is looked at
// (486 "Black listed Number"), so the offer's own black-list check is never
// reached from outside: no offer, and no camp-on line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp_on_busy_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/rtp_pcap.h"

namespace camp_on_outside_caller_daemon_test {

struct outside_case {
    const char* name;
    const char* number;       // of 42's address-book entry
    const char* entry_type;
    const char* refusal;      // the caller's status line; "" answered, offered
    const char* line;         // a log line due once
};

const outside_case outside_cases[] = {
    {"no_entry_no_offer", "+49309999999", "white", "SIP/2.0 486 Busy Here", ""},
    {"white_entry_offer", "+49301234567", "white", "",
     "Caller +49301234567 is on the white list, allowing camp on"},
    {"black_entry_refused_before", "+49301234567", "black", "SIP/2.0 486 Black listed Number", ""},
};

class camp_on_outside_caller : public camp_on_busy_daemon, public ::testing::WithParamInterface<outside_case> {
protected:
    int gateway_port = 0;

    row_cells domain_cells() const override { return {{"country_code", "49"}, {"area_code", "030"}}; }

    void prepare_directory() override
    {
        gateway_port = free_tcp_udp_port();
        camp_on_busy_daemon::prepare_directory();
        write_gateway_trunk(dir, gateway_port, "42");
        write_row_file(dir, "adrbook", 1,
                       {{"domain", "1"}, {"user", "42"}, {"number", GetParam().number},
                        {"type", GetParam().entry_type}, {"first_name", "Outside"}});
    }
};

TEST_P(camp_on_outside_caller, the_address_book_decides_the_busy_offer)
{
    const outside_case& c = GetParam();
    // The address book is read a while after the start.
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading", 60)) << log_text();
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(gateway_port), 20)) << log_text();
    ASSERT_TRUE(make_42_busy()) << sipp_messages(peer_folder("phone")) << log_text();

    if (!*c.refusal) {
        std::string keys = folder() + "/keys.pcap";
        ASSERT_TRUE(write_rtp_keys_pcap(keys, "1", 1000, 200));
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_keys.xml", gateway_port, folder(), sip_port,
                          {"-key", "pcap", keys, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text();
        EXPECT_GE(plays_of("audio_en/aa_busy_callback.wav"), 1) << log_text();
        EXPECT_GE(plays_of("audio_en/bi_active.wav"), 1) << log_text();
    } else {
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_refused.xml", gateway_port, folder(),
                          sip_port, {"-key", "coline", "", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
        EXPECT_EQ(sipp_result(), 0) << failure_text();
        std::string refusal;
        for (const std::string& m : received())
            if (m.rfind("SIP/2.0 4", 0) == 0)
                refusal = sip_first_line(m);
        EXPECT_EQ(refusal, c.refusal) << log_text();
        EXPECT_EQ(plays_of("aa_busy_callback.wav"), 0) << log_text();
        EXPECT_EQ(count_in_log("not allowing camp on"), 0) << log_text();
    }
    if (*c.line) {
        EXPECT_EQ(count_in_log(c.line), 1) << log_text();
    }
    stop(other);
    stop(phone);
}

INSTANTIATE_TEST_SUITE_P(cases, camp_on_outside_caller, ::testing::ValuesIn(outside_cases),
                         [](const ::testing::TestParamInfo<outside_case>& info) { return info.param.name; });

}  // namespace camp_on_outside_caller_daemon_test
