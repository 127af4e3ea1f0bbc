// Test helper: dnsmasq on 127.0.0.1 at a given port as the only name server of
// a test, answering for one zone from records given on its command line and
// with "no such name" for every other name of the zone.
#pragma once

#include <poll.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/dns_packet.h"
#include "net/udp.h"
#include "tests/common/daemon_runner.h"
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

// A host root (PBX_HOST_ROOT) whose resolv.conf names 127.0.0.1, with
// PBX_DNS_PORT at the port, so that a daemon started meanwhile asks dnsmasq
// there; the destructor removes it and unsets both. ok() says whether it was
// made.
class dnsmasq_host_root {
public:
    explicit dnsmasq_host_root(int port)
    {
        char tmpl[] = "/tmp/pbx_host_XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            return;
        root = tmpl;
        if (mkdir((root + "/etc").c_str(), 0700) != 0)
            return;
        write_text_file(root + "/etc/resolv.conf", "nameserver 127.0.0.1\n");
        setenv("PBX_HOST_ROOT", root.c_str(), 1);
        setenv("PBX_DNS_PORT", std::to_string(port).c_str(), 1);
        made = true;
    }
    ~dnsmasq_host_root()
    {
        unsetenv("PBX_HOST_ROOT");
        unsetenv("PBX_DNS_PORT");
        std::string why = root.empty() ? std::string() : remove_tree(root);
        if (!why.empty())
            fprintf(stderr, "could not remove %s: %s\n", root.c_str(), why.c_str());
    }
    dnsmasq_host_root(const dnsmasq_host_root&) = delete;
    dnsmasq_host_root& operator=(const dnsmasq_host_root&) = delete;
    bool ok() const { return made; }

private:
    std::string root;
    bool made = false;
};
