// From outside, what an outside call leaves behind and what the caller hears
// while it rings: extension 201 (a sipp phone) dials out through trunk
// "prov" (a sipp provider). An answered call and a refused one each leave
// one trunk record with the leg's direction, trunk, number, caller and type
// (the answer time only when answered); while the provider rings without a
// session 201 hears the ringback's cadence; an INVITE that a proxy on the
// trunk sends back to the daemon is refused as a loop; and a number the dial
// plan loops back to a local extension rings that extension's registered
// phone without touching the trunk when loop detection is off, while at its
// default the daemon refuses its own loopback INVITE as a loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/table_rows.h"
#include "tests/common/tshark_capture.h"

namespace trunk_call_outcomes_daemon_test {

class trunk_call_outcomes : public outbound_call_daemon_fixture {
protected:
    // The ringback comes from the build's tone files.
    void prepare_directory() override
    {
        outbound_call_daemon_fixture::prepare_directory();
        copy_audio();
    }
    // The rows of the table once at least n are there (10 s at most).
    std::vector<dumped_row> wait_rows(const std::string& table_name, size_t n) const
    {
        std::vector<dumped_row> rows = read_table_rows(dir, table_name);
        for (int i = 0; i < 100 && rows.size() < n; i++) {
            usleep(100000);
            rows = read_table_rows(dir, table_name);
        }
        return rows;
    }
    static std::string cell(const dumped_row& row, const std::string& column)
    {
        auto at = row.find(column);
        return at == row.end() ? "" : at->second;
    }
    // The one trunk record of 201's call to 0401234567 through "prov".
    static void expect_prov_record(const dumped_row& r)
    {
        EXPECT_EQ(cell(r, "o"), "out") << row_text(r);
        EXPECT_EQ(cell(r, "i"), "1") << row_text(r);
        EXPECT_EQ(cell(r, "r"), "+49401234567") << row_text(r);
        EXPECT_EQ(cell(r, "l"), "201") << row_text(r);
        EXPECT_EQ(cell(r, "y"), "trunk") << row_text(r);
        EXPECT_EQ(cell(r, "d"), "1") << row_text(r);
        EXPECT_NE(cell(r, "s"), "") << row_text(r);
        EXPECT_NE(cell(r, "e"), "") << row_text(r);
    }
    // A wall-clock text of the records in milliseconds: the seconds, a point
    // and the milliseconds without leading zeros ("12.5" is 12 005 ms).
    static long long wall_ms(const std::string& text)
    {
        size_t point = text.find('.');
        long long ms = atoll(text.substr(0, point).c_str()) * 1000;
        return point == std::string::npos ? ms : ms + atoll(text.substr(point + 1).c_str());
    }
    static std::string row_text(const dumped_row& row)
    {
        std::string out;
        for (const auto& [column, value] : row)
            out += column + "=" + value + " ";
        return out;
    }
};

TEST_F(trunk_call_outcomes, an_answered_trunk_call_leaves_one_trunk_record_with_its_answer_time)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dials_out_far_hangup.xml", "0401234567"), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    // Both legs have ended once both phones are done: one record each.
    std::vector<dumped_row> trunk = wait_rows("cdrt", 1);
    std::vector<dumped_row> own = wait_rows("cdre", 1);
    ASSERT_EQ(trunk.size(), 1u) << log_text();
    const dumped_row& r = trunk[0];
    expect_prov_record(r);
    // Start, answer and end in that order (wall-clock texts, seconds first).
    long long start = wall_ms(cell(r, "s")), answer = wall_ms(cell(r, "c")), end = wall_ms(cell(r, "e"));
    EXPECT_GT(start, 1000000000000LL) << row_text(r);
    EXPECT_GE(answer, start) << row_text(r);
    EXPECT_GE(end, answer) << row_text(r);
    // 201 placed the call and it was answered: a "dialled" record.
    ASSERT_EQ(own.size(), 1u) << log_text();
    EXPECT_EQ(cell(own[0], "ct"), "d") << row_text(own[0]);
    EXPECT_EQ(cell(own[0], "o"), "in") << row_text(own[0]);
    EXPECT_NE(cell(own[0], "c"), "") << row_text(own[0]);
}

