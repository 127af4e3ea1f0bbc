// From outside, a missed call to an extension with two phones: 41 calls 42,
// both of 42's registered phones ring, and 41 hangs up before either
// answers. Each phone is cancelled; the call leaves one record marked
// "missed" and one extension record of type "m" for 42 (the second ringing
// leg finds the first record of the call and writes none), with the call's
// From and To as the call keeps them, no answer time, and none for 41's own
// unanswered leg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/table_rows.h"

namespace missed_call_record_daemon_test {

using missed_call_record_daemon = phones_daemon_test;

// Whether the text is a wall-clock time as the record tables keep it:
// seconds, a point, milliseconds.
bool is_wall_time(const std::string& text)
{
    size_t point = text.find('.');
    return point != std::string::npos && point >= 9 && text.find_first_not_of("0123456789.") == std::string::npos;
}

TEST_F(missed_call_record_daemon, two_ringing_phones_and_a_caller_hanging_up_leave_one_missed_record)
{
    std::vector<sipp_phone> phones = {
        start_phone("42", "ringing-1", "tests/ivr/scenarios/uas_ringing_until_cancel.xml"),
        start_phone("42", "ringing-2", "tests/ivr/scenarios/uas_ringing_until_cancel.xml"),
    };
    for (const sipp_phone& p : phones)
        ASSERT_GT(p.pid, 0);
    ASSERT_TRUE(wait_rows("registrations", 2, 10)) << log_text();

    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_cancelled.xml", sipp_port, folder(), sip_port,
                      {"-d", "1000"});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "41 hears the ringing and hangs up\n" << failure_text();
    for (const sipp_phone& p : phones) {
        EXPECT_EQ(sipp_exit_code(p.pid, 40), 0) << "each phone rings and is cancelled\n" << phone_text(p) << log_text();
        EXPECT_EQ(received_requests(p, "INVITE").size(), 1u) << phone_text(p);
    }
    // 41's Call-ID, as the daemon's answers repeat it.
    std::vector<std::string> answers = received();
    ASSERT_FALSE(answers.empty()) << failure_text();
    std::string call_id = sip_header_of(answers[0], "Call-ID");
    ASSERT_FALSE(call_id.empty()) << answers[0];

    // The call's record is written when its last leg has ended.
    std::vector<dumped_row> calls;
    for (int i = 0; i < 100 && calls.empty(); i++) {
        usleep(100000);
        calls = read_table_rows(dir, "cdri");
    }
    ASSERT_EQ(calls.size(), 1u) << log_text();
    EXPECT_EQ(calls[0]["r"], "missed");
    EXPECT_EQ(calls[0]["cid"], call_id);

    std::vector<dumped_row> records = read_table_rows(dir, "cdre");
    ASSERT_EQ(records.size(), 1u) << "one record for the two ringing legs, none for 41's leg\n" << log_text();
    dumped_row& r = records[0];
    EXPECT_EQ(r["ct"], "m");
    EXPECT_EQ(r["u"], "42");
    EXPECT_EQ(r["o"], "out");
    EXPECT_EQ(r["d"], "1");
    EXPECT_EQ(r["cid"], call_id);
    EXPECT_EQ(r["i"], call_id);
    EXPECT_EQ(r["f"], "<sip:41@localhost>");
    EXPECT_EQ(r["t"], "<sip:42@localhost>");
    EXPECT_NE(r["r"].find("42@"), std::string::npos) << r["r"];
    EXPECT_EQ(r["c"], "") << "never answered";
    EXPECT_TRUE(is_wall_time(r["s"])) << r["s"];
    EXPECT_TRUE(is_wall_time(r["e"])) << r["e"];
    EXPECT_LE(std::stod(r["s"]), std::stod(r["e"]));
    EXPECT_EQ(r["vq"].rfind("VQSessionReport: CallTerm", 0), 0u) << "the leg's quality report\n" << r["vq"];
    EXPECT_EQ(read_table_rows(dir, "cdrt").size(), 0u) << "no trunk took part";
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

}  // namespace missed_call_record_daemon_test
