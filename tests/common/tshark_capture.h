// tests/common/tshark_capture.h -- tshark as the independent eye on what a
// daemon sends: a capture of the UDP datagrams to one port on lo (dumpcap,
// tshark's capture engine), decoded as RTP, read back as lines of fields once
// it has stopped, or while it runs. The frame, UDP and RTP header fields are
// read from the file in this process (tests/common/capture_file.h), the same
// text tshark prints for them; a `tshark -r` costs about two CPU seconds and
// the tests read captures dozens of times, some while waiting for packets.
// Other protocols and fields (RTCP, SIP over TLS) still go to tshark.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/capture_file.h"
#include "tests/common/daemon_runner.h"

namespace tshark_capture_detail {

inline std::string hex_of(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string seconds_text(int64_t ns)
{
    char text[48];
    snprintf(text, sizeof text, "%s%lld.%09lld", ns < 0 ? "-" : "", (long long)(ns < 0 ? -ns : ns) / 1000000000,
             (long long)(ns < 0 ? -ns : ns) % 1000000000);
    return text;
}

inline uint32_t be32(const std::string& s, size_t at)
{
    return (uint32_t)(unsigned char)s[at] << 24 | (uint32_t)(unsigned char)s[at + 1] << 16 |
           (uint32_t)(unsigned char)s[at + 2] << 8 | (unsigned char)s[at + 3];
}

// The RTP header fields of a datagram as tshark names them, with the payload
// after CSRCs and header extension and without padding; false when it is no
// RTP version 2 packet or, as tshark tells them apart, RTCP on the same port
// (packet types 192 to 223, and in the heuristic also 72 to 76 without the
// marker bit).
inline bool rtp_header_fields(const std::string& d, bool heuristic,
                              std::vector<std::pair<std::string, std::string>>& out)
{
    if (d.size() < 12 || ((unsigned char)d[0] >> 6) != 2)
        return false;
    unsigned char first = (unsigned char)d[0], second = (unsigned char)d[1];
    if ((second >= 192 && second <= 223) || (heuristic && (second & 0x7f) >= 72 && (second & 0x7f) <= 76))
        return false;
    size_t start = 12 + (size_t)(first & 0x0f) * 4, end = d.size();
    if ((first & 0x10) && start + 4 <= end)
        start += 4 + (size_t)(((unsigned char)d[start + 2] << 8) | (unsigned char)d[start + 3]) * 4;
    if ((first & 0x20) && end > start && (unsigned char)d[end - 1] <= end - start)
        end -= (unsigned char)d[end - 1];
    char ssrc[16];
    snprintf(ssrc, sizeof ssrc, "0x%08x", be32(d, 8));
    out = {{"rtp.p_type", std::to_string(second & 0x7f)},
           {"rtp.seq", std::to_string(((unsigned char)d[2] << 8) | (unsigned char)d[3])},
           {"rtp.timestamp", std::to_string(be32(d, 4))},
           {"rtp.ssrc", ssrc},
           {"rtp.marker", (second & 0x80) ? "1" : "0"},
           {"rtp.payload", start < end ? hex_of(d.substr(start, end - start)) : ""}};
    return true;
}

inline bool known_field(const std::string& f)
{
    static const char* const names[] = {"frame.time_relative", "frame.time_epoch", "udp.srcport", "udp.dstport",
                                        "udp.payload", "rtp.p_type", "rtp.seq", "rtp.timestamp", "rtp.ssrc",
                                        "rtp.marker", "rtp.payload"};
    for (const char* n : names)
        if (f == n)
            return true;
    return false;
}

}  // namespace tshark_capture_detail

struct tshark_capture {
    pid_t pid = -1;
    std::string file;       // the capture (pcapng)
    std::string log;        // the capture program's own output
    int port = 0;
    // Further ports decoded as the protocol too, for a capture filter of the
    // caller's that takes the datagrams of several peers: tshark gives some
    // ports to protocols of their own (12002 to LLC, for one), and a datagram
    // with such a port at either end is decoded as the protocol only when a
    // port at its other end is named here.
    std::vector<int> more_ports;

    // Starts capturing datagrams to the port on lo into folder/name.pcapng;
    // false when the capture did not report that it runs within 20 s.
    bool start(const std::string& folder, const std::string& name, int udp_port)
    {
        launch(folder, name, udp_port);
        return wait_capturing();
    }

    // The same with a capture filter of the caller's (port names the port
    // decoded as RTP).
    bool start_filtered(const std::string& folder, const std::string& name, const std::string& filter)
    {
        launch_filtered(folder, name, filter);
        return wait_capturing();
    }

    // Starts the capture on the port without waiting for it: a test that
    // needs several captures launches them all, then waits for each.
    void launch(const std::string& folder, const std::string& name, int udp_port)
    {
        port = udp_port;
        launch_filtered(folder, name, "udp dst port " + std::to_string(udp_port));
    }

    void launch_filtered(const std::string& folder, const std::string& name, const std::string& filter)
    {
        file = folder + "/" + name + ".pcapng";
        log = folder + "/" + name + "-tshark.txt";
        pid = fork();
        if (pid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            // dumpcap is the capture engine tshark itself runs; alone it
            // starts in a fraction of tshark's time, which loads every
            // dissector first. The file is decoded by tshark afterwards.
            execlp("dumpcap", "dumpcap", "-q", "-i", "lo", "-f", filter.c_str(), "-w", file.c_str(), (char*)nullptr);
            _exit(127);
        }
    }