TEST_F(trunk_call_outcomes, a_refused_trunk_call_leaves_a_trunk_record_without_answer_time)
{
    pid_t provider = start_refusing_provider(trunk_port, "prov", "486", "Busy Here");
    ASSERT_GT(provider, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567"), 0) << failure_text();
    EXPECT_EQ(failure_line(), "SIP/2.0 486 Busy Here") << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    std::vector<dumped_row> trunk = wait_rows("cdrt", 1);
    ASSERT_EQ(trunk.size(), 1u) << log_text();
    const dumped_row& r = trunk[0];
    expect_prov_record(r);
    EXPECT_EQ(cell(r, "c"), "") << row_text(r);
}

// The loudness of each captured packet: its mean absolute sample, decoded
// by sox from the packet's G.711 payload; the samples of each packet.
struct packet_level {
    bool loud = false;
    size_t samples = 0;
};

std::vector<packet_level> packet_levels(const tshark_capture& capture, const std::string& scratch)
{
    std::vector<packet_level> out;
    std::string payloads;
    std::string law;
    for (const std::string& line : capture.rtp_fields({"rtp.p_type", "rtp.payload"})) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string type = line.substr(0, tab);
        if (type != "0" && type != "8")
            continue;
        law = type == "0" ? "ul" : "al";
        std::string bytes = tshark_bytes(line.substr(tab + 1));
        packet_level p;
        p.samples = bytes.size();
        out.push_back(p);
        payloads += bytes;
    }
    if (out.empty())
        return out;
    write_text_file(scratch, payloads);
    std::string pcm = command_output("sox -t " + law + " -r 8000 -c 1 '" + scratch +
                                     "' -t raw -e signed-integer -b 16 -L - 2>/dev/null");
    if (pcm.size() != payloads.size() * 2)
        return {};
    size_t at = 0;
    for (packet_level& p : out) {
        long sum = 0;
        for (size_t i = 0; i < p.samples; i++, at++) {
            auto lo = (uint8_t)pcm[2 * at];
            auto hi = (uint8_t)pcm[2 * at + 1];
            sum += std::abs((int)(int16_t)(uint16_t)(lo | hi << 8));
        }
        p.loud = p.samples > 0 && sum / (long)p.samples > 500;
    }
    return out;
}

TEST_F(trunk_call_outcomes, while_the_provider_rings_the_caller_hears_two_seconds_of_tone_and_four_of_silence)
{
    tshark_capture at_caller;
    bool session_progress = dial_heard_at_caller(at_caller, "tests/trunkcalls/scenarios/uas_trunk_rings_long.xml");
    EXPECT_TRUE(session_progress) << failure_text();

    // Runs of loud and quiet packets, in samples at 8000 a second; a quiet
    // stretch before the first tone does not count.
    struct run {
        bool loud;
        size_t samples;
    };
    std::vector<run> packets;
    for (const packet_level& p : packet_levels(at_caller, folder() + "/ringback.raw")) {
        if (packets.empty() && !p.loud)
            continue;
        packets.push_back({p.loud, p.samples});
    }
    std::string seen;
    for (const run& r : packets)
        seen += r.loud ? '+' : '.';
    seen += "\n";
    // A packet or two of the other level inside a run (a late media turn of
    // a loaded host) is counted with the run around it.
    std::vector<run> runs;
    for (size_t i = 0; i < packets.size(); i++) {
        bool loud = packets[i].loud;
        if (!runs.empty() && loud != runs.back().loud) {
            size_t next = i;
            while (next < packets.size() && next - i < 3 && packets[next].loud == loud)
                next++;
            if (next < packets.size() && next - i < 3)
                loud = runs.back().loud;
        }
        if (runs.empty() || runs.back().loud != loud)
            runs.push_back({loud, 0});
        runs.back().samples += packets[i].samples;
    }
    for (const run& r : runs)
        seen += (r.loud ? "tone " : "quiet ") + std::to_string(r.samples) + "\n";
    ASSERT_GE(runs.size(), 3u) << "tone, silence, tone again\n" << seen << log_text();
    EXPECT_TRUE(runs[0].loud);
    EXPECT_NEAR((double)runs[0].samples, 16000.0, 1600.0) << seen;
    EXPECT_NEAR((double)runs[1].samples, 32000.0, 3200.0) << seen;
    EXPECT_TRUE(runs[2].loud) << seen;
}

