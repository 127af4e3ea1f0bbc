// The SIP thread's loop in this process, on loopback sockets: SIP messages
// over UDP and TCP reach the SIP stack's entry, a DNS answer on the DNS client
// socket reaches the resolver, a connection's registrations go when its peer
// closes, and a second connection under a live key is closed at once; the
// events a pass posts reach the application, in order, while the loop waits;
// the worker's jobs beside the loop run at their due times, in order (jobs
// armed in a pass and from elsewhere, a command queued during the drain's
// pause); what a pass sends reaches its peer in order once the pass ends.
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "sip_loop_fixture.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "sip/sip_connection.h"
#include "sip/receive_filter.h"
#include "sip/sip_socket_send.h"
#include "net/udp_ring.h"
#include "tests/common/descriptors.h"
#include "tests/common/queue_worker.h"
#include "tests/common/corebus_wiring.h"

namespace {

struct received_message {
    std::string socket, message, transport;
    ip_adr sender;
};
// Written by the hooks under srv_run_mutex; read by the test under it.
std::vector<received_message> received;
std::vector<std::string> removed_registrations;
const char* registration_to_bind = nullptr;

void record_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    received.push_back({text_of(socket), text_of(message), text_of(transport), sender});
    if (!registration_to_bind)
        return;
    bind_loop_registration(socket, registration_to_bind, sender);
}

void record_removal(const str& key)
{
    removed_registrations.push_back(text_of(key));
}

std::atomic<bool> dns_done{false};
void mark_dns_done()
{
    dns_done = true;
}

class sip_loop_test : public sip_loop_fixture {
protected:
    void SetUp() override
    {
        sip_loop_fixture::SetUp();
        received.clear();
        removed_registrations.clear();
        sip_receive_test_seam.receive = record_packet;
        register_event_test_seam.register_expires = record_removal;
    }
};

const char* options_message = "OPTIONS sip:a@b SIP/2.0\r\nCall-ID: 1\r\nContent-Length: 0\r\n\r\n";

TEST_F(sip_loop_test, udp_message_goes_to_the_sip_stack_with_its_socket_name)
{
    start_loop();
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    std::string datagram = std::string(options_message) + "trailing bytes";
    sendto(s, datagram.data(), datagram.size(), 0, (sockaddr*)&a, sizeof a);
    ASSERT_TRUE(wait_for([] { return !received.empty(); }));
    srv_run_mutex.lock();
    EXPECT_EQ(received[0].message, options_message);
    EXPECT_EQ(received[0].transport, "udp");
    EXPECT_EQ(sip_udp_ports.count(str(received[0].socket.c_str())), 1u) << received[0].socket;
    EXPECT_EQ(received[0].sender.port, local_port(s));
    srv_run_mutex.unlock();
    close(s);
}

