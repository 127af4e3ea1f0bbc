// From outside: 41's phone (sipp) sends MESSAGE requests to 42, whose two
// phones registered over UDP (sipp) and over TCP (a python3 phone). The daemon relays each to both
// registrations: one MESSAGE each, From 41's name-addr, a Call-ID of 8
// random characters and "@pbx", the Content-Type as sent, and a Subject
// header only when the phone's request had one.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/calls/system_events_daemon_fixture.h"
#include "tests/common/ports.h"
#include "tests/net/peer_process.h"

namespace instant_message_daemon_test {

class instant_message_daemon : public system_events_daemon {
protected:
    peer_process tcp_phone;

    // 42's UDP phone: one sipp registers it, another on the same port
    // answers the two messages.
    pid_t start_udp_phone_of_42()
    {
        int port = free_tcp_udp_port();
        pid_t r = run_sipp("udp-register", "tests/calls/scenarios/register_phone.xml", "127.0.0.1", port, 1,
                           {"-key", "user", "42", "-au", "42", "-ap", "pw42"});
        EXPECT_EQ(r > 0 ? sipp_exit_code(r, 40) : -2, 0) << sipp_trace("udp-register");
        return run_sipp("phone-udp", "tests/calls/scenarios/receive_message.xml", "127.0.0.1", port, 2, {});
    }

    // 42's TCP phone (tests/starcodes/tcp_message_phone.py): a registration
    // lives as long as its connection, so one program registers and answers.
    std::string start_tcp_phone_of_42()
    {
        std::string out = sipp_folder("phone-tcp") + "/messages.txt";
        EXPECT_TRUE(tcp_phone.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) +
                                     "/tests/starcodes/tcp_message_phone.py", std::to_string(sip_port), "42", "pw42",
                                     "2", out}));
        EXPECT_EQ(tcp_phone.read_line(30000), "registered") << log_text();
        return out;
    }

    // 41's phone registers and sends one MESSAGE to 42 with the header line.
    int send_from_41(const std::string& name, const std::string& header_line, const std::string& body)
    {
        int port = free_tcp_udp_port();
        pid_t r = run_sipp(name + "-register", "tests/calls/scenarios/register_phone.xml", "127.0.0.1", port, 1,
                           {"-key", "user", "41", "-au", "41", "-ap", "pw41"});
        EXPECT_EQ(r > 0 ? sipp_exit_code(r, 40) : -2, 0) << sipp_trace(name + "-register");
        pid_t p = run_sipp(name, "tests/starcodes/scenarios/send_message_with_header.xml", "127.0.0.1", port, 1,
                           {"-key", "from_user", "41", "-key", "to_user", "42", "-key", "content_type",
                            "text/plain;charset=utf-8", "-key", "header_line", header_line, "-key", "body", body,
                            "-au", "41", "-ap", "pw41"});
        return p > 0 ? sipp_exit_code(p, 40) : -2;
    }

    // The MESSAGE requests the phone received, each up to the line that
    // follows it (sipp's trace: dashes; the TCP phone: "=====").
    static std::vector<std::string> received_messages(const std::string& trace)
    {
        std::vector<std::string> out;
        for (size_t at = trace.find("MESSAGE sip:"); at != std::string::npos;
             at = trace.find("MESSAGE sip:", at + 1)) {
            size_t end = std::min(trace.find("\n-----", at), trace.find("\n=====", at));
            out.push_back(trace.substr(at, end == std::string::npos ? std::string::npos : end - at));
        }
        return out;
    }
};

TEST_F(instant_message_daemon, each_registration_of_42_gets_one_message_with_the_subject_only_when_given)
{
    start_with("");
    pid_t udp = start_udp_phone_of_42();
    ASSERT_GT(udp, 0);
    std::string tcp_messages = start_tcp_phone_of_42();

    EXPECT_EQ(send_from_41("with-subject", "Subject: lunch at noon", "hello-42"), 0) << sipp_trace("with-subject");
    EXPECT_EQ(send_from_41("without-subject", "X-Note: none", "second-42"), 0) << sipp_trace("without-subject");
    EXPECT_EQ(sipp_exit_code(udp, 30), 0) << sipp_trace("phone-udp") << log_text();
    EXPECT_EQ(tcp_phone.read_line(30000), "done") << log_text();

    for (const char* phone : {"phone-udp", "phone-tcp"}) {
        std::string trace = std::string(phone) == "phone-udp" ? sipp_trace(phone) : slurp_file(tcp_messages);
        std::vector<std::string> got = received_messages(trace);
        ASSERT_EQ(got.size(), 2u) << phone << "\n" << trace;
        const std::regex call_id("\nCall-ID: *[0-9a-z]{8}@pbx\r?\n", std::regex::icase);
        const std::regex from("\nFrom: *[^\n]*<sip:41@localhost>", std::regex::icase);
        const std::regex type("\nContent-Type: *text/plain;charset=utf-8\r?\n", std::regex::icase);
        for (const std::string& m : got) {
            EXPECT_TRUE(std::regex_search(m, call_id)) << phone << "\n" << m;
            EXPECT_TRUE(std::regex_search(m, from)) << phone << "\n" << m;
            EXPECT_TRUE(std::regex_search(m, type)) << phone << "\n" << m;
            EXPECT_EQ(m.find("X-Note"), std::string::npos) << phone << "\n" << m;
        }
        EXPECT_NE(got[0].find("hello-42"), std::string::npos) << phone << "\n" << got[0];
        EXPECT_TRUE(std::regex_search(got[0], std::regex("\nSubject: *lunch at noon\r?\n", std::regex::icase)))
            << phone << "\n" << got[0];
        EXPECT_NE(got[1].find("second-42"), std::string::npos) << phone << "\n" << got[1];
        EXPECT_EQ(got[1].find("\nSubject:"), std::string::npos) << phone << "\n" << got[1];
    }
}

}  // namespace instant_message_daemon_test
