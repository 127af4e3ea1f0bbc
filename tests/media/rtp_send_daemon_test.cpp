// The send path of a running daemon seen by independent peers: two call
// ports of media_port_daemon bridged, one speaking PCMU and one PCMA; RTP
// and RFC 4733 keys come into the first from a test socket or from sipp
// playing a capture, and tshark on lo reads what the second sends: PCMA in
// 20-ms packets with sequence and timestamp in step, the key as telephone
// events of growing duration with three end packets, or as its two tones
// where the peer has no telephone-event (measured by sox); a WAV made by sox
// played to a port comes out as the file's samples.
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/common/command_output.h"
#include "tests/common/port_daemon_client.h"
#include "tests/common/loopback_udp.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/tshark_capture.h"

namespace rtp_send_daemon_test {

// One RTP packet as tshark decoded it.
struct seen_packet {
    double time = 0;
    int payload_type = -1;
    long seq = 0;
    unsigned long ts = 0;
    bool marker = false;
    std::string payload;
    int event = -1, event_end = -1;
    long duration = -1;
};

class rtp_send_daemon : public port_daemon_test {
protected:
    int a_slot = -1, a_rtp = 0, b_slot = -1, b_rtp = 0;
    loopback_udp a_peer, b_peer;   // only take what they are sent (the daemon's datagrams meet no closed port)
    scratch_directory folder{"rtp-send-daemon"};

