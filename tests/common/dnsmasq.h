// Test helper: dnsmasq on 127.0.0.1 at a given port as the only name server of
// a test, answering for one zone from records given on its command line and
// with "no such name" for every other name of the zone.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "net/dns_packet.h"
#include "net/udp.h"
#include "tests/net/peer_process.h"

// Starts dnsmasq for the zone with the record options (--host-record=...,
// --srv-host=..., --naptr-record=..., --cname=...); local records get a TTL
// of 30 s. True once it answers a query.
inline bool dnsmasq_start(peer_process& dnsmasq, int port, const std::string& zone,
                          const std::vector<std::string>& records)
{
    std::vector<std::string> argv = {"/usr/sbin/dnsmasq", "--no-daemon", "--no-resolv", "--no-hosts",
                                     "--port=" + std::to_string(port), "--listen-address=127.0.0.1",
                                     "--bind-interfaces", "--pid-file", "--local-ttl=30", "--local=/" + zone + "/"};
    argv.insert(argv.end(), records.begin(), records.end());
    if (!dnsmasq.start(argv))
        return false;
    // It answers once it has bound its port: ask until it does.
    const str loopback("\x7f\x00\x00\x01", 4);
    UDP probe;
    if (!probe.open(0, loopback, true) || !probe.set(ip_adr(loopback, port)))
        return false;
    for (int i = 0; i < 100; i++) {
        probe.send(build_dns_query(str(zone.c_str()), 7, dns_a));
        pollfd p = {probe.fd(), POLLIN, 0};
        if (poll(&p, 1, 100) == 1)
            return true;
    }
    return false;
}
