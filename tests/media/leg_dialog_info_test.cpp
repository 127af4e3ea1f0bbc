// What an INFO of an established dialog does: each Signal line of a
// dtmf-relay body is one key, reported to the application when the leg
// reports keys and passed on by INFO to the bridged ports; advice of charge and text
// are passed on; X-ClientCode becomes CMC; Record becomes DialogRec and comes
// back in the 200.
#include "media/port_media.h"
#include "tests/media/leg_dialog_fixture.h"

namespace leg_dialog_info_test {

struct info_row {
    const char* why;
    const char* content_type;
    const char* body;
    const char* headers;        // extra header lines
    bool report_dtmf;
    // "%d" stands for the leg's slot; the events come first, then the INFO
    // requests the bridged leg sent.
    std::vector<std::string> events;
    std::vector<int> keys_logged;       // "Received INFO DTMF %d", in order
    const char* record;                 // the Record header of the 200
};

const info_row info_rows[] = {
    {"a key with its duration is one key", "application/dtmf-relay", "Signal=5\r\nDuration=160\r\n", "", true,
     {"DialogDTMF %d 5", "INFO application/dtmf-relay Signal= 5|Duration= 160"}, {5}, ""},
    {"blanks around the value", "application/dtmf-relay", "Signal= 9\r\nDuration= 160\r\n", "", true,
     {"DialogDTMF %d 9", "INFO application/dtmf-relay Signal= 9|Duration= 160"}, {9}, ""},
    {"a lower-case letter is no key", "application/dtmf-relay", "Signal=b\r\nDuration=160\r\n", "", true,
     {"DialogDTMF %d R", "INFO application/dtmf-relay Signal= F|Duration= 160"}, {16}, ""},
    {"A", "application/dtmf-relay", "Signal=A\r\n", "", true,
     {"INFO application/dtmf-relay Signal= A|Duration= 160"}, {12}, ""},
    {"B", "application/dtmf-relay", "Signal=B\r\n", "", true,
     {"INFO application/dtmf-relay Signal= B|Duration= 160"}, {13}, ""},
    {"C", "application/dtmf-relay", "Signal=C\r\n", "", true,
     {"INFO application/dtmf-relay Signal= C|Duration= 160"}, {14}, ""},
    {"D", "application/dtmf-relay", "Signal=D\r\n", "", true,
     {"INFO application/dtmf-relay Signal= D|Duration= 160"}, {15}, ""},
    {"E is no key", "application/dtmf-relay", "Signal=E\r\n", "", true,
     {"DialogDTMF %d R", "INFO application/dtmf-relay Signal= F|Duration= 160"}, {16},
     ""},
    {"star", "application/dtmf-relay", "Signal=*\r\nDuration=250\r\n", "", true,
     {"DialogDTMF %d *", "INFO application/dtmf-relay Signal= *|Duration= 160"}, {10}, ""},
    {"hash", "application/dtmf-relay", "Signal=#\r\n", "", true,
     {"DialogDTMF %d #", "INFO application/dtmf-relay Signal= #|Duration= 160"}, {11}, ""},
    {"two Signal lines are two keys, LF line ends", "application/dtmf-relay", "Signal=1\nSignal=2\n", "", true,
     {"DialogDTMF %d 1", "DialogDTMF %d 2", "INFO application/dtmf-relay Signal= 1|Duration= 160",
      "INFO application/dtmf-relay Signal= 2|Duration= 160"}, {1, 2}, ""},
    {"the media type in capitals with a parameter", "Application/DTMF-Relay ; charset=x", "Signal=0\r\n", "", true,
     {"DialogDTMF %d 0", "INFO application/dtmf-relay Signal= 0|Duration= 160"}, {0}, ""},
    {"a leg that does not report keys still passes them on", "application/dtmf-relay", "Signal=7\r\n", "", false,
     {"INFO application/dtmf-relay Signal= 7|Duration= 160"}, {7}, ""},
    {"a body without a Signal line", "application/dtmf-relay", "Duration=160\r\n", "", true, {}, {}, ""},
    {"advice of charge", "application/vnd.etsi.aoc+xml", "<aoc/>", "", true,
     {"INFO application/vnd.etsi.aoc+xml <aoc/>"}, {}, ""},
    {"text", "text/plain; charset=utf-8", "hello", "", true, {"INFO text/plain hello"}, {}, ""},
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

class leg_dialog_info : public leg_dialog_test {
protected:
    // "INFO <content type> <body>" of a request the bridged leg sent, line
    // breaks of the body as "|".
    static std::string relayed_info(const std::string& message)
    {
        std::string body = body_of(message);
        for (size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n"))
            body.replace(at, 2, "|");
        return start_line(message).substr(0, 5) + header(message, "Content-Type") + " " + body;
    }
    // The caller's offer with PCMU alone: its keys come by INFO only.
    static std::string offer_without_events()
    {
        std::string offer = leg_dialog_offer("sendrecv");
        offer.replace(offer.find(" 0 101\r\n"), 7, " 0\r\n");
        offer.erase(offer.find("a=rtpmap:101"), offer.find("a=sendrecv") - offer.find("a=rtpmap:101"));
        return offer;
    }
};

TEST_F(leg_dialog_info, each_info_is_answered_and_reported_by_what_it_carries)
{
    int slot = connected_leg("info", offer_without_events());
    call_port& cp = call_ports[slot];
    // The leg is bridged to a second one whose peer takes keys by INFO:
    // what the leg passes on arrives there as INFO requests.
    leg_peer callee;
    int other = answered_leg(callee, "info-other");
    call_ports[other].peer_caps.telephone_event = true;
    call_port_add_rtp_destination(cp, other);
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
        std::vector<std::string> seen = events();
        for (const std::string& m : callee.drain())
            seen.push_back(relayed_info(m));
        EXPECT_EQ(seen, expected);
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

namespace leg_dialog_info_test {

// A caller that sends telephone-event has its keys relayed in the media: an
// INFO key of it goes to the application but not on by INFO.
TEST_F(leg_dialog_info, keys_of_a_caller_with_telephone_event_are_not_passed_on_by_info)
{
    int slot = connected_leg("info-te", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    leg_peer callee;
    int other = answered_leg(callee, "info-te-other");
    call_ports[other].peer_caps.telephone_event = true;
    call_port_add_rtp_destination(cp, other);
    cp.report_dtmf = true;
    sip_packet info = dialog_request("INFO", "info-te", 2, "", "application/dtmf-relay", "Signal=5\r\n");
    call_port_handle_in_dialog(cp, info);
    EXPECT_EQ(events(), std::vector<std::string>{"DialogDTMF " + std::to_string(slot) + " 5"});
    EXPECT_TRUE(callee.drain().empty());
}

} // namespace leg_dialog_info_test
