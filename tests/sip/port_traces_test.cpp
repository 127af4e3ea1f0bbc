// The message trace of a call port: it grows until 64 KB and then says once
// that messages were left out, and it keeps no secret, whoever appends.
#include <gtest/gtest.h>

#include <string>

#include "sip/port_traces.h"
#include "sip_test_util.h"

namespace port_traces_test {

const char* const marker = "[...]\r\n";

class port_traces : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (str& t : call_port_traces)
            t.clear();
    }
    void TearDown() override
    {
        for (str& t : call_port_traces)
            t.clear();
    }
    static void append(int port, const std::string& message)
    {
        append_message_trace(port, str_of(message), str("Rx"), str("udp:192.0.2.9:5060"));
    }
    static std::string trace(int port) { return text_of(call_port_traces[port]); }
};

TEST_F(port_traces, a_full_trace_takes_the_last_message_whole_then_the_marker_once)
{
    call_port_traces[7] = str_of(std::string(65000, 'a'));
    std::string big(2000, 'b');
    append(7, big);
    std::string expected = std::string(65000, 'a') + "Rx: udp:192.0.2.9:5060 (2000 bytes)\r\n" + big;
    ASSERT_EQ(trace(7), expected);
    ASSERT_GT(trace(7).size(), 65536u);

    append(7, "BYE sip:a@b SIP/2.0\r\n\r\n");
    EXPECT_EQ(trace(7), expected + marker);
    append(7, "SIP/2.0 200 Ok\r\n\r\n");
    append(7, "ACK sip:a@b SIP/2.0\r\n\r\n");
    EXPECT_EQ(trace(7), expected + marker);
}

TEST_F(port_traces, the_marker_goes_once_even_when_the_trace_stops_exactly_at_the_limit)
{
    call_port_traces[0] = str_of(std::string(65536, 'x'));
    append(0, "one");
    append(0, "two");
    EXPECT_EQ(trace(0), std::string(65536, 'x') + marker);
}

TEST_F(port_traces, ports_outside_the_table_are_left_alone)
{
    append(-1, "INVITE");
    append(512, "INVITE");
    for (const str& t : call_port_traces)
        EXPECT_TRUE(t.empty());
}

TEST_F(port_traces, an_empty_message_is_one_left_out)
{
    // Nothing of it can be shown: the trace says once that something is missing.
    append(3, "OPTIONS sip:a@b SIP/2.0\r\n\r\n");
    std::string before = trace(3);
    append(3, "");
    append(3, "");
    EXPECT_EQ(trace(3), before + marker);
}

TEST_F(port_traces, keys_and_digest_responses_never_reach_the_trace)
{
    // The trace travels as an email attachment: whoever appends, it holds
    // the masked text only.
    std::string message = "INVITE sip:3001@pbx.example SIP/2.0\r\n"
                          "Authorization: Digest username=\"2001\", realm=\"pbx\", nonce=\"n1\", "
                          "uri=\"sip:3001@pbx.example\", response=\"0123456789abcdef0123456789abcdef\"\r\n"
                          "Content-Length: 80\r\n\r\n"
                          "v=0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:S3cr3tK3yMat3rial0123456789abcdefABCDEF\r\n";
    append(4, message);
    std::string t = trace(4);
    EXPECT_EQ(t.find("0123456789abcdef0123456789abcdef"), std::string::npos) << t;
    EXPECT_EQ(t.find("S3cr3tK3y"), std::string::npos) << t;
    EXPECT_NE(t.find("username=\"2001\""), std::string::npos) << t;
    EXPECT_NE(t.find("inline:********"), std::string::npos) << t;
    // The length line counts the message as it came.
    EXPECT_EQ(t.rfind("Rx: udp:192.0.2.9:5060 (" + std::to_string(message.size()) + " bytes)\r\n", 0), 0u) << t;
}

} // namespace port_traces_test
