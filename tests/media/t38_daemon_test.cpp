// T.38 through the whole daemon: pbx_test_bus answers sipp's call. A caller
// that offers fax in a re-INVITE gets 200 "Ok" with its image line on our
// port and no offer of ours; UDPTL datagrams from the test's own sockets
// show which source the port follows and what it ignores. The application's
// StartT38 makes the port offer fax once; the fax indications it then sends
// every 20 ms are watched with tshark.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/ports.h"
#include "tests/common/tshark_capture.h"

namespace t38_daemon_test {

const char* const answer_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>200</StateCode>"
    "<StateReason>Ok</StateReason></sns:SetDialogState>\n";

// Every line of a description from its first m= line on, without line ends.
std::vector<std::string> media_lines_of(const std::string& body)
{
    std::vector<std::string> out;
    size_t at = body.find("m=");
    while (at != std::string::npos && at < body.size()) {
        size_t end = body.find_first_of("\r\n", at);
        std::string line = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty())
            out.push_back(line);
        at = end == std::string::npos ? end : body.find_first_not_of("\r\n", end);
    }
    return out;
}

// The port of the description's image line; 0 when it has none.
int image_port_of(const std::string& body)
{
    size_t at = body.find("m=image ");
    return at == std::string::npos ? 0 : std::stoi(body.substr(at + 8));
}

std::string bytes_of(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += (char)b;
    return s;
}

// A UDPTL datagram carrying one HDLC data IFP with the bytes.
std::string hdlc_datagram(int seq, const std::string& data)
{
    int n = (int)data.size() - 1;
    std::string ifp = std::string("\x80\x01\x00", 3) + (char)(n >> 8) + (char)(n & 0xff) + data;
    return std::string(1, (char)(seq >> 8)) + (char)(seq & 0xff) + (char)ifp.size() + ifp;
}

// One datagram tshark saw: when, from which port, its bytes in hexadecimal.
struct seen_datagram {
    double time;
    int source_port;
    std::string payload;
};

// The datagrams of the capture, decoded as T.38.
std::vector<seen_datagram> tshark_datagrams(const tshark_capture& capture)
{
    std::vector<seen_datagram> out;
    for (const std::string& line :
         capture.decoded_fields("t38", "", {"frame.time_relative", "udp.srcport", "udp.payload"})) {
        std::istringstream fields(line);
        seen_datagram d;
        if (fields >> d.time >> d.source_port >> d.payload)
            out.push_back(d);
    }
    return out;
}

class t38_daemon : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return answer_rule; }

    // The first message sipp received that satisfies the test, waiting up to
    // seconds; "" when none came.
    template <typename test>
    std::string wait_received(test t, int seconds)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (const std::string& m : received())
                if (t(m))
                    return m;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }
    std::string wait_final(const std::string& cseq)
    {
        return wait_received([&](const std::string& m) {
            return sip_first_line(m).rfind("SIP/2.0 2", 0) == 0 && sip_header_of(m, "CSeq") == cseq;
        }, 20);
    }
    int requests_received(const std::string& method)
    {
        int n = 0;
        for (const std::string& m : received())
            n += sip_first_line(m).rfind(method + " ", 0) == 0;
        return n;
    }
    // The scenario whose fax answer names fax_port as its image port.
    void start_fax_sipp(int fax_port)
    {
        sipp = sipp_start("tests/media/scenarios/uac_fax_started.xml", sipp_port, folder(), sip_port,
                          {"-key", "fax_port", std::to_string(fax_port)});
    }
    static void send_to(int fd, int port, const std::string& datagram)
    {
        sockaddr_in a = loopback_address(port);
        sendto(fd, datagram.data(), datagram.size(), 0, (sockaddr*)&a, sizeof a);
    }
};