    void SetUp() override
    {
        port_daemon_test::SetUp();
        start_with("");
        ASSERT_FALSE(HasFatalFailure());
        alloc("send-a", a_slot, a_rtp);
        alloc("send-b", b_slot, b_rtp);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(a_rtp, 0);
        ASSERT_GT(b_rtp, 0);
    }
    void set_media(int slot, const std::string& codec, int pt, int event_pt, int peer_port)
    {
        std::string s = std::to_string(slot);
        ASSERT_EQ(ask("media " + s + " " + codec + " " + std::to_string(pt) + " " + std::to_string(event_pt) +
                      " 20 " + std::to_string(peer_port)),
                  "media " + s);
    }
    void bridge()
    {
        std::string a = std::to_string(a_slot), b = std::to_string(b_slot);
        ASSERT_EQ(ask("connect " + a + " " + b), "connected " + a + " " + b);
    }
    // A speaking PCMU, B PCMA with the telephone-event payload type given
    // (0: none), bridged, and tshark reading what B sends.
    void bridge_and_capture(int b_event_pt, tshark_capture& capture)
    {
        set_media(a_slot, "pcmu/8000", 0, 101, a_peer.port);
        set_media(b_slot, "pcma/8000", 8, b_event_pt, b_peer.port);
        bridge();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(capture.start(folder.path, "b", b_peer.port)) << slurp_file(capture.log);
    }
    static std::vector<seen_packet> packets_of(const tshark_capture& capture)
    {
        std::vector<seen_packet> out;
        for (const std::string& line :
             capture.rtp_fields({"frame.time_relative", "rtp.p_type", "rtp.seq", "rtp.timestamp", "rtp.marker",
                                 "rtp.payload", "rtpevent.event_id", "rtpevent.end_of_event", "rtpevent.duration"})) {
            std::vector<std::string> f = tshark_split(line);
            if (f.size() < 5 || f[1].empty())
                continue;
            seen_packet p;
            p.time = atof(f[0].c_str());
            p.payload_type = atoi(f[1].c_str());
            p.seq = atol(f[2].c_str());
            p.ts = strtoul(f[3].c_str(), nullptr, 10);
            p.marker = f[4] == "1" || f[4] == "True";
            if (f.size() > 5)
                p.payload = tshark_bytes(f[5]);
            if (f.size() > 8 && !f[6].empty()) {
                p.event = atoi(f[6].c_str());
                p.event_end = f[7] == "1" || f[7] == "True";
                p.duration = atol(f[8].c_str());
            }
            out.push_back(p);
        }
        return out;
    }
    // sipp plays the capture to port A, through a callee that points the
    // call's media there; true when both ended their scenarios.
    bool sipp_plays_to_a(const std::string& pcap)
    {
        std::string uas_dir = folder.file("uas"), uac_dir = folder.file("uac");
        mkdir(uas_dir.c_str(), 0700);
        mkdir(uac_dir.c_str(), 0700);
        int uas_port = free_tcp_udp_port(), uac_port = free_tcp_udp_port();
        int media_port = free_media_port();
        pid_t uas = sipp_start_with("tests/media/scenarios/uas_media_elsewhere.xml", uas_port, uas_dir, 0,
                                    {"-key", "target_port", std::to_string(a_rtp), "-mp",
                                     std::to_string(free_media_port())});
        pid_t uac = sipp_start_with("tests/media/scenarios/uac_plays_pcap.xml", uac_port, uac_dir, uas_port,
                                    {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(media_port)});
        started.push_back(uas);
        started.push_back(uac);
        int uac_code = sipp_exit_code(uac, 40);
        int uas_code = sipp_exit_code(uas, 10);
        if (uac_code != 0 || uas_code != 0)
            ADD_FAILURE() << "sipp " << uac_code << " " << uas_code << "\n"
                          << slurp_file(uac_dir + "/sipp.txt") << slurp_file(uas_dir + "/sipp.txt");
        return uac_code == 0 && uas_code == 0;
    }
    // The strongest frequency of samples (A-law bytes) within [low, high]
    // Hz, by sox's DFT (stat -freq, summed over its windows).
    double sox_peak(const std::string& alaw_file, double low, double high)
    {
        std::string out = command_output("sox -t al -r 8000 -c 1 '" + alaw_file + "' -n stat -freq 2>&1");
        std::map<double, double> sums;
        std::istringstream lines(out);
        double f = 0, m = 0;
        std::string line;
        while (std::getline(lines, line))
            if (sscanf(line.c_str(), "%lf %lf", &f, &m) == 2 && f >= low && f <= high)
                sums[f] += m;
        double best = 0, best_m = -1;
        for (const auto& s : sums)
            if (s.second > best_m) {
                best = s.first;
                best_m = s.second;
            }
        return best;
    }
};

TEST_F(rtp_send_daemon, a_bridged_pcmu_call_leaves_the_pcma_side_in_20_ms_packets)
{
    tshark_capture capture;
    bridge_and_capture(101, capture);
    ASSERT_FALSE(HasFatalFailure());
    std::string tone = folder.file("tone.ul");
    ASSERT_EQ(system(("sox -n -r 8000 -c 1 -t ul '" + tone + "' synth 1 sine 440 vol 0.5").c_str()), 0);
    std::string samples = slurp_file(tone);
    ASSERT_EQ(samples.size(), 8000u);
    loopback_udp speaker;
    // Paced by the clock, not by sleeps after each send: on a loaded host
    // every sleep runs long, the sender falls behind the daemon's 20 ms
    // clock and the daemon rightly leaves gaps for the packets not yet there.
    std::chrono::steady_clock::time_point first = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; i++) {
        std::string packet = {(char)0x80, (char)(i == 0 ? 0x80 : 0), (char)(i >> 8), (char)i, 0, 0,
                              (char)((i * 160) >> 8), (char)(i * 160), 0x12, 0x34, 0x56, 0x78};
        packet += samples.substr((size_t)i * 160, 160);
        speaker.send_to(a_rtp, packet);
        std::this_thread::sleep_until(first + std::chrono::milliseconds(20 * (i + 1)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    capture.stop();

    std::vector<seen_packet> seen = packets_of(capture);
    ASSERT_GE(seen.size(), 40u) << slurp_file(capture.log);
    std::vector<double> steps;
    std::string voiced;
    int in_step = 0;
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].payload_type, 8);
        EXPECT_EQ(seen[i].payload.size(), 160u);
        if (i == 0)
            continue;
        EXPECT_EQ(seen[i].seq, (seen[i - 1].seq + 1) % 65536);
        unsigned long ts_step = (seen[i].ts - seen[i - 1].ts) & 0xFFFFFFFFul;
        // Packets held back while the source was silent leave a gap of
        // whole packets in the timestamps.
        EXPECT_EQ(ts_step % 160, 0u);
        EXPECT_GT(ts_step, 0u);
        if (ts_step == 160) {
            in_step++;
            steps.push_back(seen[i].time - seen[i - 1].time);
            voiced += seen[i].payload;
        }
    }
    EXPECT_GE(in_step, 40);
    std::sort(steps.begin(), steps.end());
    ASSERT_FALSE(steps.empty());
    // The media clock's pace: the median gap, loosely.
    EXPECT_NEAR(steps[steps.size() / 2], 0.020, 0.006);
    std::string b_file = folder.file("b.al");
    std::ofstream(b_file, std::ios::binary) << voiced;
    std::string rough = command_output("sox -t al -r 8000 -c 1 '" + b_file + "' -n stat 2>&1 | grep 'Rough'");
    double hz = 0;
    ASSERT_EQ(sscanf(rough.c_str(), "Rough frequency: %lf", &hz), 1) << rough;
    EXPECT_NEAR(hz, 440, 15);
}

