// media/quality_report.cpp -- the RFC 6035 voice-quality report of a leg and
// the MOS estimates (a simplified E-model: codec base, delay, jitter).
#include "media/quality_report.h"

#include <ctime>

#include "codecs/codec_table.h"
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "media/rtcp_statistics.h"
#include "net/host_network.h"
#include "runtime/lock_check.h"
#include "runtime/protocol_words.h"
#include "sip/digest_check.h"

// Writes the voice-quality report of a leg as text and computes the MOS estimates. The report is
// put together from the port's session fields, its hang-up data and two metrics blocks, local and
// remote, which share one formatter; each helper appends complete lines to the same string. The
// estimates start from a base value per codec and use 127 for "unavailable", a mark the formatter
// also recognises. When a transaction times out, the hang-up fields are filled before the report
// is built, and the port is released last.
static const char* const vq_line_end = "\r\n";

// Each base is a MOS times 2000, so 8200 stands for 4.1 and dividing by 200 gives tenths. A codec
// added here without a base is reported as unavailable by both estimates.
int codec_mos_base(int codec)
{
    if (codec <= 0)
        return 0;
    if (codec == codec_ulaw || codec == codec_alaw)
        return 8200;
    if (codec == codec_gsm)
        return 7200;
    if (codec == codec_linear)
        return 8600;
    if (codec == codec_g726)
        return 7800;
    if (codec == codec_g722)
        return 8400;
    if (codec == codec_g729)
        return 7000;
    return 0;
}

int estimate_mos_lq(int codec)
{
    int base = codec_mos_base(codec);
    return base == 0 ? 127 : base / 200;
}

int estimate_mos_cq(int codec, int packet_ms, int round_trip_ms, int jitter_ms)
{
    // 64-bit arithmetic keeps the square of a long delay from overflowing; 32 bits would fail
    // above 46340 ms.
    int64_t base = codec_mos_base(codec);
    if (base == 0)
        return 127;
    // The delay is half the round trip plus one packet. For mu-law with 20 ms packets, a 100 ms
    // round trip and 10 ms jitter, d is 70, q is 8003, q2 is 7602 and m is 38, a MOS of 3.8.
    int64_t d = round_trip_ms / 2 + packet_ms;
    int64_t q = base * 200000 / (d * d + 200000);
    // Jitter outside 0..199 makes q2 zero, and the clamp below then gives 10, a MOS of 1.0.
    int64_t q2 = jitter_ms >= 0 && jitter_ms < 200 ? (200 - jitter_ms) * q / 200 : 0;
    int64_t m = (q2 + 100) / 200;
    return m < 10 ? 10 : (m > 50 ? 50 : (int)m);
}

// An 8-bit fraction of 256 as a percentage with one decimal: 255 is 100.0.
static str vq_percent(int v)
{
    // Adding 127, about half the divisor, rounds to the nearest tenth: 128 gives 502, printed as
    // 50.2.
    int x = (v * 1000 + 127) / 255;
    return str::format("%d.%d", x / 10, x % 10);
}

str vq_metrics_text(const str& block, int jitter_ms)
{
    // A block of four bytes or fewer is only a header. The reads below go up to byte 35, so a
    // longer block must hold at least 36 bytes.
    if (block.length() <= 4)
        return str::null;
    int config = block.at(28);
    // One byte carries both values: 0xB5 gives JBA 3 from bits 4 and 5, and JBR 5 from the low
    // four bits.
    int jba = (config >> 4) & 3, jbr = config & 15;
    int jbn = (int)rtcp_get16(block, 30), jbm = (int)rtcp_get16(block, 32), jbx = (int)rtcp_get16(block, 34);
    str out;
    if (jba || jbr || jbn || jbm || jbx)
        out.append(str::format("JitterBuffer:JBA=%d JBR=%d JBN=%d JBM=%d JBX=%d", jba, jbr, jbn, jbm, jbx))
            .append(vq_line_end);
    out.append(str::format("PacketLoss:NLR=%s JDR=%s", vq_percent(block.at(8)), vq_percent(block.at(9))))
        .append(vq_line_end);
    out.append(str::format("BurstGapLoss:BLD=%s BD=%d GLD=%s GD=%d GMIN=%d", vq_percent(block.at(10)),
                           (int)rtcp_get16(block, 12), vq_percent(block.at(11)), (int)rtcp_get16(block, 14),
                           block.at(23)))
        .append(vq_line_end);
    out.append(str::format("Delay:RTD=%d ESD=%d IAJ=%d", (int)rtcp_get16(block, 16), (int)rtcp_get16(block, 18),
                           jitter_ms))
        .append(vq_line_end);
    int lq = block.at(26), cq = block.at(27);
    // Both scores are needed for this line; if either is 127, neither is printed. A score of 41
    // prints as 4.1.
    if (lq != 127 && cq != 127)
        out.append(str::format("QualityEst:MOSLQ=%d.%d MOSCQ=%d.%d", lq / 10, lq % 10, cq / 10, cq % 10))
            .append(vq_line_end);
    if (block.at(22) != 127)
        out.append(str::format("Signal:RERL=%d", block.at(22))).append(vq_line_end);
    return out;
}

