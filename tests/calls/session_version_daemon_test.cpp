// From outside, the o= session version of the descriptions the daemon sends
// while 41 holds a call to 42, asks the same again, takes it back, asks that
// again and holds once more, and 42 meanwhile does the same but the last
// hold (sipp's re-INVITEs with a=sendonly and a=sendrecv): tshark on lo
// takes every SIP datagram the daemon sends, and towards each phone every
// description carries the last one's version when nothing else in it
// changed and that version plus one when anything did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/tshark_capture.h"

namespace session_version_daemon_test {

// A description the daemon sent: to which port, in which message.
struct sent_sdp {
    int to_port = 0;
    std::string first_line;
    std::string cseq;
    std::string version;        // the o= line's third field
    std::string rest;           // the description without its o= line
};

// The description of a SIP message split at its o= line; false when it has none.
bool split_sdp(const std::string& message, sent_sdp& out)
{
    std::string body = sip_body_of(message);
    size_t at = body.find("o=");
    if (body.rfind("v=0", 0) != 0 || at == std::string::npos)
        return false;
    size_t end = body.find('\n', at);
    std::string origin = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::vector<std::string> fields;
    for (size_t from = 0; from <= origin.size();) {
        size_t space = origin.find(' ', from);
        if (space == std::string::npos)
            space = origin.size();
        fields.push_back(origin.substr(from, space - from));
        from = space + 1;
    }
    if (fields.size() < 3)
        return false;
    out.version = fields[2];
    out.rest = body.substr(0, at) + (end == std::string::npos ? "" : body.substr(end + 1));
    out.first_line = sip_first_line(message);
    out.cseq = sip_header_of(message, "CSeq");
    return true;
}

// The descriptions of the capture's datagrams, in the order they went.
std::vector<sent_sdp> captured_descriptions(const tshark_capture& capture)
{
    std::vector<sent_sdp> out;
    for (const std::string& line : capture.decoded_fields("sip", "", {"udp.dstport", "udp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        sent_sdp d;
        if (f.size() < 2 || !split_sdp(tshark_bytes(f[1]), d))
            continue;
        d.to_port = atoi(f[0].c_str());
        out.push_back(d);
    }
    return out;
}

class session_version_daemon : public extension_call_daemon_test {
};

TEST_F(session_version_daemon, each_description_raises_the_version_exactly_when_it_changed)
{
    tshark_capture capture;
    capture.port = sip_port;
    ASSERT_TRUE(capture.start_filtered(folder(), "sip", "udp src port " + std::to_string(sip_port)))
        << slurp_file(capture.log);
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_holding.xml", phone_folder,
                                         {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/calls/scenarios/uac_extension_call_held_twice.xml", sipp_port, folder(), sip_port,
                      {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "41 holds, takes back, holds and hangs up\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
    capture.stop();

    std::vector<sent_sdp> sent = captured_descriptions(capture);
    // 42's phone is where the daemon's INVITE went.
    std::map<int, std::vector<sent_sdp>> by_port;
    int phone_port = 0;
    for (const sent_sdp& d : sent) {
        by_port[d.to_port].push_back(d);
        if (d.first_line.rfind("INVITE ", 0) == 0)
            phone_port = d.to_port;
    }
    ASSERT_EQ(by_port.count(sipp_port), 1u) << "the answers to 41\n" << log_text();
    ASSERT_EQ(by_port.count(phone_port), 1u) << "the offer and the answers to 42\n" << log_text();
    for (const auto& [port, list] : by_port) {
        for (size_t i = 1; i < list.size(); i++) {
            const sent_sdp& before = list[i - 1];
            const sent_sdp& now = list[i];
            std::string expected = before.version;
            if (now.rest != before.rest)
                expected = std::to_string(strtoull(before.version.c_str(), nullptr, 10) + 1);
            EXPECT_EQ(now.version, expected) << "to port " << port << ": " << now.first_line << " (" << now.cseq
                                             << ") after " << before.first_line << " (" << before.cseq << ")\n"
                                             << before.rest << "--\n" << now.rest;
        }
    }

    // Each phone's re-INVITEs got an answer each; the holds and the
    // take-backs changed it, the repeated offers did not.
    struct side {
        const char* what;
        int port;
        std::vector<bool> changed;  // whether each answer differs from the one before (the first: none)
    };
    const side sides[] = {
        {"41, calling", sipp_port, {false, true, false, true, false, true}},
        {"42, called", phone_port, {false, false, true, false}},
    };
    for (const side& s : sides) {
        std::vector<sent_sdp> answers;
        for (const sent_sdp& d : by_port[s.port])
            if (d.first_line.rfind("SIP/2.0 200", 0) == 0 && (answers.empty() || answers.back().cseq != d.cseq))
                answers.push_back(d);
        ASSERT_EQ(answers.size(), s.changed.size()) << s.what << "\n" << log_text();
        for (size_t i = 1; i < answers.size(); i++)
            EXPECT_EQ(answers[i].rest != answers[i - 1].rest, s.changed[i]) << s.what << " " << answers[i].cseq << "\n"
                                                                            << answers[i - 1].rest << "--\n"
                                                                            << answers[i].rest;
        size_t hold = s.port == sipp_port ? 1 : 0;
        EXPECT_NE(answers[hold].rest.find("a=recvonly"), std::string::npos) << s.what << "\n" << answers[hold].rest;
        EXPECT_EQ(answers[hold + 2].rest.find("a=recvonly"), std::string::npos) << s.what << "\n"
                                                                                 << answers[hold + 2].rest;
    }
}

}  // namespace session_version_daemon_test
