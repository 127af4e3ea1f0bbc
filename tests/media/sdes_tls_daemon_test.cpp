// SDES keys only over a secure signalling path: a call offering SRTP with a
// crypto line of an unknown suite before one we know is answered, over the
// TLS SIP port, with a crypto line for the known suite (its tag) and a key
// of our own, whether the caller speaks TLS 1.0 (the own engine) or TLS 1.3
// (libssl's); the same call over UDP gets an answer without any key, which
// would travel in the clear. The caller is tests/media/sdes_call.py, which
// speaks TLS through gnutls-cli.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/test_paths.h"

namespace sdes_tls_daemon_test {

const char* const answer_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>200</StateCode>"
    "<StateReason>Ok</StateReason></sns:SetDialogState>\n";

struct call_result {
    int exit_code = -1;
    std::string offered_key;
    std::vector<std::string> messages;  // as received, in order
    std::string errors;                 // the script's standard error
};

class sdes_call : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return answer_rule; }

    call_result call(const std::string& mode, int port)
    {
        call_result r;
        std::string errors = folder() + "/sdes-call-" + mode + ".err";
        std::string command = "timeout 60 python3 " + std::string(PBX_SOURCE_DIR) + "/tests/media/sdes_call.py " +
                              mode + " " + std::to_string(port) + " 2> " + errors;
        FILE* p = popen(command.c_str(), "r");
        if (!p)
            return r;
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        int status = pclose(p);
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.errors = slurp_file(errors);
        std::smatch m;
        if (std::regex_search(out, m, std::regex("^offered-key ([A-Za-z0-9+/=]+)")))
            r.offered_key = m[1];
        const std::string mark = "---- message\n";
        for (size_t at = out.find(mark); at != std::string::npos;) {
            size_t next = out.find(mark, at + mark.size());
            r.messages.push_back(out.substr(at + mark.size(), next == std::string::npos ? std::string::npos
                                                                                          : next - at - mark.size()));
            at = next;
        }
        return r;
    }
};

// The 200 that answers the INVITE, "" when none came.
std::string invite_answer(const call_result& r)
{
    for (const std::string& m : r.messages)
        if (sip_first_line(m) == "SIP/2.0 200 Ok" && sip_header_of(m, "CSeq") == "1 INVITE")
            return m;
    return "";
}

TEST_F(sdes_call, over_tls_the_answer_carries_a_key_of_ours_for_the_known_suite)
{
    for (const char* mode : {"tls", "tls13"}) {
        SCOPED_TRACE(mode);
        call_result r = call(mode, sip_tls_port);
        ASSERT_EQ(r.exit_code, 0) << r.errors << log_text();
        ASSERT_EQ(r.offered_key.size(), 40u);
        std::string answer = invite_answer(r);
        ASSERT_NE(answer, "") << r.errors << log_text();
        EXPECT_TRUE(std::regex_search(answer, std::regex("\nm=audio [0-9]+ RTP/SAVP 0[ \r\n]"))) << answer;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(answer, m,
                                      std::regex("\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:([A-Za-z0-9+/]{40})\r?\n")))
            << answer;
        EXPECT_NE(std::string(m[1]), r.offered_key) << "the answer sends with a key of its own";
        EXPECT_EQ(answer.find("FOO_BAR"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("a=crypto:2"), std::string::npos) << answer;
    }
}

TEST_F(sdes_call, over_udp_the_answer_carries_no_key)
{
    call_result r = call("udp", sip_port);
    ASSERT_EQ(r.exit_code, 0) << r.errors << log_text();
    std::string answer = invite_answer(r);
    ASSERT_NE(answer, "") << r.errors << log_text();
    EXPECT_NE(answer.find("\nm=audio "), std::string::npos) << answer;
    EXPECT_EQ(answer.find("inline:"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("a=crypto"), std::string::npos) << answer;
}

} // namespace sdes_tls_daemon_test