// A proxy on the trunk's address routes the daemon's INVITE straight back
// to it: that is a loop, refused with 482 "Loop Detected" (loop detection
// at its default), and the refusal travels back to the caller.
TEST_F(trunk_call_outcomes, an_invite_that_an_outside_proxy_sends_back_is_refused_as_a_loop)
{
    pid_t proxy = start_provider("tests/trunkcalls/scenarios/uas_proxy_loops_back.xml", trunk_port, "prov");
    ASSERT_GT(proxy, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567"), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(proxy, 30), 0) << "the proxy gets 482 for the INVITE it sent back\n"
                                            << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    std::string refusal = first_message(sipp_messages(provider_folder("prov")), "SIP/2.0 482");
    EXPECT_EQ(refusal.substr(0, refusal.find_first_of("\r\n")), "SIP/2.0 482 Loop Detected") << refusal;
    EXPECT_NE(refusal.find(";tag="), std::string::npos) << refusal;
    EXPECT_EQ(failure_line(), "SIP/2.0 482 Loop Detected") << failure_text();
    // The looped INVITE opened no call of its own.
    EXPECT_EQ(count_in_log("call comes from loopback trunk"), 0) << log_text();
}

// Extension 302 of the domain other.example answers to +49 40 555 0202: for
// 201 of localhost that number is not local, so the dial plan's first entry
// ("*", Try Loopback) tries it in the whole local system before any trunk.
// The loopback leg's INVITE goes out of the daemon's SIP port to itself and
// comes back with the From tag of the daemon's own leg: the daemon takes it
// as a call from the loopback trunk only with loop detection off; at the
// default it refuses it as a loop like any other.
class loopback_dial_plan_rows : public trunk_call_outcomes {
protected:
    std::string phone_folder;
    int phone_port = 0;

    void prepare_directory() override
    {
        trunk_call_outcomes::prepare_directory();
        write_domain_rows(dir, 2, "other.example", {{"country_code", "49"}, {"area_code", "030"}});
        write_account_rows(dir, 302, 2, "extensions", "302");
        write_row_file(dir, "user_alias", 1302, {{"user", "302"}, {"domain", "2"}, {"name", "+49405550202"}});
        write_row_file(dir, "dial_plan_entry", 7,
                       {{"id", "1"}, {"preference", "3"}, {"trunk", "*"}, {"pattern", "0405550*"},
                        {"replacement", "0405550*"}});
    }

    // 302's phone, ringing until cancelled, registered as 302 of other.example.
    pid_t start_registered_phone_302()
    {
        phone_folder = folder() + "/phone302";
        mkdir(phone_folder.c_str(), 0700);
        phone_port = free_tcp_udp_port();
        pid_t phone = sipp_start("tests/trunkcalls/scenarios/uas_phone_rings_until_cancelled.xml", phone_port,
                                 phone_folder);
        EXPECT_GT(phone, 0);
        std::string register_folder = folder() + "/register";
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/trunkcalls/scenarios/uac_register_extension.xml", free_tcp_udp_port(),
                                       register_folder, sip_port,
                                       {"-key", "user", "302", "-key", "domain", "other.example", "-key",
                                        "phone_port", std::to_string(phone_port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
        return phone;
    }
};

class loopback_dial_plan : public loopback_dial_plan_rows {
protected:
    std::string extra_settings() const override
    {
        return loopback_dial_plan_rows::extra_settings() + "<loop_detection>false</loop_detection>";
    }
};

using loopback_dial_plan_loop_detection = loopback_dial_plan_rows;

TEST_F(loopback_dial_plan, a_looped_back_number_rings_the_extensions_phone_and_not_the_trunk)
{
    pid_t phone = start_registered_phone_302();
    ASSERT_GT(phone, 0);

    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_given_up.xml", "0405550202"), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(phone, 30), 0) << "302's phone rings and is cancelled\n"
                                            << slurp_file(phone_folder + "/sipp.txt") << log_text();
    std::string invite = sipp_messages(phone_folder);
    EXPECT_NE(invite.find("INVITE sip:302@127.0.0.1:" + std::to_string(phone_port)), std::string::npos) << invite;
    // The leg went out through the daemon's own loop: the daemon sent the
    // INVITE for the number to itself, took it back as a call from the
    // loopback trunk, and no provider saw the call.
    EXPECT_NE(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(sip_port)), 0) << log_text();
    EXPECT_NE(count_in_log("INVITE sip:+49405550202@other.example"), 0) << log_text();
    EXPECT_NE(count_in_log("No authentication of user because call comes from loopback trunk"), 0) << log_text();
    EXPECT_EQ(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(trunk_port)), 0) << log_text();
    EXPECT_EQ(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(second_port)), 0) << log_text();
}

TEST_F(loopback_dial_plan_loop_detection, the_loopback_leg_is_refused_as_a_loop_and_the_phone_does_not_ring)
{
    pid_t phone = start_registered_phone_302();
    ASSERT_GT(phone, 0);

    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0405550202"), 0) << failure_text();
    EXPECT_EQ(failure_line(), "SIP/2.0 482 Loop Detected") << failure_text();
    // The daemon sent the loopback INVITE to itself and refused it there;
    // no call from the loopback trunk, no provider and no phone saw it.
    EXPECT_NE(count_in_log("INVITE sip:+49405550202@other.example"), 0) << log_text();
    EXPECT_NE(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(sip_port)), 0) << log_text();
    EXPECT_EQ(count_in_log("call comes from loopback trunk"), 0) << log_text();
    EXPECT_EQ(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(trunk_port)), 0) << log_text();
    EXPECT_EQ(count_in_log("SIP Tx udp:127.0.0.1:" + std::to_string(second_port)), 0) << log_text();
    EXPECT_EQ(sipp_messages(phone_folder).find("INVITE sip:302@"), std::string::npos)
        << sipp_messages(phone_folder);
    stop(phone);
}

}  // namespace trunk_call_outcomes_daemon_test
