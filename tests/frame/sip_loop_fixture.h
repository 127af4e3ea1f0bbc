// tests/frame/sip_loop_fixture.h -- the SIP thread's loop run in the test
// process on loopback ports, with TCP clients to drive its connections.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core_loop_wait.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "registrar/register_event_seam.h"
#include "registrar/registration_store.h"
#include "settings/settings.h"
#include "sip/sip_connection.h"
#include "settings/settings_catalogue.h"
#include "tests/common/daemon_runner.h"
#include "tests/net/dns_test_util.h"

// Binds a registration record of the real store to the stream connection
// named socket, as a REGISTER over it would (srv_run_mutex held).
inline void bind_loop_registration(const str& socket, const char* call_id, const ip_adr& sender)
{
    reg_in& record = reg_ins[str(call_id)];
    record.call_id = str(call_id);
    record.source = sender;
    record.transport = sip_transport(sip_transport::tcp);
    ipadr2regs.emplace(registration_source_key(record.transport, sender), str(call_id));
    auto c = sip_connections.find(socket);
    if (c != sip_connections.end())
        c->second.registrations.insert(str(call_id));
}

class sip_loop_fixture : public dns_fixture {
protected:
    std::atomic<bool> stop{false};
    std::thread loop;
    int port = 0;

    void SetUp() override
    {
        dns_fixture::SetUp();
        mutexes_disabled = false;
        set_log_category(6, true);
        check_ports = false;
        port = free_tcp_udp_port();
        set_setting_raw(setting_ip_sip_udp_port, str(std::to_string(port).c_str()));
        set_setting_raw(setting_ip_sip_tcp_port, str(std::to_string(port).c_str()));
        set_setting_raw(setting_ip_sip_tls_port, str(std::to_string(free_tcp_udp_port()).c_str()));
    }

    // Ends the loop (a test may end it before its own checks).
    void stop_loop()
    {
        if (!loop.joinable())
            return;
        stop = true;
        // Any datagram ends the loop's wait.
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        sendto(s, "wake", 4, 0, (sockaddr*)&a, sizeof a);
        close(s);
        loop.join();
    }

    void TearDown() override
    {
        stop_loop();
        // Connection threads outlive the loop: one that sees its peer close
        // removes the connection's registrations under the lock.
        wait_for([] { return sip_threads.empty(); });
        srv_run_mutex.lock();
        reg_ins.clear();
        ipadr2regs.clear();
        register_event_test_seam.register_expires = event_register_expires;
        srv_run_mutex.unlock();
        dns_fixture::TearDown();
    }

    // Waits for the listener of this test's port: the one of an earlier test
    // in the process stays in sip_tcp_ports until the loop replaces it.
    void start_loop()
    {
        loop = std::thread([this] { run_sip_loop(&stop); });
        ASSERT_TRUE(wait_for([this] {
            for (const auto& [name, listener] : sip_tcp_ports)
                if (listener.socket.get_port() == port && !listener.tls)
                    return !sip_udp_ports.empty();
            return false;
        }));
    }

    template <typename condition>
    bool wait_for(condition c)
    {
        return wait_under_srv_lock(c);
    }

    static int local_port(int s)
    {
        sockaddr_in a = {};
        socklen_t length = sizeof a;
        getsockname(s, (sockaddr*)&a, &length);
        return ntohs(a.sin_port);
    }

    // A TCP client bound to bind_port (0: any) and connected to the loop.
    int tcp_client(int bind_port)
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local = loopback_address(bind_port);
        bind(s, (sockaddr*)&local, sizeof local);
        sockaddr_in a = loopback_address(port);
        EXPECT_EQ(connect(s, (sockaddr*)&a, sizeof a), 0);
        return s;
    }
};