TEST_F(sip_loop_test, tcp_message_in_pieces_goes_to_the_sip_stack_under_the_connection_key)
{
    start_loop();
    int s = tcp_client(0);
    std::string text = options_message;
    ASSERT_EQ(send(s, text.data(), 10, 0), 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(send(s, text.data() + 10, text.size() - 10, 0), (ssize_t)(text.size() - 10));
    ASSERT_TRUE(wait_for([] { return !received.empty(); }));
    srv_run_mutex.lock();
    EXPECT_EQ(received[0].message, text);
    EXPECT_EQ(received[0].transport, "tcp");
    EXPECT_EQ(received[0].socket, "127.0.0.1:" + std::to_string(local_port(s)));
    EXPECT_EQ(sip_connection_count(), 1);
    srv_run_mutex.unlock();
    close(s);
    EXPECT_TRUE(wait_for([] { return sip_connections.empty() && sip_threads.empty(); }));
    EXPECT_EQ(sip_connection_object_count(), 0);
}

TEST_F(sip_loop_test, registrations_of_a_connection_go_once_when_its_peer_closes)
{
    registration_to_bind = "reg-7";
    start_loop();
    int s = tcp_client(0);
    ASSERT_EQ(send(s, options_message, strlen(options_message), 0), (ssize_t)strlen(options_message));
    ASSERT_TRUE(wait_for([] { return !received.empty(); }));
    close(s);
    ASSERT_TRUE(wait_for([] { return sip_threads.empty(); }));
    srv_run_mutex.lock();
    EXPECT_EQ(removed_registrations, std::vector<std::string>{"reg-7"});
    EXPECT_TRUE(sip_connections.empty());
    srv_run_mutex.unlock();
    EXPECT_TRUE(log_capture_has("Registration reg-7 closed connection, removing it"));
    registration_to_bind = nullptr;
}

TEST_F(sip_loop_test, second_connection_under_a_live_key_is_closed_and_gets_no_thread)
{
    int client_port = free_tcp_udp_port();
    str key = str(("127.0.0.1:" + std::to_string(client_port)).c_str());
    sip_connections.try_emplace(key, TCP(), sip_transport(sip_transport::tcp));
    sip_connections.find(key)->second.registrations.insert(str("kept"));
    start_loop();
    int s = tcp_client(client_port);
    pollfd p = {s, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    char c;
    EXPECT_LE(recv(s, &c, 1, 0), 0);
    srv_run_mutex.lock();
    ASSERT_EQ(sip_connections.size(), 1u);
    EXPECT_EQ(sip_connections.find(key)->second.registrations.size(), 1u);
    EXPECT_TRUE(sip_threads.empty());
    EXPECT_EQ(sip_connection_object_count(), 1);
    srv_run_mutex.unlock();
    EXPECT_TRUE(removed_registrations.empty());
    close(s);
    srv_run_mutex.lock();
    sip_connections.erase(key);
    srv_run_mutex.unlock();
}

TEST_F(sip_loop_test, dns_answer_on_the_client_socket_reaches_the_resolver)
{
    dns_done = false;
    UDP server;
    ASSERT_TRUE(server.open(0, bytes_of({127, 0, 0, 1}), true));
    setenv("PBX_DNS_PORT", std::to_string(server.get_port()).c_str(), 1);
    dns_server_port_from_environment();
    use_resolv_conf("nameserver 127.0.0.1\n");
    start_loop();
    srv_run_mutex.lock();
    dns_services.request(str("host.example.test"), dns_a, callback(&mark_dns_done));
    srv_run_mutex.unlock();
    ASSERT_TRUE(udp_readable(server, 10000));
    str query;
    ip_adr client;
    server.receive(query, client);
    server.set(client);
    server.send(dns_answer(query, 0, {{"host.example.test", 1, 300, bytes_of({192, 0, 2, 7})}}));
    EXPECT_TRUE(wait_for([] { return dns_done.load(); }));
    str answer;
    srv_run_mutex.lock();
    EXPECT_TRUE(dns_services.lookup(str("host.example.test"), dns_a, answer));
    srv_run_mutex.unlock();
    EXPECT_EQ(text_of(answer), "192.0.2.7");
    unsetenv("PBX_DNS_PORT");
}

bool was_received(const std::string& text)
{
    for (const received_message& m : received)
        if (m.message.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(sip_loop_test, sockets_numbered_above_1024_are_served)
{
    // An earlier test's sockets would free low descriptors when the loop
    // replaces them: they go before the low ones are taken.
    sip_udp_ports.clear();
    sip_tcp_ports.clear();
    low_descriptors_taken taken(1100);
    if (!taken.ok(1100))
        GTEST_SKIP() << "the hard limit of descriptors is too low here";
    start_loop();
    srv_run_mutex.lock();
    EXPECT_GE(sip_udp_ports.begin()->second.fd(), 1024);
    srv_run_mutex.unlock();
    std::string over_udp = "OPTIONS sip:a@b SIP/2.0\r\nCall-ID: high-udp\r\nContent-Length: 0\r\n\r\n";
    int u = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    sendto(u, over_udp.data(), over_udp.size(), 0, (sockaddr*)&a, sizeof a);
    EXPECT_TRUE(wait_for([] { return was_received("high-udp"); }));
    std::string over_tcp = "OPTIONS sip:a@b SIP/2.0\r\nCall-ID: high-tcp\r\nContent-Length: 0\r\n\r\n";
    int s = tcp_client(0);
    ASSERT_EQ(send(s, over_tcp.data(), over_tcp.size(), 0), (ssize_t)over_tcp.size());
    EXPECT_TRUE(wait_for([] { return was_received("high-tcp"); }));
    close(s);
    close(u);
    EXPECT_TRUE(wait_for([] { return sip_threads.empty(); }));
}

// True when the loop ended the connection within ms.
bool closed_within(int s, int ms)
{
    pollfd p = {s, POLLIN, 0};
    char c;
    return poll(&p, 1, ms) == 1 && recv(s, &c, 1, MSG_PEEK) <= 0;
}

// Blank-line keep-alives every 100 ms for up to 3 s (the idle time is 8 s);
// true when the loop closed the connection meanwhile.
bool closed_while_keeping_alive(int s)
{
    for (int i = 0; i < 30; i++) {
        send(s, "\r\n\r\n", 4, MSG_NOSIGNAL);
        if (closed_within(s, 100))
            return true;
    }
    return false;
}

TEST_F(sip_loop_test, keep_alives_alone_do_not_keep_a_connection_that_never_carried_a_message)
{
    int saved = sip_first_message_time_limit_ms;
    sip_first_message_time_limit_ms = 500;
    start_loop();
    int s = tcp_client(0);
    EXPECT_TRUE(closed_while_keeping_alive(s));
    std::string line = "SIP connection 127.0.0.1:" + std::to_string(local_port(s)) +
                       " carried no SIP message in time, closing connection";
    EXPECT_TRUE(wait_for([&] { return log_capture_has(line); })) << line;
    close(s);
    EXPECT_TRUE(wait_for([] { return sip_threads.empty(); }));
    sip_first_message_time_limit_ms = saved;
}

TEST_F(sip_loop_test, keep_alives_keep_a_connection_once_it_carried_a_message)
{
    int saved = sip_first_message_time_limit_ms;
    sip_first_message_time_limit_ms = 300;
    start_loop();
    int s = tcp_client(0);
    ASSERT_EQ(send(s, "\r\n", 2, 0), 2);
    ASSERT_EQ(send(s, options_message, strlen(options_message), 0), (ssize_t)strlen(options_message));
    ASSERT_TRUE(wait_for([] { return was_received("OPTIONS"); }));
    EXPECT_FALSE(closed_while_keeping_alive(s));
    close(s);
    EXPECT_TRUE(wait_for([] { return sip_threads.empty(); }));
    sip_first_message_time_limit_ms = saved;
}


// The events a pass posts: two for each datagram the SIP stack gets, taken by
// the application's drain on an HTTP worker that, as the in-process
// application does, takes the core's lock for each.
std::atomic<int> datagrams_seen{0};
std::vector<std::string> app_events;   // the HTTP worker's, read after it stopped
std::atomic<int> app_event_count{0};

void post_two_events(const str&, const str&, const ip_adr&, const str&)
{
    int n = ++datagrams_seen;
    queue_ctrl_message(str::format("m%d a", n));
    queue_ctrl_message(str::format("m%d b", n));
}

void app_drain()
{
    ctrl_queue_drain([](const str& text) {
        srv_run_mutex.lock();
        app_events.push_back(text_of(text));
        srv_run_mutex.unlock();
        app_event_count++;
    });
}

// One datagram and then a burst: each datagram's events arrive while the loop
// sleeps in its wait (none is held back until a later datagram ends the wait),
// and all in posting order.
TEST_F(sip_loop_test, the_events_of_a_pass_reach_the_application_in_order_while_the_loop_waits)
{
    sip_receive_test_seam.receive = post_two_events;
    datagrams_seen = 0;
    app_event_count = 0;
    app_events.clear();
    wire_corebus_hooks();
    corebus_start(app_drain);
    {
        queue_worker http_worker(http_thread_queue, ctrl_run_mutex);
        start_loop();
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        struct burst {
            int datagrams;
            int events_after;
        } bursts[] = {{1, 2}, {1, 4}, {20, 44}};
        for (const burst& b : bursts) {
            for (int i = 0; i < b.datagrams; i++)
                sendto(s, options_message, strlen(options_message), 0, (sockaddr*)&a, sizeof a);
            EXPECT_TRUE(wait_for([&] { return app_event_count.load() == b.events_after; }))
                << app_event_count.load() << " of " << b.events_after;
        }
        close(s);
    }
    corebus_start(nullptr);
    std::vector<std::string> expected;
    for (int n = 1; n <= 22; n++) {
        expected.push_back("m" + std::to_string(n) + " a");
        expected.push_back("m" + std::to_string(n) + " b");
    }
    EXPECT_EQ(app_events, expected);
}

// What a pass sends leaves when the pass ends: a datagram whose handling
// sends more datagrams than the thread's send ring holds, one of them too
// long for the ring, gets them all to their peer in order while the loop
// waits (none held back until a later datagram ends the wait); the same
// without io_uring, where each goes out at once.
int answer_peer_port = 0;
const int answers_a_pass = 40;
const int long_answer = 17;

std::string numbered_answer(int n)
{
    std::string text = "answer " + std::to_string(n);
    if (n == long_answer)
        text.append((size_t)udp_ring_datagram_max, 'x');
    return text;
}

void send_answers(const str& socket, const str&, const ip_adr&, const str&)
{
    if (datagrams_seen++ != 0)
        return;
    ip_adr peer(string_to_ip(str("127.0.0.1")), answer_peer_port);
    for (int n = 0; n < answers_a_pass; n++) {
        std::string text = numbered_answer(n);
        send_on_sip_socket(socket, peer, str(text.data(), (int)text.size()), sip_transport(sip_transport::udp));
    }
}

TEST_F(sip_loop_test, what_a_pass_sends_reaches_the_peer_in_order_when_the_pass_ends)
{
    sip_receive_test_seam.receive = send_answers;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "without io_uring" : "through the ring");
        udp_ring_refuse_setup = refused;
        datagrams_seen = 0;
        stop = false;
        int peer = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any = loopback_address(0);
        ASSERT_EQ(bind(peer, (sockaddr*)&any, sizeof any), 0);
        answer_peer_port = local_port(peer);
        start_loop();
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        sendto(s, options_message, strlen(options_message), 0, (sockaddr*)&a, sizeof a);
        std::vector<std::string> got;
        char buffer[4096];
        pollfd p = {peer, POLLIN, 0};
        while ((int)got.size() < answers_a_pass && poll(&p, 1, 2000) == 1) {
            ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            got.push_back(n > 0 ? std::string(buffer, (size_t)n) : std::string());
        }
        stop_loop();
        udp_ring_refuse_setup = false;
        std::vector<std::string> expected;
        for (int n = 0; n < answers_a_pass; n++)
            expected.push_back(numbered_answer(n));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(datagrams_seen.load(), 1);
        close(s);
        close(peer);
    }
}

// Jobs of the SIP worker's queue run, in due order and never early, with the
// loop running beside the worker: armed in a pass (the loop runs those due at
// a pass's end, the worker the others) and from another thread while the
// loop waits.
struct job_run {
    int n;
    int64_t due_ns, ran_ns;
};
std::vector<job_run> job_runs;          // under srv_run_mutex
std::vector<int64_t> job_due(8);
timeout jobs[8];
void record_job(int n)
{
    job_runs.push_back({n, job_due[(size_t)n], rtimestamp::now().ns});
}

void arm_job(int n, int ms)
{
    job_due[(size_t)n] = rtimestamp::now().ns + rtimestamp::from_ms(ms).ns;
    jobs[n].set_at(&sip_thread_queue, rtimestamp(job_due[(size_t)n]), callback(&record_job, n));
}

void arm_jobs_in_the_pass(const str&, const str&, const ip_adr&, const str&)
{
    if (datagrams_seen++ != 0)
        return;
    arm_job(0, 40);
    arm_job(1, 5);
    arm_job(2, 20);
}

TEST_F(sip_loop_test, jobs_armed_in_a_pass_and_elsewhere_run_in_due_order_and_never_early)
{
    sip_receive_test_seam.receive = arm_jobs_in_the_pass;
    datagrams_seen = 0;
    srv_run_mutex.lock();
    job_runs.clear();
    srv_run_mutex.unlock();
    {
        queue_worker worker(sip_thread_queue, srv_run_mutex);
        start_loop();
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        sendto(s, options_message, strlen(options_message), 0, (sockaddr*)&a, sizeof a);
        close(s);
        // Armed from here while the loop waits, under the core's lock and not.
        ASSERT_TRUE(wait_for([] { return datagrams_seen.load() == 1; }));
        srv_run_mutex.lock();
        arm_job(3, 10);
        srv_run_mutex.unlock();
        arm_job(4, 30);
        EXPECT_TRUE(wait_for([] { return job_runs.size() == 5; })) << job_runs.size();
    }
    stop_loop();
    std::vector<int> order;
    for (size_t i = 0; i < job_runs.size(); i++) {
        const job_run& r = job_runs[i];
        order.push_back(r.n);
        EXPECT_GE(r.ran_ns, r.due_ns) << "job " << r.n << " ran " << (r.due_ns - r.ran_ns) << " ns early";
        if (i > 0) {
            EXPECT_GE(r.due_ns, job_runs[i - 1].due_ns) << "job " << r.n << " ran before an earlier one";
        }
    }
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (timeout& j : jobs)
        j.cancel();
}

// A job that falls due while a pass handles several datagrams runs between
// two of them, not after the last: the drain's run at its pause's end waits
// for one datagram's handling at most. The datagrams are queued while the
// test holds the core's lock, so one read takes them all.
std::vector<std::string> pass_order;   // under srv_run_mutex
timeout due_in_the_pass;

void note_job_in_the_pass()
{
    pass_order.push_back("job");
}

void slow_first_datagram(const str&, const str&, const ip_adr&, const str&)
{
    int n = ++datagrams_seen;
    pass_order.push_back("datagram " + std::to_string(n));
    if (n != 1)
        return;
    due_in_the_pass.set(&sip_thread_queue, rtimestamp::from_ms(1), callback(&note_job_in_the_pass));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

TEST_F(sip_loop_test, a_job_due_during_a_pass_runs_between_its_datagrams)
{
    sip_receive_test_seam.receive = slow_first_datagram;
    datagrams_seen = 0;
    pass_order.clear();
    start_loop();
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    srv_run_mutex.lock();
    for (int i = 0; i < 3; i++)
        sendto(s, options_message, strlen(options_message), 0, (sockaddr*)&a, sizeof a);
    srv_run_mutex.unlock();
    close(s);
    EXPECT_TRUE(wait_for([] { return pass_order.size() == 4; })) << pass_order.size();
    stop_loop();
    EXPECT_EQ(pass_order, (std::vector<std::string>{"datagram 1", "job", "datagram 2", "datagram 3"}));
    due_in_the_pass.cancel();
}

// The command drain with the worker and the loop (which runs the jobs due at
// a pass's end) both running: a
// text queued during the pause after a StartDialog is dispatched once the
// pause is over, after the texts queued before it.
std::vector<std::string> dispatched;     // under srv_run_mutex
std::vector<int64_t> dispatched_at;

bool record_command(const str& text)
{
    std::string t = text_of(text);
    dispatched.push_back(t);
    dispatched_at.push_back(rtimestamp::now().ns);
    return t.rfind("pause", 0) == 0;
}

TEST_F(sip_loop_test, a_command_queued_during_the_pause_is_dispatched_when_it_ends)
{
    srv_drain_pause_clear();
    bool (*saved)(const str&) = srv_command_dispatcher;
    srv_command_dispatcher = record_command;
    dispatched.clear();
    dispatched_at.clear();
    {
        queue_worker worker(sip_thread_queue, srv_run_mutex);
        start_loop();
        srv_run_mutex.lock();
        queue_srv_message("pause: a StartDialog");
        queue_srv_message("behind it");
        srv_run_mutex.unlock();
        ASSERT_TRUE(wait_for([] { return !dispatched.empty(); }));
        queue_srv_message("queued during the pause");
        queue_srv_message("pause: the next StartDialog");
        queue_srv_message("last");
        EXPECT_TRUE(wait_for([] { return dispatched.size() == 5; })) << dispatched.size();
    }
    stop_loop();
    srv_command_dispatcher = saved;
    srv_drain_pause_clear();
    EXPECT_EQ(dispatched, (std::vector<std::string>{"pause: a StartDialog", "behind it", "queued during the pause",
                                                   "pause: the next StartDialog", "last"}));
    ASSERT_EQ(dispatched_at.size(), 5u);
    EXPECT_GE(dispatched_at[1] - dispatched_at[0], rtimestamp::from_ms(5).ns);
    EXPECT_GE(dispatched_at[4] - dispatched_at[3], rtimestamp::from_ms(5).ns);
}

}