TEST_F(t38_daemon, a_fax_offer_is_answered_and_only_good_datagrams_count)
{
    start_sipp("tests/media/scenarios/uac_fax_offer.xml");
    std::string answer = wait_final("2 INVITE");
    ASSERT_NE(answer, "") << failure_text();
    EXPECT_EQ(sip_first_line(answer), "SIP/2.0 200 Ok");
    int port = image_port_of(sip_body_of(answer));
    ASSERT_GT(port, 0) << answer;
    EXPECT_EQ(media_lines_of(sip_body_of(answer)),
              (std::vector<std::string>{"m=image " + std::to_string(port) + " udptl t38", "a=T38FaxVersion:0",
                                        "a=T38MaxBitRate:9600", "a=T38FaxRateManagement:transferredTCF",
                                        "a=T38FaxUdpEC:t38UDPRedundancy"}));

    int good_port = 0, bad_port = 0;
    int good = loopback_udp_socket(good_port);
    int bad = loopback_udp_socket(bad_port);
    ASSERT_GE(good, 0);
    ASSERT_GE(bad, 0);
    // Not taken: data of type 32, an IFP longer than the datagram, a field
    // longer than its IFP.
    send_to(bad, port, bytes_of({0, 1, 6, 0xc0, 1, 0, 0, 0, 0x41}));
    send_to(bad, port, bytes_of({0, 2, 9, 0, 0}));
    send_to(bad, port, bytes_of({0, 3, 6, 0x80, 1, 0, 0, 40, 0x41}));
    // Taken: the port now sends to this source.
    send_to(good, port, bytes_of({0, 5, 1, 0}));
    const std::string followed = "Receiving T.38 from 127.0.0.1:" + std::to_string(good_port);
    EXPECT_TRUE(wait_log(followed, 10)) << log_text();
    // An old sequence number from elsewhere is not taken either.
    send_to(bad, port, bytes_of({0, 4, 1, 0}));
    // 10 KB of one HDLC frame: what passes 4 KB is dropped, and said once.
    for (int i = 0; i < 50; i++)
        send_to(good, port, hdlc_datagram(6 + i, std::string(200, 'x')));
    EXPECT_TRUE(wait_log("T.38 HDLC frame longer than 4096 bytes", 10)) << log_text();

    EXPECT_EQ(sipp_result(), 0) << failure_text();
    std::string log = log_text();
    EXPECT_EQ(log.find("Receiving T.38 from 127.0.0.1:" + std::to_string(bad_port)), std::string::npos) << log;
    size_t first = log.find("T.38 HDLC frame longer");
    EXPECT_EQ(log.find("T.38 HDLC frame longer", first + 1), std::string::npos);
    // The port answered; it made no offer of its own.
    EXPECT_EQ(requests_received("INVITE"), 0);
    close(good);
    close(bad);
}

TEST_F(t38_daemon, start_t38_offers_one_image_line_once)
{
    start_fax_sipp(9);
    std::string slot = call_slot();
    ASSERT_NE(slot, "") << failure_text();
    ASSERT_NE(wait_final("1 INVITE"), "") << failure_text();
    const std::string command = "<sns:StartT38><CallID>" + slot + "</CallID></sns:StartT38>";
    bus.send_command(command);
    std::string offer = wait_received([](const std::string& m) { return sip_first_line(m).rfind("INVITE ", 0) == 0; },
                                      10);
    ASSERT_NE(offer, "") << failure_text();
    int port = image_port_of(sip_body_of(offer));
    ASSERT_GT(port, 0) << offer;
    EXPECT_EQ(media_lines_of(sip_body_of(offer)),
              (std::vector<std::string>{"m=image " + std::to_string(port) + " udptl t38", "a=T38FaxVersion:0",
                                        "a=T38MaxBitRate:14400", "a=T38FaxRateManagement:transferredTCF",
                                        "a=T38FaxUdpEC:t38UDPRedundancy"}));
    // A second StartT38 changes nothing: sipp would fail on a second offer.
    bus.send_command(command);
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(requests_received("INVITE"), 1);
}

