// The SIP trace: the switch of each method family, the watch list, the level,
// the copy into the call port's trace, and the masking of SRTP keys and
// Digest responses.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "runtime/log.h"
#include "sip/port_traces.h"
#include "sip/sip_trace.h"
#include "sip_test_util.h"

namespace {

// Settings, log entries and port traces are global and outlive a test. SetUp therefore gives all
// of them a known value, because TearDown only resets log_up.
class sip_trace : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_up = true;
        set_log_level(9);
        set_log_category(1, true);
        // All four switches start off, so a test that turns one on shows the effect of that one
        // alone.
        for (int id : {setting_log_sip_register, setting_log_sip_subnot, setting_log_sip_options, setting_log_sip_dialog})
            set_setting_raw(id, "false");
        set_setting_raw(setting_log_sip_watchlist, "");
        // SIP lines are logged at this level, and 7 lies within the log level 9 set above. A test
        // that lowers the log level to 5 stops them.
        set_setting_raw(setting_log_sip_level, "7");
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        // Tracing appends to these strings, so without the clearing a port would still hold the
        // text of an earlier test.
        for (str& t : call_port_traces)
            t.clear();
    }

    void TearDown() override { log_up = false; }

    // The texts of the SIP trace lines logged so far.
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            if (text_of(e.text).rfind("SIP ", 0) == 0)
                out.push_back(text_of(e.text) + "\n" + text_of(e.attachment));
        log_mutex.unlock();
        return out;
    }

    // Sets only the method and the port index. The traced text is passed to trace_sip_packet
    // separately, so it need not be a printout of this packet.
    static sip_packet message(const char* cseq_method, int port)
    {
        sip_packet m;
        m.cseq_method = cseq_method;
        m.port_index = port;
        return m;
    }
};

TEST_F(sip_trace, each_method_family_has_its_switch)
{
    struct row {
        const char* cseq_method;
        int setting;
    };
    // Four methods share the subnot switch. The last row shows that the method is matched with its
    // case: "register" is not REGISTER and falls to the dialog switch.
    const row rows[] = {{"REGISTER", setting_log_sip_register},  {"SUBSCRIBE", setting_log_sip_subnot},
                        {"NOTIFY", setting_log_sip_subnot},      {"PUBLISH", setting_log_sip_subnot},
                        {"MESSAGE", setting_log_sip_subnot},     {"OPTIONS", setting_log_sip_options},
                        {"INVITE", setting_log_sip_dialog},      {"register", setting_log_sip_dialog}};
    for (const row& r : rows) {
        // Called by hand so that each row starts with the switches off and an empty log. Otherwise
        // NOTIFY would find the switch it shares with SUBSCRIBE still on, and the first check
        // would fail.
        SetUp();
        trace_sip_packet(message(r.cseq_method, -1), "udp:192.0.2.1:5060", "Rx", "X");
        EXPECT_TRUE(lines().empty()) << r.cseq_method;
        set_setting_raw(r.setting, "true");
        // A repeated log line is only counted, so each row traces its own text.
        trace_sip_packet(message(r.cseq_method, -1), "udp:192.0.2.1:5060", "Tx", r.cseq_method);
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(lines().size(), 1u) << r.cseq_method;
        EXPECT_EQ(lines()[0], std::string("SIP Tx udp:192.0.2.1:5060:\n") + r.cseq_method);
    }
}

TEST_F(sip_trace, a_switched_off_family_is_traced_only_for_watched_peers)
{
    trace_sip_packet(message("SUBSCRIBE", 5), "udp:192.0.2.1:5060", "Rx", "SUB");
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(call_port_traces[5].empty());
    // Entries are separated by blanks. The second one names port 7000 yet must match the peer at
    // port 5060, so only the address counts; the third matches an IPv6 peer in brackets.
    set_setting_raw(setting_log_sip_watchlist, "10.0.0.1 192.0.2.1:7000 [2001:db8::1]");
    trace_sip_packet(message("SUBSCRIBE", 5), "udp:192.0.2.1:5060", "Rx", "SUB");
    trace_sip_packet(message("SUBSCRIBE", 5), "tls:[2001:db8::1]:5061", "Tr", "SUB");
    trace_sip_packet(message("SUBSCRIBE", 5), "udp:192.0.2.11:5060", "Rx", "SUB");
    EXPECT_EQ(lines().size(), 2u);
    // Each record is a head line with direction, peer and size, then the raw text. Nothing is
    // added after the text, so "SUB" runs straight into the next "Tr:".
    EXPECT_EQ(text_of(call_port_traces[5]),
              "Rx: udp:192.0.2.1:5060 (3 bytes)\r\nSUBTr: tls:[2001:db8::1]:5061 (3 bytes)\r\nSUB");
}

