// Helpers of the DNS tests: a fixture host tree whose resolv.conf lists the
// name servers, the DNS client socket, a fake name server socket on the
// loopback, and a builder of answer messages.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/dns_resolver.h"
#include "net/dns_sockets.h"
#include "net/host_network.h"
#include "tests/common/log_capture.h"
#include "tests/net/net_test_util.h"

inline bool udp_readable(const UDP& u, int ms)
{
    pollfd p = {u.fd(), POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

// The SIP loop's wait for the DNS sockets: refreshes the pool, then waits up
// to ms for a datagram on any socket; out_ready marks the readable ones.
inline bool dns_wait(int ms, bool (&out_ready)[dns_socket_count])
{
    int fds[dns_socket_count];
    dns_sockets_refresh(fds);
    pollfd p[dns_socket_count];
    for (int i = 0; i < dns_socket_count; i++)
        p[i] = {fds[i], POLLIN, 0};
    int count = poll(p, dns_socket_count, ms);
    for (int i = 0; i < dns_socket_count; i++)
        out_ready[i] = count > 0 && (p[i].revents & POLLIN) != 0;
    return count > 0;
}

inline void dns_read_ready(const bool (&ready)[dns_socket_count])
{
    for (int i = 0; i < dns_socket_count; i++)
        if (ready[i])
            dns_socket_read(i);
}

// One turn of the SIP loop's part for the DNS sockets: what came within ms
// goes to the resolver; false when nothing came.
inline bool dns_pump(int ms)
{
    bool ready[dns_socket_count];
    if (!dns_wait(ms, ready))
        return false;
    dns_read_ready(ready);
    return true;
}

// The wire form of a dotted name, without compression.
inline str dns_name_wire(const std::string& name)
{
    str out;
    size_t from = 0;
    while (from < name.size()) {
        size_t dot = name.find('.', from);
        if (dot == std::string::npos)
            dot = name.size();
        out.append((char)(dot - from));
        out.append(name.data() + from, (int)(dot - from));
        from = dot + 1;
    }
    out.append((char)0);
    return out;
}

inline str u16_bytes(int v)
{
    return bytes_of({(v >> 8) & 0xff, v & 0xff});
}

struct dns_rr {
    std::string owner;
    int type;
    int ttl;
    str rdata;
    int rr_class = 1;
};

// An answer to the query: its id and question, the flags of a recursive
// response with the rcode, and the records.
inline str dns_answer(const str& query, int rcode, const std::vector<dns_rr>& records)
{
    str out = query.left(2);
    out.append(bytes_of({0x81, 0x80 | rcode}));
    out.append(u16_bytes(1));
    out.append(u16_bytes((int)records.size()));
    out.append(u16_bytes(0));
    out.append(u16_bytes(0));
    out.append(query.substr(12));
    for (const dns_rr& r : records) {
        out.append(dns_name_wire(r.owner));
        out.append(u16_bytes(r.type));
        out.append(u16_bytes(r.rr_class));
        out.append(bytes_of({(r.ttl >> 24) & 0xff, (r.ttl >> 16) & 0xff, (r.ttl >> 8) & 0xff, r.ttl & 0xff}));
        out.append(u16_bytes(r.rdata.length()));
        out.append(r.rdata);
    }
    return out;
}

inline str srv_rdata(int priority, int weight, int port, const std::string& target)
{
    return u16_bytes(priority) + u16_bytes(weight) + u16_bytes(port) + dns_name_wire(target);
}

inline str character_string(const std::string& s)
{
    str out;
    out.append((char)s.size());
    out.append(s.data(), (int)s.size());
    return out;
}

inline str naptr_rdata(int order, int preference, const std::string& flags, const std::string& services,
                       const std::string& regexp, const std::string& replacement)
{
    return u16_bytes(order) + u16_bytes(preference) + character_string(flags) + character_string(services) +
           character_string(regexp) + dns_name_wire(replacement);
}

// A fixture host tree under PBX_HOST_ROOT, the DNS client socket open and log
// lines of category 1 captured. Each test runs in its own process, so the
// resolver starts empty.
class dns_fixture : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override
    {
        char tmpl[] = "/tmp/pbx_dns_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        setenv("PBX_HOST_ROOT", root.c_str(), 1);
        log_capture_start();
        dns_sockets_open(true, false);
        for (int i = 0; i < dns_sockets_per_family; i++)
            ASSERT_TRUE(dns_sockets[i].udp.is_open());
    }
    void TearDown() override
    {
        // The resolver is one object of the process: the next test of this
        // program starts with no query, cache entry or server chosen.
        dns_mutex.lock();
        dns_services.pending.clear();
        dns_services.pending_keys.clear();
        dns_services.cache.clear();
        dns_services.servers.clear();
        dns_services.current_server = str();
        dns_mutex.unlock();
        dns_sockets_close();
        unsetenv("PBX_HOST_ROOT");
        std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // Writes etc/resolv.conf and loads the host facts from it.
    void use_resolv_conf(const std::string& content)
    {
        mkdir((root + "/etc").c_str(), 0700);
        std::ofstream(root + "/etc/resolv.conf") << content;
        read_host_network_config(true, false);
    }
};

// The SIP thread's part for the resolver while a test thread blocks: reads the
// DNS client sockets and hands answers over with the test's big lock held.
class dns_receiver {
public:
    mutex& big_lock;
    std::atomic<bool> stop{false};
    std::thread thread;

    explicit dns_receiver(mutex& lock) : big_lock(lock)
    {
        thread = std::thread([this] {
            while (!stop) {
                bool ready[dns_socket_count];
                if (!dns_wait(50, ready))
                    continue;
                big_lock.lock();
                dns_read_ready(ready);
                big_lock.unlock();
            }
        });
    }
    ~dns_receiver()
    {
        stop = true;
        thread.join();
    }
};

// The SIP worker's part: serves sip_thread_queue with the test's big lock.
class sip_queue_worker {
public:
    std::atomic<bool> stop{false};
    timeout stopper;
    std::thread thread;

    explicit sip_queue_worker(mutex& big_lock)
    {
        thread = std::thread([this, &big_lock] { serve_timeout_queue(sip_thread_queue, big_lock, &stop); });
    }
    ~sip_queue_worker()
    {
        stop = true;
        stopper.set(&sip_thread_queue, rtimestamp(), callback());   // ends a wait in progress
        thread.join();
        stopper.cancel();
    }
};