TEST_F(t38_daemon, the_fax_port_sends_no_signal_every_20_ms_and_answers_cng_with_ced)
{
    // The fax answer names the test's socket, so the port sends there from
    // the start; the capture on that socket's port runs before the call, so
    // a slow start of tshark misses nothing.
    int fax_port = 0;
    int fax = loopback_udp_socket(fax_port);
    ASSERT_GE(fax, 0);
    tshark_capture capture;
    capture.port = fax_port;
    ASSERT_TRUE(capture.start_filtered(folder(), "fax", "udp port " + std::to_string(fax_port)))
        << slurp_file(capture.log);
    start_fax_sipp(fax_port);
    std::string slot = call_slot();
    ASSERT_NE(slot, "") << failure_text();
    ASSERT_NE(wait_final("1 INVITE"), "") << failure_text();
    bus.send_command("<sns:StartT38><CallID>" + slot + "</CallID></sns:StartT38>");
    std::string offer = wait_received([](const std::string& m) { return sip_first_line(m).rfind("INVITE ", 0) == 0; },
                                      10);
    int port = image_port_of(sip_body_of(offer));
    ASSERT_GT(port, 0) << failure_text();
    // Some no-signal datagrams reach the test's socket; then CNG from there,
    // which the port answers with CED.
    timeval wait_limit = {10, 0};
    setsockopt(fax, SOL_SOCKET, SO_RCVTIMEO, &wait_limit, sizeof wait_limit);
    char datagram[64];
    for (int i = 0; i < 15; i++)
        ASSERT_GT(recv(fax, datagram, sizeof datagram, 0), 0) << failure_text();
    sockaddr_in a = loopback_address(port);
    std::string cng = bytes_of({0, 0, 1, 2, 0, 0});
    sendto(fax, cng.data(), cng.size(), 0, (sockaddr*)&a, sizeof a);
    // The socket's own view tells when the capture holds the answer: CED
    // datagrams, then no signal again (bytes 2 and 3: the primary
    // indicator). The count bounds a port that never answers.
    int ced = 0;
    bool idle_again = false;
    for (int i = 0; i < 1000 && !idle_again; i++) {
        ssize_t n = recv(fax, datagram, sizeof datagram, 0);
        ASSERT_GT(n, 3) << failure_text();
        if (datagram[2] == 1 && datagram[3] == 4)
            ced++;
        else if (ced > 0 && datagram[2] == 1 && datagram[3] == 0)
            idle_again = true;
    }
    capture.stop();
    close(fax);

    // Datagrams as hex: sequence number (4 digits), then the primary
    // indicator ("0100" no signal, "0104" CED), then the redundant ones. The
    // first no-signal datagram may follow one the port built before the
    // answer named this socket (the phase starts again then), so sequence
    // numbers count from the first one seen here.
    std::vector<std::string> runs;      // consecutive equal datagrams sent by the port, as "payload xcount"
    std::vector<std::string> payloads;
    for (const seen_datagram& d : tshark_datagrams(capture))
        if (d.source_port == port)
            payloads.push_back(d.payload);
    for (const std::string& payload : payloads) {
        std::string last = runs.empty() ? "" : runs.back().substr(0, runs.back().find(' '));
        if (last == payload)
            runs.back() = payload + " x" + std::to_string(std::stoi(runs.back().substr(runs.back().find('x') + 1)) + 1);
        else
            runs.push_back(payload + " x1");
    }
    ASSERT_GE(runs.size(), 3u) << slurp_file(capture.log);
    const std::string idle = runs[0].substr(0, runs[0].find(' '));
    ASSERT_GE(idle.size(), 8u) << idle;
    EXPECT_EQ(idle.substr(4, 4), "0100") << "no signal first: " << idle;
    int first_seq = std::stoi(idle.substr(0, 4), nullptr, 16);
    auto seq_text = [](int seq) {
        char text[8];
        snprintf(text, sizeof text, "%04x", seq & 0xffff);
        return std::string(text);
    };
    EXPECT_EQ(runs[1].substr(0, 8), seq_text(first_seq + 1) + "0104") << runs[1];
    EXPECT_EQ(runs[1].substr(runs[1].find(' ')), " x3") << "CED goes out three times";
    EXPECT_EQ(runs[2].substr(0, 8), seq_text(first_seq + 2) + "0100") << runs[2];
    std::vector<double> idle_times;
    for (const seen_datagram& d : tshark_datagrams(capture))
        if (d.source_port == port && d.payload == idle)
            idle_times.push_back(d.time);
    // The no-signal datagram goes out once per 20-ms step.
    ASSERT_GE(idle_times.size(), 10u);
    std::vector<double> gaps;
    for (size_t i = 1; i < idle_times.size(); i++)
        gaps.push_back(idle_times[i] - idle_times[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    double median = gaps[gaps.size() / 2];
    EXPECT_GT(median, 0.010);
    EXPECT_LT(median, 0.030);
    EXPECT_EQ(sipp_result(), 0) << failure_text();
}

} // namespace t38_daemon_test
