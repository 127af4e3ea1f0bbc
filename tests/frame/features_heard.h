// tests/frame/features_heard.h -- what the daemon sent the parties of a
// features scenario test, as they hear it: one capture (dumpcap, decoded by
// tshark) of the datagrams to each party's media ports, and the last
// seconds of G.711 sent to one party as a raw file for sox's band levels.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/tshark_capture.h"

// A party's media ports: from first to last, RTP and RTCP.
struct heard_ports {
    int first;
    int last;
};

// Starts capturing the datagrams to every party's ports into
// folder/name.pcapng, all decoded as RTP; false when the capture did not
// come up.
inline bool capture_heard(tshark_capture& capture, const std::string& folder, const std::string& name,
                          const std::vector<heard_ports>& parties)
{
    std::string filter;
    for (const heard_ports& p : parties) {
        for (int port = p.first; port <= p.last; port++)
            capture.more_ports.push_back(port);
        filter += (filter.empty() ? "" : " or ") + std::string("udp dst portrange ") + std::to_string(p.first) +
                  "-" + std::to_string(p.last);
    }
    capture.port = parties.empty() ? 0 : parties[0].first;
    return !parties.empty() && capture.start_filtered(folder, name, filter);
}

// The stopped capture's G.711 datagrams, one line each: destination port,
// payload type, payload.
inline std::vector<std::string> heard_lines(const tshark_capture& capture)
{
    return capture.decoded_fields("rtp", "", {"udp.dstport", "rtp.p_type", "rtp.payload"});
}

// The G.711 payloads (PCMU or PCMA) the lines show sent to the party's
// ports, in order; out_type is the payload type of the last ("0" or "8").
inline std::vector<std::string> heard_payloads(const std::vector<std::string>& lines, const heard_ports& party,
                                               std::string& out_type)
{
    std::vector<std::string> payloads;
    out_type = "0";
    for (const std::string& line : lines) {
        std::vector<std::string> f = tshark_split(line);
        int port = f.size() >= 3 ? atoi(f[0].c_str()) : 0;
        if (port < party.first || port > party.last || (f[1] != "0" && f[1] != "8") || f[2].empty())
            continue;
        out_type = f[1];
        payloads.push_back(tshark_bytes(f[2]));
    }
    return payloads;
}

// The packets from first on, count of them, written to the raw file; its
// sox input ("-t al -r 8000 -c 1 'raw'"), "" when there are fewer.
inline std::string heard_span(const std::vector<std::string>& payloads, const std::string& type, size_t first,
                              size_t count, const std::string& raw)
{
    if (count == 0 || payloads.size() < first + count)
        return "";
    std::string bytes;
    for (size_t i = first; i < first + count; i++)
        bytes += payloads[i];
    write_text_file(raw, bytes);
    return "-t " + std::string(type == "8" ? "al" : "ul") + " -r 8000 -c 1 '" + raw + "'";
}

// The last seconds of G.711 (PCMU or PCMA) the lines show sent to the
// party's ports, written to the raw file; its sox input ("-t al -r 8000
// -c 1 'raw'"), "" when fewer seconds than that were sent.
inline std::string heard_g711(const std::vector<std::string>& lines, const heard_ports& party, int seconds,
                              const std::string& raw)
{
    std::string type;
    std::vector<std::string> payloads = heard_payloads(lines, party, type);
    size_t packets = (size_t)seconds * 50;
    return payloads.size() < packets ? "" : heard_span(payloads, type, payloads.size() - packets, packets, raw);
}
