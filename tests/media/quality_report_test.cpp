// The voice-quality report of a leg (RFC 6035 CallTerm text) for a port with
// known statistics and timing, the metric lines of a VoIP metrics block, and
// the MOS estimates.
#include "media/quality_report.h"
#include "settings/process_state.h"
#include "tests/media/rtcp_fixture.h"

namespace quality_report_test {

// Times are in milliseconds and the expected score is in tenths, so 41 stands for a MOS of 4.1,
// the form in which vq_metrics_text later prints it. The label becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct mos_case {
    const char* label;
    int round_trip_ms, jitter_ms;
    int expected;
};

// The fixture already brings in the gtest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class mos_estimate : public call_port_test, public ::testing::WithParamInterface<mos_case> {};

TEST_P(mos_estimate, conversational_quality_of_ulaw)
{
    const mos_case& c = GetParam();
    EXPECT_EQ(estimate_mos_cq(codec_ulaw, 20, c.round_trip_ms, c.jitter_ms), c.expected);
}

// Delay and jitter each lower the score from the undisturbed 41. A jitter of 200 ms and a negative
// one both end at 10, a MOS of 1.0, rather than below it or above 41.
INSTANTIATE_TEST_SUITE_P(cases, mos_estimate,
                         ::testing::Values(mos_case{"no_delay_no_jitter", 0, 0, 41},
                                           mos_case{"round_trip_400", 400, 0, 33},
                                           mos_case{"jitter_100", 0, 100, 20},
                                           mos_case{"jitter_200_floor", 0, 200, 10},
                                           mos_case{"negative_jitter_floor", 0, -1, 10}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(call_port_test, mos_base_and_listening_quality_by_codec)
{
    // In each row with a base, the listening score is the base divided by 200: 8200 gives 41 and
    // 7000 gives 35. A base of 0 means that there is no speech codec to rate, and the score is
    // then 127, the mark for unavailable.
    struct row {
        int codec, base, lq;
    } rows[] = {{codec_ulaw, 8200, 41}, {codec_alaw, 8200, 41}, {codec_gsm, 7200, 36}, {codec_linear, 8600, 43},
                {codec_g726, 7800, 39}, {codec_g722, 8400, 42},  {codec_g729, 7000, 35}, {codec_dtmf, 0, 127},
                {0, 0, 127}};
    for (const row& r : rows) {
        EXPECT_EQ(codec_mos_base(r.codec), r.base) << r.codec;
        EXPECT_EQ(estimate_mos_lq(r.codec), r.lq) << r.codec;
    }
    // Without a base, even perfect delay and jitter give no conversational score: the result is
    // 127, not the floor of 10.
    EXPECT_EQ(estimate_mos_cq(codec_dtmf, 20, 0, 0), 127);
}

// A VoIP metrics block (RFC 3611 4.7) with the given bytes after the SSRC.
str metrics_block(std::vector<int> fields)
{
    // The last header byte counts 32-bit words after the header: 8 words are 32 bytes, and with
    // the 4 header bytes the block is 36 long.
    str b = str((u8)7, (u8)0, (u8)0, (u8)8);
    b.append(str((u8)0, 4));
    for (int v : fields)
        b.append((char)v);
    // Fields left out at the end read as zero. Up to 28 values fit behind the 8 bytes of header
    // and SSRC; more would make the block longer than its header says.
    while (b.length() < 36)
        b.append('\0');
    return b;
}

//                 loss disc bd   gd  burst   gap     rtd     esd     sig  noise rerl gmin r  xr  lq  cq  cfg res jbn   jbm   jbx
const std::vector<int> known = {26, 0, 255, 3, 0, 80, 3, 182, 0, 40, 0, 5, 127, 127, 127, 16, 0, 0, 41, 33, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(quality_metrics_text, lines_of_a_block)
{
    // Rates are shares of 255, so 26 prints as 10.2 percent and 255 as 100.0. Durations are two
    // bytes, high byte first: 3 and 182 give 3 * 256 + 182 = 950. The jitter of 7 is not in the
    // block but comes from the second argument. The 127 in RERL and the zero jitter buffer fields
    // leave out the Signal and JitterBuffer lines.
    EXPECT_EQ(text_of(vq_metrics_text(metrics_block(known), 7)),
              "PacketLoss:NLR=10.2 JDR=0.0\r\n"
              "BurstGapLoss:BLD=100.0 BD=80 GLD=1.2 GD=950 GMIN=16\r\n"
              "Delay:RTD=40 ESD=5 IAJ=7\r\n"
              "QualityEst:MOSLQ=4.1 MOSCQ=3.3\r\n");
}

TEST(quality_metrics_text, jitter_buffer_signal_and_unavailable_mos)
{
    std::vector<int> f = known;
    // One unavailable score removes the whole QualityEst line, although MOS-CQ still holds 33.
    f[18] = 127;            // MOS-LQ unavailable
    f[14] = 9;              // RERL
    // In bits this is 10 01 0111, from the top: 2, 1 and 7. Only the last two appear in the
    // JitterBuffer line.
    f[20] = 0x97;           // PLC 2, JBA 1, JB rate 7
    // Indexes count from the byte after the SSRC. This is the low byte of a two-byte field whose
    // high byte stays 0, as is index 25 below.
    f[23] = 60;             // nominal 60 ms
    f[25] = 120;            // maximum 120 ms
    EXPECT_EQ(text_of(vq_metrics_text(metrics_block(f), 0)),
              "JitterBuffer:JBA=1 JBR=7 JBN=60 JBM=120 JBX=0\r\n"
              "PacketLoss:NLR=10.2 JDR=0.0\r\n"
              "BurstGapLoss:BLD=100.0 BD=80 GLD=1.2 GD=950 GMIN=16\r\n"
              "Delay:RTD=40 ESD=5 IAJ=0\r\n"
              "Signal:RERL=9\r\n");
}

TEST(quality_metrics_text, empty_for_a_header_only_or_missing_block)
{
    EXPECT_TRUE(vq_metrics_text(str::null, 3).empty());
    // Four bytes are a header with a length of 0 words, so there is nothing to report and not even
    // a line of zeros comes out.
    EXPECT_TRUE(vq_metrics_text(str((u8)7, (u8)0, (u8)0, (u8)0), 3).empty());
    // A short block from a peer reads as zeros, never past its end.
    EXPECT_EQ(text_of(vq_metrics_text(str((u8)7, (u8)0, (u8)0, (u8)8) + str((u8)0, 4) + str((u8)255, 1), 0)),
              "PacketLoss:NLR=100.0 JDR=0.0\r\n"
              "BurstGapLoss:BLD=0.0 BD=0 GLD=0.0 GD=0 GMIN=0\r\n"
              "Delay:RTD=0 ESD=0 IAJ=0\r\n"
              "QualityEst:MOSLQ=0.0 MOSCQ=0.0\r\n"
              "Signal:RERL=0\r\n");
}

// Sets up an outgoing, answered leg with every source of the report filled in. The tests below
// change single fields and check what that does to the text, so a new default here can alter
// several expectations.
class quality_report : public rtcp_port_test {
protected:
    int rtp_port = 0;
    void SetUp() override
    {
        rtcp_port_test::SetUp();
        call_port& cp = port();
        cp.call_id = str("vq-call@pbx");
        cp.remote_party.set(str("\"Bob\" <sip:bob@peer.example.com>;tag=rt"));
        cp.local_party.set(str("<sip:alice@pbx.example.com>;tag=lt"));
        cp.chosen_codec = codec_ulaw;
        cp.codec_map.clear();
        cp.codec_map.add(0, codec_ulaw);
        cp.packet_ms = 20;
        cp.tx_payload_bytes = 160;
        // With the IPv6 socket closed, the IPv4 one is the leg's RTP socket. It is opened on port
        // 0, so the system picks a free port, which is read back for the LocalAddr line.
        cp.rtp6.close();
        ASSERT_TRUE(cp.rtp4.open(0, str((u8)127, (u8)0, (u8)0, (u8)1), true));
        rtp_port = cp.rtp4.get_port();
        cp.ssrc = ssrc_bytes(0x0A0B0C0Du);
        cp.remote_ssrc = ssrc_bytes(0xCAFEF00Du);
        cp.rtp_source = ip_adr(str((u8)127, (u8)0, (u8)0, (u8)1), 40000);
        // The call was connected 65.5 seconds ago; the expected START and STOP lie 65 whole
        // seconds apart.
        cp.connect_time = rtimestamp(rtimestamp::now().ns - 65500000000ll);
        cp.inbound = false;
        cp.quality_times.service_result = str("RG");
        cp.quality_times.answer_ms = 1200;
        cp.quality_times.trunk_failures = 2;
        cp.quality_times.bye_answer_ms = 35;
        cp.quality_times.hangup_side = str("OR");
        cp.hangup_reason = str("bye");
        cp.stats.jitter = 56;           // (56 + 4) / 8 = 7 ms
        cp.local_metrics = metrics_block(known);
        cp.remote_metrics.clear();
        cp.user_agent = str("PeerPhone/2.0");
    }
    // Built from the setting and the version constant, so the expected text stays right when
    // either changes.
    std::string agent() { return get_setting(setting_app_user_agent).c_str() + std::string("/") + pbx_version; }
};

TEST_F(quality_report, golden_text_of_an_outgoing_leg)
{
    // FromID holds the remote party and ToID the local one. In SessionDesc, PT is the codec's key
    // in the codec map and PPS follows from the packet time: 1000 / 20 = 50. START and STOP are
    // constants, so the comparison needs a pinned wall clock. The peer's user agent is set but
    // does not appear, because there are no remote metrics.
    std::string expected = "VQSessionReport: CallTerm\r\n"
                           "LocalMetrics:\r\n"
                           "Timestamps:START=2026-12-13T05:58:55Z STOP=2026-12-13T06:00:00Z\r\n"
                           "CallID:vq-call@pbx\r\n"
                           "FromID:\"Bob\" <sip:bob@peer.example.com>;tag=rt\r\n"
                           "ToID:<sip:alice@pbx.example.com>;tag=lt\r\n"
                           "SessionDesc:PT=0 PD=pcmu SR=8000 FD=20 FO=160 FPP=1 PPS=50 PLC=3\r\n"
                           "LocalAddr:IP=127.0.0.1 PORT=" +
                           std::to_string(rtp_port) +
                           " SSRC=0x0A0B0C0D\r\n"
                           "RemoteAddr:IP=127.0.0.1 PORT=40000 SSRC=0xCAFEF00D\r\n"
                           "x-UserAgent:" +
                           agent() +
                           "\r\n"
                           "x-SIPmetrics:SVA=RG SRD=1200 SFC=2\r\n"
                           "x-SIPterm:SDC=OK SDD=35 SDR=OR\r\n"
                           "PacketLoss:NLR=10.2 JDR=0.0\r\n"
                           "BurstGapLoss:BLD=100.0 BD=80 GLD=1.2 GD=950 GMIN=16\r\n"
                           "Delay:RTD=40 ESD=5 IAJ=7\r\n"
                           "QualityEst:MOSLQ=4.1 MOSCQ=3.3\r\n";
    EXPECT_EQ(text_of(build_vq_report(port())), expected);
    // What DialogHangup carries.
    EXPECT_EQ(text_of(call_port_quality_report(port())), expected);
}

TEST_F(quality_report, remote_metrics_and_peer_agent_follow_for_an_incoming_leg)
{
    call_port& cp = port();
    cp.inbound = true;
    // A zero connect time stands for a call never connected, which drops the Timestamps line.
    cp.connect_time = rtimestamp();
    cp.remote_metrics = metrics_block(known);
    // The remote jitter is printed as it stands, IAJ=12, while the local one is scaled from 56 to
    // 7 first.
    cp.remote_jitter = 12;
    std::string text = text_of(build_vq_report(cp));
    EXPECT_EQ(text.find("Timestamps:"), std::string::npos);
    EXPECT_EQ(text.find("x-SIPmetrics:"), std::string::npos);
    std::string tail = "x-SIPterm:SDC=OK SDD=35 SDR=OR\r\n"
                       "PacketLoss:NLR=10.2 JDR=0.0\r\n"
                       "BurstGapLoss:BLD=100.0 BD=80 GLD=1.2 GD=950 GMIN=16\r\n"
                       "Delay:RTD=40 ESD=5 IAJ=7\r\n"
                       "QualityEst:MOSLQ=4.1 MOSCQ=3.3\r\n"
                       "RemoteMetrics:\r\n"
                       "PacketLoss:NLR=10.2 JDR=0.0\r\n"
                       "BurstGapLoss:BLD=100.0 BD=80 GLD=1.2 GD=950 GMIN=16\r\n"
                       "Delay:RTD=40 ESD=5 IAJ=12\r\n"
                       "QualityEst:MOSLQ=4.1 MOSCQ=3.3\r\n"
                       "x-UserAgent:PeerPhone/2.0\r\n";
    // The sizes are unsigned: for a text shorter than the tail the subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(quality_report, leg_without_rtp_has_no_metric_lines_and_no_remote_ssrc)
{
    call_port& cp = port();
    cp.local_metrics.clear();
    cp.remote_ssrc.clear();
    // Resets the timing to its defaults. The outgoing leg keeps a bare x-SIPmetrics line, and SDC
    // stays because it comes from the hang-up reason, not from the timing.
    cp.quality_times = quality_timing();
    std::string text = text_of(build_vq_report(cp));
    EXPECT_NE(text.find("RemoteAddr:IP=127.0.0.1 PORT=40000 SSRC=0x\r\n"), std::string::npos);
    EXPECT_NE(text.find("x-SIPmetrics:\r\nx-SIPterm:SDC=OK\r\n"), std::string::npos);
    std::string last = "x-SIPterm:SDC=OK\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.find("PacketLoss"), std::string::npos);
}

TEST_F(quality_report, codec_without_payload_type_omits_session_description)
{
    // The chosen codec is still ulaw, but the map now knows only alaw, so no payload type can be
    // found for it.
    port().codec_map.clear();
    port().codec_map.add(8, codec_alaw);
    EXPECT_EQ(text_of(build_vq_report(port())).find("SessionDesc:"), std::string::npos);
}

struct cause_case {
    const char* reason;
    const char* sdc;
};

// Inherits the filled-in leg, which is why SDD=35 and SDR=OR stay the same in every case and only
// SDC varies.
class quality_cause : public quality_report, public ::testing::WithParamInterface<cause_case> {};

TEST_P(quality_cause, termination_cause_from_the_hang_up_reason)
{
    port().hangup_reason = str(GetParam().reason);
    std::string line = std::string("x-SIPterm:SDC=") + GetParam().sdc + " SDD=35 SDR=OR\r\n";
    EXPECT_NE(text_of(build_vq_report(port())).find(line), std::string::npos);
}

// A timeout shares OK with a normal BYE. No name generator is given, so the tests are numbered by
// their place in this list.
INSTANTIATE_TEST_SUITE_P(cases, quality_cause,
                         ::testing::Values(cause_case{"oneway", "AM"}, cause_case{"nomedia", "NM"},
                                           cause_case{"duration", "CO"}, cause_case{"timeout", "OK"},
                                           cause_case{"bye", "OK"}));

}