TEST_F(sip_trace, the_port_copy_does_not_depend_on_the_log_level)
{
    set_setting_raw(setting_log_sip_dialog, "true");
    // Level 5 is below the SIP level 7, so nothing reaches the log, but port 511 still gets its
    // copy. The call with 512 must leave that copy as it is.
    set_log_level(5);
    trace_sip_packet(message("INVITE", 511), "udp:192.0.2.1:5060", "Tx", "INV");
    trace_sip_packet(message("INVITE", 512), "udp:192.0.2.1:5060", "Tx", "INV");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(text_of(call_port_traces[511]), "Tx: udp:192.0.2.1:5060 (3 bytes)\r\nINV");
    // With the SIP level at 4, within the log level 5, the same message is logged. It is the only
    // line, as the two earlier calls logged none.
    set_setting_raw(setting_log_sip_level, "4");
    trace_sip_packet(message("INVITE", -1), "udp:192.0.2.1:5060", "Tx", "INV");
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(sip_trace, keys_and_digest_responses_are_masked_in_the_log_and_the_port_trace)
{
    set_setting_raw(setting_log_sip_register, "true");
    // Both secrets are followed by text that must survive: the nonce after the response, and the
    // lifetime and key index after the key. Masking too much fails the test just as masking too
    // little does.
    const char* text = "REGISTER sip:h SIP/2.0\r\n"
                       "Authorization: Digest username=\"a\", response=\"0123456789abcdef\", nonce=\"n1\"\r\n"
                       "Content-Length: 80\r\n\r\n"
                       "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:c2VjcmV0a2V5bWF0ZXJpYWw=|2^20|1:32\r\n";
    trace_sip_packet(message("REGISTER", 9), "udp:192.0.2.1:5060", "Rx", text);
    ASSERT_EQ(lines().size(), 1u);
    // The list holds copies, so the strings outlive the vector that lines() returns.
    for (const std::string& traced : {lines()[0], text_of(call_port_traces[9])}) {
        EXPECT_EQ(traced.find("0123456789abcdef"), std::string::npos);
        // Only the start of the key is searched for, so a key masked just in its later part fails
        // too.
        EXPECT_EQ(traced.find("c2VjcmV0"), std::string::npos);
        EXPECT_NE(traced.find("response=\"********\", nonce=\"n1\""), std::string::npos) << traced;
        EXPECT_NE(traced.find("inline:********|2^20|1:32"), std::string::npos) << traced;
    }
}

TEST(sip_trace_mask, secrets_of_each_form)
{
    struct row {
        const char* text;
        const char* masked;
    };
    // The mask is eight asterisks whatever the length of the value, so it does not give the length
    // away. A bare value ends at the comma, and quotes stay where they were. Header and parameter
    // names match in any case but only as a whole, so cresponse is left alone. An "inline:"
    // without a key gets no mask.
    const row rows[] = {
        {"no secrets here", "no secrets here"},
        {"Proxy-Authorization: Digest response=abc,realm=r\r\n", "Proxy-Authorization: Digest response=********,realm=r\r\n"},
        {"proxy-authorization: Digest Response=\"x\"", "proxy-authorization: Digest Response=\"********\""},
        // Only the request headers carry a Digest response.
        {"X-Note: response=\"keep\"\r\n", "X-Note: response=\"keep\"\r\n"},
        {"Authorization: Digest cresponse=\"keep\"", "Authorization: Digest cresponse=\"keep\""},
        {"a=crypto:2 X inline:AAA\r\na=crypto:3 X inline:BBB", "a=crypto:2 X inline:********\r\na=crypto:3 X inline:********"},
        {"inline:", "inline:"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text_of(mask_sip_secrets(r.text)), r.masked) << r.text;
}

} // namespace