    // Whether the launched capture reported that it captures within 20 s.
    bool wait_capturing()
    {
        for (int i = 0; i < 1000 && pid > 0; i++) {
            if (slurp_file(log).find("Capturing on") != std::string::npos) {
                // The line comes a little before the first packet is taken.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Ends the capture and waits until its file is complete.
    void stop()
    {
        if (pid <= 0)
            return;
        // Datagrams sent just before still pass the kernel's capture buffer.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    ~tshark_capture() { stop(); }

    // One line per captured packet decoded as RTP: the fields named (tshark
    // -e names), separated by tabs; telephone events under payload type 101.
    std::vector<std::string> rtp_fields(const std::vector<std::string>& fields) const
    {
        return decoded_fields("rtp", "-o rtpevent.event_payload_type_value:101", fields);
    }

    // One line per captured packet decoded as the protocol (a tshark -d
    // name), with further tshark options: the fields named, separated by tabs.
    // Frame, UDP and RTP header fields are read here, as tshark prints them
    // (times to the nanosecond, bytes as plain lower-case hex); other fields
    // and protocols ask tshark.
    std::vector<std::string> decoded_fields(const std::string& protocol, const std::string& options,
                                            const std::vector<std::string>& fields) const
    {
        bool here = true;
        for (const std::string& f : fields)
            here = here && tshark_capture_detail::known_field(f) && (f.compare(0, 4, "rtp.") != 0 || protocol == "rtp");
        return here ? fields_read_here(options.find("heuristic_rtp:TRUE") != std::string::npos, fields)
                    : tshark_fields(protocol, options, fields);
    }

    // The fields named of each frame, decoded as RTP where a port of the
    // datagram is the capture's (or every RTP version 2 datagram, heuristic).
    std::vector<std::string> fields_read_here(bool heuristic, const std::vector<std::string>& fields) const
    {
        using namespace tshark_capture_detail;
        std::vector<std::string> out;
        std::vector<captured_datagram> frames = read_captured_frames(file);
        for (const captured_datagram& d : frames) {
            bool named = d.source_port == port || d.destination_port == port;
            for (int more : more_ports)
                named = named || d.source_port == more || d.destination_port == more;
            std::vector<std::pair<std::string, std::string>> rtp;
            if (!(d.udp && (named || heuristic) && rtp_header_fields(d.payload, !named, rtp)))
                rtp.clear();
            std::string line;
            for (size_t i = 0; i < fields.size(); i++) {
                const std::string& f = fields[i];
                if (i > 0)
                    line += '\t';
                if (f == "frame.time_relative")
                    line += seconds_text(d.time_ns - frames[0].time_ns);
                else if (f == "frame.time_epoch")
                    line += seconds_text(d.time_ns);
                else if (f == "udp.srcport" && d.udp)
                    line += std::to_string(d.source_port);
                else if (f == "udp.dstport" && d.udp)
                    line += std::to_string(d.destination_port);
                else if (f == "udp.payload" && d.udp)
                    line += hex_of(d.payload);
                for (const auto& r : rtp)
                    if (r.first == f)
                        line += r.second;
            }
            out.push_back(line);
        }
        return out;
    }

    // The same read by tshark.
    std::vector<std::string> tshark_fields(const std::string& protocol, const std::string& options,
                                           const std::vector<std::string>& fields) const
    {
        std::string command = "tshark -r '" + file + "' -d udp.port==" + std::to_string(port) + "," + protocol;
        for (int more : more_ports)
            if (more != port)
                command += " -d udp.port==" + std::to_string(more) + "," + protocol;
        command += " " + options + " -T fields";
        for (const std::string& f : fields)
            command += " -e " + f;
        command += " 2>/dev/null";
        std::vector<std::string> out;
        FILE* p = popen(command.c_str(), "r");
        if (!p)
            return out;
        char line[8192];
        while (fgets(line, sizeof line, p)) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            out.push_back(l);
        }
        pclose(p);
        return out;
    }
};

// The tab-separated fields of a line.
inline std::vector<std::string> tshark_split(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        out.push_back(field);
    if (!line.empty() && line.back() == '\t')
        out.push_back("");
    return out;
}

// Bytes of a tshark hex field ("0a:1b:..." or "0a1b...").
inline std::string tshark_bytes(const std::string& hex)
{
    std::string out;
    int value = 0, digits = 0;
    for (char c : hex) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            continue;
        value = value * 16 + d;
        if (++digits == 2) {
            out += (char)value;
            value = digits = 0;
        }
    }
    return out;
}

// One captured datagram decoded as RTP.
struct tshark_rtp_packet {
    int payload_type = -1;
    long seq = 0;
    unsigned long ts = 0;
    unsigned long ssrc = 0;
    bool marker = false;
    std::string payload;
};

// The datagrams of the capture decoded as RTP, in the order they came.
inline std::vector<tshark_rtp_packet> tshark_rtp_packets(const tshark_capture& capture)
{
    std::vector<tshark_rtp_packet> out;
    for (const std::string& line : capture.rtp_fields(
             {"rtp.p_type", "rtp.seq", "rtp.timestamp", "rtp.ssrc", "rtp.marker", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 6 || f[0].empty())
            continue;
        tshark_rtp_packet p;
        p.payload_type = atoi(f[0].c_str());
        p.seq = atol(f[1].c_str());
        p.ts = strtoul(f[2].c_str(), nullptr, 10);
        p.ssrc = strtoul(f[3].c_str(), nullptr, 16);
        p.marker = f[4] == "1" || f[4] == "True";
        p.payload = tshark_bytes(f[5]);
        out.push_back(p);
    }
    return out;
}
