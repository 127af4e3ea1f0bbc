// tests/trunkcalls/card_trunk_daemon.h -- calling card 600 (`callback`
// "false", `autodial` "nanpa") reached from outside: a provider's gateway (a
// sipp caller on a port of its own, trunk "prov"'s `aadr`) calls in, the
// trunk sends every call to 600, and the caller types its keys as RFC 4733
// events at the times the test gives. 201's `mb_pin` is 1234; what the card
// dials goes out through "prov" to its provider (a sipp peer on trunk_port).
// Beside the outbound fixture's dial plan, "1*" and "4*" go to "prov" too.
// 201's own phone (a sipp caller) may dial out and type keys as well.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/calls/gateway_trunk.h"
#include "tests/common/rtp_pcap.h"

// One key and the time it starts, in ms from the start of the stream.
struct timed_key {
    char key;
    int at_ms;
};

// A stream of PCMU silence with each key sent as RFC 4733 events on payload
// type 101 at its time (100 ms of event packets and three end packets, as
// write_rtp_keys_pcap sends them); the stream ends tail_ms after the last
// key. The keys' times rise by at least 200 ms. False when the file could
// not be written.
inline bool write_rtp_timed_keys_pcap(const std::string& path, const std::vector<timed_key>& keys, int tail_ms)
{
    using namespace rtp_pcap_detail;
    std::string out = pcap_file_header();
    const int frames = ((keys.empty() ? 0 : keys.back().at_ms) + tail_ms) / 20;
    int seq = 0;
    size_t next = 0;
    for (int frame = 0; frame < frames;) {
        bool key_starts = next < keys.size() && frame >= keys[next].at_ms / 20;
        if (!key_starts) {
            put_rtp_packet(out, (uint32_t)frame * 20000, seq, false, 0, seq, (uint32_t)frame * 160, 0x6b657973u,
                           std::string(160, '\xff'));
            seq++;
            frame++;
            continue;
        }
        char k = keys[next++].key;
        int event = k == '*' ? 10 : k == '#' ? 11 : k - '0';
        uint32_t start = (uint32_t)frame * 160;
        for (int i = 0; i < 8; i++) {
            bool end = i >= 5;
            std::string payload;
            payload += (char)event;
            payload += (char)((end ? 0x80 : 0) | 10);
            put16(payload, 160 * (end ? 5 : i + 1));
            put_rtp_packet(out, (uint32_t)(frame + (end ? 5 : i)) * 20000 + (end ? (i - 5) * 1000 : 0), seq, i == 0,
                           101, seq, start, 0x6b657973u, payload);
            seq++;
        }
        frame += 6;
    }
    return write_file(path, out);
}

// The keys of the text one after another, gap_ms apart, the first at
// first_ms; appended to keys.
inline void add_keys(std::vector<timed_key>& keys, const std::string& text, int first_ms, int gap_ms)
{
    for (size_t i = 0; i < text.size(); i++)
        keys.push_back({text[i], first_ms + (int)i * gap_ms});
}

class card_trunk_daemon : public outbound_call_daemon_fixture {
protected:
    int caller_port = 0;

    // The caller speaks PCMU, the provider PCMA.
    std::string extra_settings() const override
    {
        std::string settings = outbound_call_daemon_fixture::extra_settings();
        const std::string pcma = "<codec_preference>8</codec_preference>";
        settings.replace(settings.find(pcma), pcma.size(), "<codec_preference>8 0</codec_preference>");
        return settings;
    }
    // Calls from the gateway's port are "prov"'s and go to 600.
    row_cells prov_cells() const override
    {
        return {{"aadr", "127.0.0.1:" + std::to_string(caller_port)}, {"dial_extension", "600"}};
    }
    // Cells of 600's row beside its type.
    virtual row_cells card_cells() const { return {{"callback", "false"}, {"autodial", "nanpa"}}; }
    // Cells of 201's extension row beside the PIN.
    virtual row_cells extension_201_cells() const { return {{"mb_pin", "1234"}}; }

    void prepare_directory() override
    {
        caller_port = free_tcp_udp_port();
        outbound_call_daemon_fixture::prepare_directory();
        copy_audio();
        write_domain_rows(dir, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"},
                           {"camp_enabled", "false"}});
        write_account_rows(dir, 201, 1, "extensions", "201", extension_201_cells(), {{"credit", "0.50"}});
        write_account_rows(dir, 600, 1, "callingcards", "600", card_cells());
        write_row_file(dir, "dial_plan_entry", 7, {{"id", "1"}, {"preference", "30"}, {"trunk", "1"},
                                                   {"pattern", "1*"}, {"replacement", "1*"}});
        write_row_file(dir, "dial_plan_entry", 8, {{"id", "1"}, {"preference", "31"}, {"trunk", "1"},
                                                   {"pattern", "4*"}, {"replacement", "4*"}});
    }

    // The gateway calls in once the daemon knows its address and plays the
    // keys; sipp's process, its files in folder().
    pid_t call_card(const std::vector<timed_key>& keys, int tail_ms = 1000)
    {
        EXPECT_TRUE(wait_log(gateway_trunk_ready_line(caller_port), 20)) << log_text();
        std::string pcap = folder() + "/keys.pcap";
        EXPECT_TRUE(write_rtp_timed_keys_pcap(pcap, keys, tail_ms));
        return sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_keys.xml", caller_port, folder(), sip_port,
                          {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                           "-timeout", "90s"});
    }

    // 201's phone dials the number and plays the keys from the 183 on; sipp's
    // process, its files in folder().
    pid_t dial_with_keys(const std::string& number, const std::vector<timed_key>& keys, int tail_ms = 1000)
    {
        std::string pcap = folder() + "/keys.pcap";
        EXPECT_TRUE(write_rtp_timed_keys_pcap(pcap, keys, tail_ms));
        sipp_port = free_tcp_udp_port();
        return sipp_start("tests/trunkcalls/scenarios/uac_dials_out_keys_early.xml", sipp_port, folder(),
                          sip_port,
                          {"-key", "number", number, "-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp",
                           std::to_string(free_media_port()), "-timeout", "90s"});
    }

    // How many times a leg was told to play the prompt (the log's "Play"
    // lines naming it).
    int plays_of(const std::string& prompt) const
    {
        int n = 0;
        std::string text = log_text();
        const std::string head = ": Play ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            size_t end = text.find('\n', at);
            if (text.substr(at + head.size(), end - at - head.size()).find(prompt) != std::string::npos)
                n++;
        }
        return n;
    }
};
