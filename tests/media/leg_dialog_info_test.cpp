// What an INFO of an established dialog does: each Signal line of a
// dtmf-relay body is one key, reported to the application when the leg
// reports keys and passed on to the other ports; advice of charge and text
// are passed on; X-ClientCode becomes CMC; Record becomes DialogRec and comes
// back in the 200.
#include "tests/media/leg_dialog_fixture.h"

namespace leg_dialog_info_test {

struct info_row {
    const char* why;
    const char* content_type;
    const char* body;
    const char* headers;        // extra header lines
    bool report_dtmf;
    std::vector<std::string> events;    // "%d" stands for the leg's slot
    std::vector<int> keys_logged;       // "Received INFO DTMF %d", in order
    const char* record;                 // the Record header of the 200
};

const info_row info_rows[] = {
    {"a key with its duration is one key", "application/dtmf-relay", "Signal=5\r\nDuration=160\r\n", "", true,
     {"DialogDTMF %d 5", "relay key %d 5"}, {5}, ""},
    {"blanks around the value", "application/dtmf-relay", "Signal= 9\r\nDuration= 160\r\n", "", true,
     {"DialogDTMF %d 9", "relay key %d 9"}, {9}, ""},
    {"a lower-case letter is no key", "application/dtmf-relay", "Signal=b\r\nDuration=160\r\n", "", true,
     {"DialogDTMF %d R", "relay key %d 16"}, {16}, ""},
    {"A", "application/dtmf-relay", "Signal=A\r\n", "", true, {"relay key %d 12"}, {12}, ""},
    {"B", "application/dtmf-relay", "Signal=B\r\n", "", true, {"relay key %d 13"}, {13}, ""},
    {"C", "application/dtmf-relay", "Signal=C\r\n", "", true, {"relay key %d 14"}, {14}, ""},
    {"D", "application/dtmf-relay", "Signal=D\r\n", "", true, {"relay key %d 15"}, {15}, ""},
    {"E is no key", "application/dtmf-relay", "Signal=E\r\n", "", true, {"DialogDTMF %d R", "relay key %d 16"}, {16},
     ""},
    {"star", "application/dtmf-relay", "Signal=*\r\nDuration=250\r\n", "", true,
     {"DialogDTMF %d *", "relay key %d 10"}, {10}, ""},
    {"hash", "application/dtmf-relay", "Signal=#\r\n", "", true, {"DialogDTMF %d #", "relay key %d 11"}, {11}, ""},
    {"two Signal lines are two keys, LF line ends", "application/dtmf-relay", "Signal=1\nSignal=2\n", "", true,
     {"DialogDTMF %d 1", "relay key %d 1", "DialogDTMF %d 2", "relay key %d 2"}, {1, 2}, ""},
    {"the media type in capitals with a parameter", "Application/DTMF-Relay ; charset=x", "Signal=0\r\n", "", true,
     {"DialogDTMF %d 0", "relay key %d 0"}, {0}, ""},
    {"a leg that does not report keys still passes them on", "application/dtmf-relay", "Signal=7\r\n", "", false,
     {"relay key %d 7"}, {7}, ""},
    {"a body without a Signal line", "application/dtmf-relay", "Duration=160\r\n", "", true, {}, {}, ""},
    {"advice of charge", "application/vnd.etsi.aoc+xml", "<aoc/>", "", true, {"relay aoc %d <aoc/>"}, {}, ""},
    {"text", "text/plain; charset=utf-8", "hello", "", true, {"relay text %d hello"}, {}, ""},
    {"another body passes nothing on", "application/other", "Signal=5\r\n", "", true, {}, {}, ""},
    {"a client matter code", "", "", "X-ClientCode: 4711\r\n", true, {"CMC %d 4711"}, {}, ""},
    {"an empty client matter code", "", "", "X-ClientCode: \r\n", true, {}, {}, ""},
    {"a recording request", "", "", "Record: on\r\n", true, {"DialogRec %d on"}, {}, "on"},
    {"an empty Record header", "", "", "Record: \r\n", true, {}, {}, ""},
};

std::string with_slot(const std::string& pattern, int slot)
{
    std::string out = pattern;
    size_t at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(slot));
    return out;
}

std::vector<int> keys_logged()
{
    const std::string prefix = "Received INFO DTMF ";
    std::vector<int> out;
    for (const std::string& l : log_capture_lines())
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(std::stoi(l.substr(prefix.size())));
    return out;
}

class leg_dialog_info : public leg_dialog_test {};

TEST_F(leg_dialog_info, each_info_is_answered_and_reported_by_what_it_carries)
{
    int slot = connected_leg("info", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    int cseq = 2;
    for (const info_row& r : info_rows) {
        SCOPED_TRACE(r.why);
        events().clear();
        log_capture_start();
        cp.report_dtmf = r.report_dtmf;
        sip_packet info = dialog_request("INFO", "info", cseq, r.headers, r.content_type, r.body);
        call_port_handle_in_dialog(cp, info);
        std::vector<std::string> expected;
        for (const std::string& e : r.events)
            expected.push_back(with_slot(e, slot));
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(keys_logged(), r.keys_logged);
        std::vector<std::string> got = caller->drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
        EXPECT_EQ(header(got[0], "CSeq"), std::to_string(cseq) + " INFO");
        EXPECT_EQ(header(got[0], "Record"), r.record);
        EXPECT_TRUE(cp.held_request.method.empty());
        cseq++;
    }
}

} // namespace leg_dialog_info_test
