// From outside, a caller behind a NAT that gives its RTP a new port in the
// middle of a call: 41 (the test's own SIP socket) calls 42 (sipp answering
// in PCMA and playing its capture two seconds after the ACK), sends RTP from
// one port for three and a half seconds, then from another one. tshark on lo
// sees what reaches 42's media port: the packets of both ports, relayed; the
// daemon's RTP towards 41 goes to the first port, then to the second one
// only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/pcap_voice.h"
#include "tests/common/ports.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/tshark_capture.h"

namespace media_source_port_daemon_test {

// 41's request in the dialog (or its first INVITE) with the body given.
std::string request_of(const std::string& method, const std::string& uri, int cseq, const std::string& to,
                       int sip_local_port, const std::string& body)
{
    std::string via = "127.0.0.1:" + std::to_string(sip_local_port);
    return method + " " + uri + " SIP/2.0\r\n"
           "Via: SIP/2.0/UDP " + via + ";branch=z9hG4bK-nat-" + method + std::to_string(cseq) + ";rport\r\n"
           "Max-Forwards: 70\r\n"
           "From: <sip:41@localhost>;tag=nat-caller\r\n"
           "To: " + to + "\r\n"
           "Call-ID: nat-port-change\r\n"
           "CSeq: " + std::to_string(cseq) + " " + method + "\r\n"
           "Contact: <sip:41@" + via + ">\r\n" +
           (body.empty() ? "" : "Content-Type: application/sdp\r\n") +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The port of the description's audio line, 0 when it has none.
int audio_port(const std::string& sdp)
{
    size_t at = sdp.find("m=audio ");
    return at == std::string::npos ? 0 : atoi(sdp.c_str() + at + 8);
}

// The next answer to the request with the CSeq number that is final, ""
// when none comes within the seconds.
std::string final_answer(int fd, int cseq, int seconds)
{
    for (int i = 0; i < seconds * 10; i++) {
        std::string m = udp_receive(fd, 100);
        if (m.rfind("SIP/2.0 ", 0) == 0 && m.compare(8, 1, "1") != 0 &&
            atoi(sip_header_of(m, "CSeq").c_str()) == cseq)
            return m;
    }
    return "";
}

// The RTP packet of PCMA number seq with a payload of 160 bytes of fill.
std::string pcma_packet(uint16_t seq, char fill)
{
    uint32_t ts = 160u * seq;
    std::string header = {'\x80', '\x08', (char)(seq >> 8), (char)seq, (char)(ts >> 24), (char)(ts >> 16),
                          (char)(ts >> 8), (char)ts, '\x4e', '\x41', '\x54', '\x01'};
    return header + std::string(160, fill);
}

class media_source_port_daemon : public extension_call_daemon_test {
protected:
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180><packet_size>20</packet_size>";
    }
};

TEST_F(media_source_port_daemon, a_caller_whose_rtp_port_changes_keeps_its_audio_both_ways)
{
    const char first_fill = '\xa5', second_fill = '\x3c';
    std::string voice = pcap_voice_bytes();
    ASSERT_GT(voice.size(), 8000u);
    int signalling_port = 0, first_port = 0, second_port = 0;
    int signalling = loopback_udp_socket(signalling_port);
    int first = loopback_udp_socket(first_port);
    int second = loopback_udp_socket(second_port);
    ASSERT_TRUE(signalling >= 0 && first >= 0 && second >= 0);
    int phone_media = free_media_port();
    tshark_capture at_phone;
    ASSERT_TRUE(at_phone.start(folder(), "phone-media", phone_media)) << slurp_file(at_phone.log);
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/calls/scenarios/uas_answering_callee_playing.xml", phone_folder,
                                         {"-key", "pcap", pcap_voice_file, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(phone_media)});
    ASSERT_GT(phone, 0);

    // 41's description names the first port.
    std::string offer = "v=0\r\no=- 7 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                        "m=audio " + std::to_string(first_port) + " RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n";
    udp_send_to(signalling, sip_port,
                request_of("INVITE", "sip:42@localhost", 1, "<sip:42@localhost>", signalling_port, offer));
    std::string answer = final_answer(signalling, 1, 20);
    ASSERT_EQ(sip_first_line(answer).substr(0, 11), "SIP/2.0 200") << answer << log_text();
    int daemon_media = audio_port(sip_body_of(answer));
    ASSERT_GT(daemon_media, 0) << answer;
    std::string to = sip_header_of(answer, "To");
    std::string contact = sip_header_of(answer, "Contact");
    std::string target = contact.substr(contact.find('<') + 1, contact.find('>') - contact.find('<') - 1);
    udp_send_to(signalling, sip_port, request_of("ACK", target, 1, to, signalling_port, ""));

    // 20-ms packets for 3.5 s from each port in turn; what the daemon sends
    // to each port is read meanwhile: the voice of 42 (which starts two
    // seconds after the ACK) at the first port before the move, at either
    // port in the first second after it, then at the second port alone.
    int voice_before = 0, voice_settled_first = 0, voice_settled_second = 0;
    uint16_t seq = 1;
    for (int fd : {first, second}) {
        for (int i = 0; i < 175; i++, seq++) {
            udp_send_to(fd, daemon_media, pcma_packet(seq, fd == first ? first_fill : second_fill));
            bool settled = fd == second && i >= 50;
            for (int port_fd : {first, second})
                for (std::string d = udp_receive(port_fd, 0); !d.empty(); d = udp_receive(port_fd, 0)) {
                    if (!is_pcap_voice(rtp_payload(d), voice))
                        continue;
                    if (fd == first && port_fd == first)
                        voice_before++;
                    else if (settled)
                        (port_fd == first ? voice_settled_first : voice_settled_second)++;
                }
            usleep(20000);
        }
    }
    udp_send_to(signalling, sip_port, request_of("BYE", target, 2, to, signalling_port, ""));
    std::string bye_answer = final_answer(signalling, 2, 10);
    EXPECT_EQ(sip_first_line(bye_answer).substr(0, 11), "SIP/2.0 200") << bye_answer;
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 answers and gets the BYE\n"
                                            << slurp_file(phone_folder + "/sipp.txt") << log_text();
    at_phone.stop();
    close(signalling);
    close(first);
    close(second);

    // 42 got 41's packets from both ports (a few around the move may be lost).
    int from_first = 0, from_second = 0;
    for (const std::string& p : captured_payloads(at_phone)) {
        if (p == std::string(160, first_fill))
            from_first++;
        else if (p == std::string(160, second_fill))
            from_second++;
    }
    EXPECT_GT(from_first, 150) << "41's packets from the first port relayed to 42\n" << log_text();
    EXPECT_GT(from_second, 150) << "41's packets from the second port relayed to 42\n" << log_text();
    // 42's voice follows 41 to its new port.
    EXPECT_GT(voice_before, 25) << "42's voice at the first port before the move\n" << log_text();
    EXPECT_GT(voice_settled_second, 50) << "42's voice at the second port after the move\n" << log_text();
    EXPECT_EQ(voice_settled_first, 0) << "42's voice still at the first port a second after the move";
}

}  // namespace media_source_port_daemon_test
