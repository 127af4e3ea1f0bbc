// tests/rooms/conference_daemon.h -- the daemon with room 300 (`pin` 11,
// `upin` 22) in localhost and extensions 41 to 45 without passwords; each
// caller is a sipp process playing a PCMA tone with keys (conference_pcap.h)
// from its own folder, and dumpcap takes what the daemon sends to its media
// ports. The levels of the tones a caller heard come from sox.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/ports.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/tshark_capture.h"
#include "tests/rooms/conference_pcap.h"

// Seconds since 1970 as a double: the clock tshark's frame.time_epoch reads.
inline double epoch_now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct conference_caller {
    std::string user;
    std::string folder;
    int media = 0;
    pid_t sipp = -1;
    tshark_capture heard;
};

class conference_daemon_test : public startup_daemon_test {
protected:
    std::vector<std::unique_ptr<conference_caller>> callers;

    void TearDown() override
    {
        for (auto& c : callers) {
            if (c->sipp > 0)
                stop(c->sipp);
            c->heard.stop();
        }
        startup_daemon_test::TearDown();
    }

    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The room's columns beside `pin` 11 and `upin` 22 (an empty value
    // leaves the column out), the domain's extra columns, rows the test
    // writes before the start.
    void start_daemon(const row_cells& room, const row_cells& domain_extra = {},
                      const std::function<void()>& more_rows = {})
    {
        // Mail from a global sender, kept in the spool (no server).
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<email_from>pbx@localhost</email_from><email_global>true</email_global>");
        copy_audio();
        row_cells domain = {{"camp_enabled", "false"}};
        domain.insert(domain.end(), domain_extra.begin(), domain_extra.end());
        write_domain_rows(dir, 1, "localhost", domain);
        for (int e = 41; e <= 45; e++)
            write_account_rows(dir, e, 1, "extensions", std::to_string(e));
        write_account_rows(dir, 300, 1, "conferences", "300", room);
        if (more_rows)
            more_rows();
        start_and_wait();
    }

    // A caller from the user to the room (300 of localhost unless given)
    // sending a tone of hz with the keys for seconds, hanging up after
    // pause_ms (0: waiting for the daemon's BYE instead); its RTP arrives at
    // its media port, captured.
    conference_caller& call(const std::string& user, int hz, const std::vector<timed_key>& keys, int seconds,
                            int pause_ms, const std::string& room = "300", const std::string& host = "localhost")
    {
        callers.push_back(std::make_unique<conference_caller>());
        conference_caller& c = *callers.back();
        c.user = user;
        c.folder = folder() + "/caller-" + user;
        mkdir(c.folder.c_str(), 0700);
        c.media = free_media_port();
        std::string pcap = c.folder + "/sent.pcap";
        EXPECT_TRUE(write_tone_keys_pcap(pcap, hz, seconds, keys)) << pcap;
        c.heard.port = c.media;
        EXPECT_TRUE(c.heard.start(c.folder, "heard", c.media));
        std::vector<std::string> extra = {"-key", "caller", user, "-key", "to", room, "-key", "host", host,
                                          "-key", "pcap", pcap,
                                          "-mi", "127.0.0.1", "-mp", std::to_string(c.media),
                                          // Calls here last longer than sipp's default of the helper.
                                          "-timeout", "90s"};
        if (pause_ms > 0) {
            extra.push_back("-d");
            extra.push_back(std::to_string(pause_ms));
        }
        c.sipp = sipp_start(pause_ms > 0 ? "tests/rooms/scenarios/uac_conference_caller.xml"
                                         : "tests/rooms/scenarios/uac_conference_cleared.xml",
                            free_tcp_udp_port(), c.folder, sip_port, extra);
        return c;
    }

    // sipp's exit code once the caller's call ended (0: its scenario passed).
    static int ended(conference_caller& c, int seconds)
    {
        int code = sipp_exit_code(c.sipp, seconds);
        if (code >= 0)
            c.sipp = -1;
        return code;
    }

    // The PCMA bytes the caller received between two epoch times.
    static std::string heard_between(const conference_caller& c, double from, double to)
    {
        std::string bytes;
        for (const std::string& line : c.heard.rtp_fields({"frame.time_epoch", "rtp.p_type", "rtp.payload"})) {
            std::vector<std::string> f = tshark_split(line);
            if (f.size() < 3 || f[1] != "8")
                continue;
            double at = atof(f[0].c_str());
            if (at >= from && at <= to)
                bytes += tshark_bytes(f[2]);
        }
        return bytes;
    }

    // The RMS level in dBFS of the band hz +- 30 Hz of the PCMA bytes, as
    // sox's sinc filter and stats give it; -200 without audio.
    double band_level(const std::string& alaw, int hz, const std::string& name) const
    {
        if (alaw.size() < 4000)
            return -200;
        std::string path = folder() + "/" + name + ".al";
        write_text_file(path, alaw);
        std::string out = command_output("sox -t al -r 8000 -c 1 '" + path + "' -n sinc " + std::to_string(hz - 30) +
                                         "-" + std::to_string(hz + 30) + " stats 2>&1");
        size_t at = out.find("RMS lev dB");
        if (at == std::string::npos)
            return -200;
        std::string value = out.substr(at + 10);
        double level = atof(value.c_str());
        return std::isfinite(level) ? level : -200;
    }

    // The log lines holding the text, in order.
    std::vector<std::string> log_lines_with(const std::string& text) const
    {
        std::vector<std::string> out;
        std::string all = log_text();
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
            size_t start = all.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            size_t end = all.find('\n', at);
            out.push_back(all.substr(start, end - start));
        }
        return out;
    }
};
