// The source ports of DNS queries, seen by a fake name server on the loopback:
// a query leaves from a socket bound to a random port that no earlier query
// used where the pool allows, and an answer counts only on the socket its
// query left from, so a forger has to guess the port as well as the id.
#include <poll.h>

#include <set>

#include "tests/net/dns_test_util.h"

namespace {

int finished_count = 0;

void note_finished()
{
    finished_count++;
}

const str loopback = bytes_of({127, 0, 0, 1});

class dns_source_port_test : public dns_fixture {
protected:
    UDP server;

    void SetUp() override
    {
        dns_fixture::SetUp();
        finished_count = 0;
        ASSERT_TRUE(server.open(0, loopback, true));
        dns_server_port = server.get_port();
        use_resolv_conf("nameserver 127.0.0.1\n");
    }

    // The next query the server got and where it came from; empty when none
    // came within two seconds.
    str next_query(ip_adr& out_client)
    {
        str data;
        if (udp_readable(server, 2000))
            server.receive(data, out_client);
        return data;
    }
    // Requests "q<n>.test" and returns the query the server got for it.
    str request(int n, ip_adr& out_client)
    {
        std::string name = "q" + std::to_string(n) + ".test";
        dns_services.request(str(name.c_str()), dns_a, callback(&note_finished));
        return next_query(out_client);
    }
    void answer_to(const ip_adr& client, const str& query, int address_byte)
    {
        std::string name = "q" + std::to_string(address_byte) + ".test";
        server.set(client);
        server.send(dns_answer(query, 0, {{name, 1, 300, bytes_of({192, 0, 2, address_byte})}}));
    }
    std::string cached(int address_byte)
    {
        str answer;
        std::string name = "q" + std::to_string(address_byte) + ".test";
        if (!dns_services.lookup(str(name.c_str()), dns_a, answer))
            return "<miss>";
        return text_of(answer);
    }
};

TEST_F(dns_source_port_test, queries_one_after_another_leave_from_new_ports)
{
    constexpr int queries = 8;
    std::set<int> ports;
    for (int i = 1; i <= queries; i++) {
        ip_adr client;
        str q = request(i, client);
        ASSERT_FALSE(q.empty());
        ports.insert(client.port);
        answer_to(client, q, i);
        ASSERT_TRUE(dns_pump(2000));
        ASSERT_EQ(finished_count, i);
    }
    // A port freed by one query may come back by chance for a later one; a
    // fixed port gives a single value here.
    EXPECT_GE((int)ports.size(), queries - 1);
}

TEST_F(dns_source_port_test, pending_queries_leave_from_different_sockets)
{
    std::set<int> ports;
    std::vector<std::pair<str, ip_adr>> seen;
    for (int i = 1; i <= dns_sockets_per_family; i++) {
        ip_adr client;
        str q = request(i, client);
        ASSERT_FALSE(q.empty());
        ports.insert(client.port);
        seen.push_back({q, client});
    }
    EXPECT_EQ((int)ports.size(), dns_sockets_per_family);
    for (int i = 0; i < dns_sockets_per_family; i++)
        answer_to(seen[i].second, seen[i].first, i + 1);
    for (int i = 0; i < 20 && finished_count < dns_sockets_per_family; i++)
        dns_pump(100);
    EXPECT_EQ(finished_count, dns_sockets_per_family);
}

TEST_F(dns_source_port_test, answer_on_another_socket_of_the_pool_is_ignored)
{
    ip_adr client1, client2;
    str q1 = request(1, client1);
    str q2 = request(2, client2);
    ASSERT_FALSE(q1.empty());
    ASSERT_FALSE(q2.empty());
    ASSERT_NE(client1.port, client2.port);

    // Right server, id and question, but sent to the second query's port.
    answer_to(client2, q1, 1);
    EXPECT_TRUE(dns_pump(2000));
    EXPECT_EQ(finished_count, 0);
    EXPECT_EQ(cached(1), "<miss>");

    answer_to(client1, q1, 1);
    EXPECT_TRUE(dns_pump(2000));
    EXPECT_EQ(finished_count, 1);
    EXPECT_EQ(cached(1), "192.0.2.1");
}

// The SIP loop waits only on sockets a query waits on: the others expect no
// answer. A query that takes a socket nobody waited on posts the loop's wake
// descriptor, so the socket joins the wait from the loop's next pass.
TEST_F(dns_source_port_test, only_sockets_a_query_waits_on_are_watched)
{
    auto readable = [](int fd) {
        pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    };
    int fds[dns_socket_count];
    ASSERT_GE(dns_wake_fd(), 0);
    dns_wake_clear();
    dns_sockets_refresh(fds);
    for (int i = 0; i < dns_socket_count; i++)
        EXPECT_EQ(fds[i], -1) << "socket " << i;
    EXPECT_FALSE(readable(dns_wake_fd()));

    dns_mutex.lock();
    int first = dns_socket_take(false);
    dns_mutex.unlock();
    ASSERT_GE(first, 0);
    EXPECT_TRUE(readable(dns_wake_fd()));
    dns_wake_clear();
    EXPECT_FALSE(readable(dns_wake_fd()));
    dns_mutex.lock();
    int second = dns_socket_take(false);
    dns_socket_release(second);          // its query ended before an answer
    dns_mutex.unlock();
    EXPECT_NE(second, first);
    dns_wake_clear();
    dns_sockets_refresh(fds);
    for (int i = 0; i < dns_socket_count; i++)
        EXPECT_EQ(fds[i], i == first ? dns_sockets[i].udp.fd() : -1) << "socket " << i;

    dns_mutex.lock();
    dns_socket_release(first);
    dns_mutex.unlock();
    dns_sockets_refresh(fds);
    for (int i = 0; i < dns_socket_count; i++)
        EXPECT_EQ(fds[i], -1) << "socket " << i << " after its query ended";
}

} // namespace