TEST_F(rtp_send_daemon, a_key_from_sipp_leaves_as_telephone_events_with_three_end_packets)
{
    tshark_capture capture;
    bridge_and_capture(101, capture);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sipp_plays_to_a("/usr/share/sip-tester/dtmf_2833_5.pcap"));
    capture.stop();

    std::vector<seen_packet> events;
    for (const seen_packet& p : packets_of(capture))
        if (p.payload_type == 101)
            events.push_back(p);
    ASSERT_GE(events.size(), 6u) << slurp_file(capture.log);
    size_t ends = 0;
    while (ends < events.size() && events[events.size() - 1 - ends].event_end == 1)
        ends++;
    EXPECT_EQ(ends, 3u);
    size_t running = events.size() - ends;
    ASSERT_GE(running, 3u);
    for (size_t i = 0; i < events.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].event, 5);
        EXPECT_EQ(events[i].ts, events[0].ts);
        EXPECT_EQ(events[i].marker, i == 0);
        if (i < running) {
            EXPECT_EQ(events[i].duration, 160 * (long)(i + 1));
            EXPECT_EQ(events[i].seq, (events[0].seq + (long)i) % 65536);
        } else {
            EXPECT_EQ(events[i].duration, 160 * (long)(running + 1));
            EXPECT_EQ(events[i].seq, (events[0].seq + (long)running) % 65536);
        }
    }
}

TEST_F(rtp_send_daemon, a_key_to_a_peer_without_telephone_event_leaves_as_its_tones)
{
    tshark_capture capture;
    bridge_and_capture(0, capture);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sipp_plays_to_a("/usr/share/sip-tester/dtmf_2833_5.pcap"));
    capture.stop();

    std::string tones;
    int packets = 0;
    for (const seen_packet& p : packets_of(capture)) {
        EXPECT_NE(p.payload_type, 101);
        if (p.payload_type == 8) {
            tones += p.payload;
            packets++;
        }
    }
    ASSERT_GE(packets, 4) << slurp_file(capture.log);
    std::string file = folder.file("tones.al");
    std::ofstream(file, std::ios::binary) << tones;
    EXPECT_NEAR(sox_peak(file, 600, 1000), 770, 8);
    EXPECT_NEAR(sox_peak(file, 1100, 1700), 1336, 8);
}

TEST_F(rtp_send_daemon, a_wav_played_to_a_port_leaves_as_its_samples)
{
    set_media(b_slot, "pcmu/8000", 0, 101, b_peer.port);
    ASSERT_FALSE(HasFatalFailure());
    std::string wav = folder.file("sweep.wav");
    ASSERT_EQ(system(("sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + wav + "' synth 0.5 sine 300-3000 vol 0.6")
                         .c_str()),
              0);
    tshark_capture capture;
    ASSERT_TRUE(capture.start(folder.path, "b", b_peer.port)) << slurp_file(capture.log);
    std::string b = std::to_string(b_slot);
    ASSERT_EQ(ask("play " + b + " " + wav), "playing " + b);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    capture.stop();

    std::string sent;
    for (const seen_packet& p : packets_of(capture)) {
        EXPECT_EQ(p.payload_type, 0);
        sent += p.payload;
    }
    // The file is what sox reads of it; the sent stream decoded by sox.
    std::string file_raw = folder.file("file.raw"), sent_ul = folder.file("sent.ul"),
                sent_raw = folder.file("sent.raw");
    std::ofstream(sent_ul, std::ios::binary) << sent;
    ASSERT_EQ(system(("sox '" + wav + "' -t s16 '" + file_raw + "'").c_str()), 0);
    ASSERT_EQ(system(("sox -t ul -r 8000 -c 1 '" + sent_ul + "' -t s16 '" + sent_raw + "'").c_str()), 0);
    std::string x = slurp_file(file_raw), y = slurp_file(sent_raw);
    ASSERT_EQ(x.size(), 8000u);
    auto sample = [](const std::string& s, size_t i) { return (int)(int16_t)((uint8_t)s[2 * i] | (uint8_t)s[2 * i + 1] << 8); };
    // Where the file starts in the stream: the first sample that is not silence.
    size_t start = 0;
    while (2 * start + 1 < y.size() && std::abs(sample(y, start)) < 8)
        start++;
    size_t first = 0;
    while (std::abs(sample(x, first)) < 8)
        first++;
    ASSERT_GE(start, first);
    start -= first;
    ASSERT_GE(y.size(), 2 * start + x.size()) << "the whole file was not sent";
    int off = 0;
    for (size_t i = 0; i < x.size() / 2; i++) {
        int a = sample(x, i), c = sample(y, start + i);
        // Within one step of the mu-law quantiser at that level.
        int allowed = std::max(16, std::abs(a) / 14);
        if (std::abs(a - c) > allowed && off++ < 5)
            ADD_FAILURE() << "sample " << i << ": file " << a << ", sent " << c;
    }
    EXPECT_EQ(off, 0);
}

}  // namespace rtp_send_daemon_test