// "YYYY-MM-DDThh:mm:ssZ"; every field 0 when the time cannot be converted.
static str vq_time_text(int64_t seconds)
{
    std::tm t = {};
    time_t s = (time_t)seconds;
    if (!gmtime_r(&s, &t))
        return str("0000-00-00T00:00:00Z");
    return str::format("%04d-%02d-%02dT%02d:%02d:%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

static str vq_ssrc_text(const str& ssrc)
{
    return ssrc.length() == 4 ? str::hex(rtcp_get32(ssrc, 0), 8) : str::null;
}

static void vq_session_lines(str& out, const call_port& port)
{
    if (!port.connect_time.is_zero()) {
        // The connect time is not a wall-clock time, so START is worked out backwards: the whole
        // seconds since the connect are taken from the present wall time.
        int64_t stop = (int64_t)(walltime_now().ms / 1000);
        int64_t held = (rtimestamp::now().ns - port.connect_time.ns) / 1000000000;
        out.append(str::format("Timestamps:START=%s STOP=%s", vq_time_text(stop - held), vq_time_text(stop)))
            .append(vq_line_end);
    }
    out.append(str::format("CallID:%s", port.call_id)).append(vq_line_end);
    out.append(str::format("FromID:%s", port.remote_party.get_text())).append(vq_line_end);
    out.append(str::format("ToID:%s", port.local_party.get_text())).append(vq_line_end);
    // Without a chosen codec, or with one the map has no payload number for, the SessionDesc line
    // is left out. PPS is 50 for 20 ms packets, and a packet size of 0 is caught before the
    // division.
    int payload = port.chosen_codec > 0 ? port.codec_map.codec_to_payload(port.chosen_codec) : -1;
    if (payload >= 0)
        out.append(str::format("SessionDesc:PT=%d PD=%s SR=8000 FD=%d FO=%d FPP=1 PPS=%d PLC=3", payload,
                               get_codec_name(port.chosen_codec).field(0, '/'), port.packet_ms,
                               port.tx_payload_bytes, port.packet_ms ? 1000 / port.packet_ms : 0))
            .append(vq_line_end);
    // The IPv6 socket supplies the local port number only when the IPv4 one is not open.
    UDP rtp = port.rtp4.is_open() ? port.rtp4 : port.rtp6;
    out.append(str::format("LocalAddr:IP=%s PORT=%d SSRC=0x%s",
                           ip_to_string(get_local_ip_for(port.rtp_source.adr), false), rtp.get_port(),
                           vq_ssrc_text(port.ssrc)))
        .append(vq_line_end);
    out.append(str::format("RemoteAddr:IP=%s PORT=%d SSRC=0x%s", ip_to_string(port.rtp_source.adr, false),
                           port.rtp_source.port, vq_ssrc_text(port.remote_ssrc)))
        .append(vq_line_end);
    out.append(str::format("x-UserAgent:%s", digest_user_agent())).append(vq_line_end);
}

// Items joined by single blanks.
static void vq_add_item(str& items, const str& item)
{
    if (!items.empty())
        items.append(' ');
    items.append(item);
}

static void vq_sip_lines(str& out, const call_port& port)
{
    const quality_timing& q = port.quality_times;
    // In these timings -1 means no value, so a 0 is still printed. The x-SIPmetrics line is
    // written for outbound legs even when it has no items.
    if (!port.inbound) {
        str items;
        if (!q.service_result.empty())
            vq_add_item(items, str::format("SVA=%s", q.service_result));
        if (q.answer_ms != -1)
            vq_add_item(items, str::format("SRD=%d", q.answer_ms));
        if (q.trunk_failures != -1)
            vq_add_item(items, str::format("SFC=%d", q.trunk_failures));
        out.append(str::format("x-SIPmetrics:%s", items)).append(vq_line_end);
    }
    // Reasons other than the three tested below keep "OK".
    const char* cause = "OK";
    if (port.hangup_reason == "oneway")
        cause = "AM";
    else if (port.hangup_reason == "nomedia")
        cause = "NM";
    else if (port.hangup_reason == "duration")
        cause = "CO";
    str items = str::format("SDC=%s", cause);
    if (q.bye_answer_ms != -1)
        vq_add_item(items, str::format("SDD=%d", q.bye_answer_ms));
    if (!q.hangup_side.empty())
        vq_add_item(items, str::format("SDR=%s", q.hangup_side));
    out.append(str::format("x-SIPterm:%s", items)).append(vq_line_end);
}

str build_vq_report(const call_port& port)
{
    str out;
    out.append("VQSessionReport: CallTerm").append(vq_line_end);
    out.append("LocalMetrics:").append(vq_line_end);
    vq_session_lines(out, port);
    vq_sip_lines(out, port);
    // The local jitter is divided by 8, rounded to nearest, to reach ms: 83 becomes 10. The remote
    // jitter is passed on as it stands.
    out.append(vq_metrics_text(port.local_metrics, (port.stats.jitter + 4) / 8));
    str remote = vq_metrics_text(port.remote_metrics, port.remote_jitter);
    // Without remote metrics the heading and the peer's user agent are left out too.
    if (!remote.empty()) {
        out.append("RemoteMetrics:").append(vq_line_end).append(remote);
        if (!port.user_agent.empty())
            out.append(str::format("x-UserAgent:%s", port.user_agent)).append(vq_line_end);
    }
    return out;
}

str call_port_quality_report(const call_port& port)
{
    return build_vq_report(port);
}

void call_port_on_transaction_timeout(int index)
{
    expect_srv_run_mutex();
    if (index < 0 || index >= call_port_slots || call_port::is_free(call_ports[index]))
        return;
    call_port& port = call_ports[index];
    // The reason and the side must be set before the report is built, since vq_sip_lines reads
    // both from the port.
    port.hangup_reason = hangup_reason_timeout;
    port.quality_times.hangup_side = str("OR");
    port.hangup_reported = true;
    if (call_port_events.dialog_hangup)
        call_port_events.dialog_hangup(index, port.hangup_reason, call_port_quality_report(port));
    // Release comes last because the event and its report still use the port's fields.
    call_port::release(index);
}
