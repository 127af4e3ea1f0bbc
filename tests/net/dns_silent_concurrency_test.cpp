// A name server that never answers, with the resolver's timers served by a
// worker thread as in the running system and a blocking caller on another
// thread: the query is sent once and resent six times, its callback runs on
// the worker with a negative result, and the blocking form returns empty.
#include <atomic>

#include "net/ip_families.h"
#include "tests/net/dns_test_util.h"

namespace {

std::atomic<int> callback_runs{0};
std::thread::id callback_thread;

void note_give_up()
{
    callback_thread = std::this_thread::get_id();
    callback_runs++;
}

class dns_silent_server_concurrency : public dns_fixture {};

TEST_F(dns_silent_server_concurrency, resends_then_gives_up_with_a_negative_entry)
{
    mutexes_disabled = false;
    UDP silent;
    ASSERT_TRUE(silent.open(0, bytes_of({127, 0, 0, 1}), true));
    dns_server_port = silent.get_port();
    use_resolv_conf("nameserver 127.0.0.1\n");
    system_ipv6 = false;

    mutex big_lock;
    std::thread::id worker_id;
    {
        sip_queue_worker worker(big_lock);
        worker_id = worker.thread.get_id();
        dns_receiver receiver(big_lock);
        big_lock.lock();
        dns_services.request(str("silent.test"), dns_a, callback(&note_give_up));
        big_lock.unlock();
        // Joins the pending query and polls the cache until it gives up.
        EXPECT_EQ(text_of(resolve_host_blocking(str("silent.test"))), "");
    }
    EXPECT_EQ(callback_runs.load(), 1);
    EXPECT_EQ(callback_thread, worker_id);

    int sent = 0;
    str first, datagram;
    ip_adr from;
    while (udp_readable(silent, 0)) {
        silent.receive(datagram, from);
        if (sent++ == 0)
            first = datagram;
        EXPECT_EQ(datagram, first);
    }
    EXPECT_EQ(sent, 7);
    str answer;
    EXPECT_TRUE(dns_services.lookup(str("silent.test"), dns_a, answer));
    EXPECT_TRUE(answer.empty());
}

} // namespace
