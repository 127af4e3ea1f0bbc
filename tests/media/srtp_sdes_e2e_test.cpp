// SRTP end to end with an outside peer: tests/media/srtp_media_call.py calls
// the daemon's TLS SIP port through gnutls-cli with an SDES offer, takes the
// key of the answer, and protects and unprotects its media with libsrtp2
// (python3-pylibsrtp). A WAV file played to the leg reaches the peer
// decrypted as the file's samples; a key the peer sends as an encrypted
// RFC 4733 event comes to the bus as DialogDTMF; libsrtp2 refuses none of
// the daemon's packets.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/test_paths.h"
#include "tests/media/ulaw_match.h"

namespace srtp_sdes_e2e_test {

const char* const answer_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>200</StateCode>"
    "<StateReason>Ok</StateReason><AnalyseDTMF>true</AnalyseDTMF></sns:SetDialogState>\n";

class srtp_sdes_e2e : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return answer_rule; }
};

TEST_F(srtp_sdes_e2e, a_played_file_reaches_the_peer_decrypted_and_its_key_event_reaches_the_bus)
{
    std::string wav = folder() + "/sweep.wav", expected_ul = folder() + "/sweep.ul";
    ASSERT_EQ(system(("sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + wav +
                      "' synth 0.5 sine 300-3000 vol 0.6 && sox '" + wav + "' -t ul '" + expected_ul + "'")
                         .c_str()),
              0);
    std::string received_file = folder() + "/received.ul", errors = folder() + "/peer.err";
    std::string command = "timeout 60 /usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                          "/tests/media/srtp_media_call.py " + std::to_string(sip_tls_port) + " 3 '" +
                          received_file + "' 5 2> '" + errors + "'";
    FILE* peer = popen(command.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char line[256] = "";
    bool answered = fgets(line, sizeof line, peer) && std::string(line) == "answered\n";
    std::string slot = answered ? call_slot() : "";
    if (!slot.empty())
        bus.send_command("<sns:SetPlayfile><CallID>" + slot + "</CallID><PlayFile>" + wav +
                         "</PlayFile></sns:SetPlayfile>");
    std::string out;
    while (fgets(line, sizeof line, peer))
        out += line;
    int status = pclose(peer);
    ASSERT_TRUE(answered) << slurp_file(errors) << log_text();
    ASSERT_FALSE(slot.empty()) << log_text();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << slurp_file(errors) << log_text();

    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("received ([0-9]+)\nrefused ([0-9]+)\n"))) << out;
    EXPECT_EQ(m[2], "0") << "libsrtp2 refused packets of the daemon";
    EXPECT_GE(std::stoi(m[1]), 100) << out;

    std::string expected = slurp_file(expected_ul), received = slurp_file(received_file);
    ASSERT_EQ(expected.size(), 4000u);
    EXPECT_GE(ulaw_find(received, expected), 0) << "the file's samples are not in what the peer decrypted, "
                                                << received.size() << " bytes";

    std::string key = bus.wait_for("<sns:DialogDTMF><Call-ID>" + slot + "</Call-ID>", 10);
    EXPECT_NE(key.find("<DTMF>5</DTMF>"), std::string::npos) << key << log_text();
    EXPECT_EQ(bus.lines_with("<sns:DialogDTMF>").size(), 1u) << "one event makes one key";
}

}  // namespace srtp_sdes_e2e_test
