// The TFTP worker threads from inside the process: this thread plays main,
// opening transfers and handing them on while it asks the running table,
// and 24 client threads each read their own generated text (a few of them
// interrupted by a stranger's packets) or send an upload. Every text comes
// back whole, every stranger gets ERROR 5, every upload block is
// acknowledged, and each read leaves the running table as it ends. Run under
// ThreadSanitizer by scripts/test.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "provisioning/tftp_workers.h"
#include "runtime/mutex.h"
#include "tests/common/loopback_udp.h"
#include "tests/common/wait_until.h"

namespace tftp_workers_concurrency_test {

std::string header(int opcode, int block)
{
    return std::string{0, (char)opcode, (char)((block >> 8) & 0xff), (char)(block & 0xff)};
}

// Every block of a read acknowledged to the end; what came, or a failure text.
std::string read_all(loopback_udp& c, loopback_udp* stranger)
{
    std::string data;
    int expected = 1;
    for (;;) {
        int from = 0;
        std::string packet = c.receive(from);
        if (packet.size() < 4 || packet[1] != 3)
            return "failed after " + std::to_string(data.size()) + " bytes";
        int block = ((unsigned char)packet[2] << 8) | (unsigned char)packet[3];
        if (block == expected) {
            data += packet.substr(4);
            expected++;
        }
        if (stranger && block == 2) {
            stranger->send_to(from, header(4, 2));
            int stranger_from = 0;
            std::string answer = stranger->receive(stranger_from);
            if (answer.substr(0, 4) != header(5, 5) || stranger_from != from)
                return "no ERROR 5 for the stranger";
        }
        c.send_to(from, header(4, block));
        if (packet.size() - 4 < 512)
            return data;
    }
}

// Blocks of 512 bytes and a short last one; the last block acknowledged, or -1.
int upload(loopback_udp& c, int first_port, int blocks)
{
    int acked = -1;
    int to = first_port;
    for (int n = 1; n <= blocks + 1; n++) {
        c.send_to(to, header(3, n) + std::string(n <= blocks ? 512 : 100, 'u'));
        std::string answer = c.receive(to);
        if (answer != header(4, n))
            return acked;
        acked = n;
    }
    return acked;
}

std::string text_for(int i)
{
    std::string text;
    for (int line = 0; text.size() < (size_t)(3000 + 700 * i); line++)
        text += "client " + std::to_string(i) + " line " + std::to_string(line) + "\n";
    return text;
}

TEST(tftp_workers_concurrency, many_transfers_at_once_come_back_whole)
{
    // The locks the runtime leaves off in a single-threaded test (the rings
    // of shared strings among them) are on in the daemon; the workers
    // outlive this case, so they stay on.
    mutexes_disabled = false;
    const int readers = 20, uploaders = 4, all = readers + uploaders;
    str loopback((u8)127, (u8)0, (u8)0, (u8)1);
    std::vector<loopback_udp> clients(all);
    std::vector<loopback_udp> strangers(readers);
    std::vector<std::string> results(all);
    auto name_of = [](int i) { return str(("file" + std::to_string(i)).c_str()); };
    std::vector<std::unique_ptr<tftp_transfer>> transfers;
    for (int i = 0; i < all; i++) {
        transfers.push_back(tftp_open_transfer(loopback, ip_adr(loopback, clients[i].port), name_of(i)));
        ASSERT_TRUE(transfers.back()) << i;
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < all; i++) {
        std::unique_ptr<tftp_transfer>& t = transfers[i];
        int port = t->port;
        if (i < readers) {
            std::string text = text_for(i);
            t->content = str(text.data(), (int)text.size());
            loopback_udp* stranger = i % 4 == 0 ? &strangers[i] : nullptr;
            threads.emplace_back([&, i, stranger] { results[i] = read_all(clients[i], stranger); });
        } else {
            t->reading = false;
            threads.emplace_back([&, i, port] {
                int from = 0;
                std::string ack0 = clients[i].receive(from);
                results[i] = ack0 != header(4, 0) || from != port
                                 ? "no ACK 0"
                                 : "acked " + std::to_string(upload(clients[i], port, 6 + i));
            });
        }
        tftp_hand_to_worker(std::move(t));
        // Looked up while the workers end the reads handed on before (each
        // leaves the table as it ends); an upload stays for its idle time.
        if (i >= readers) {
            EXPECT_TRUE(tftp_request_running(ip_adr(loopback, clients[i].port), name_of(i))) << i;
        }
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < readers; i++)
        EXPECT_EQ(results[i], text_for(i)) << "client " << i;
    for (int i = readers; i < all; i++)
        EXPECT_EQ(results[i], "acked " + std::to_string(7 + i)) << "client " << i;
    // The reads end with their last ACK.
    EXPECT_TRUE(wait_until(
        [&] {
            for (int i = 0; i < readers; i++)
                if (tftp_request_running(ip_adr(loopback, clients[i].port), name_of(i)))
                    return false;
            return true;
        },
        10));
}

}  // namespace tftp_workers_concurrency_test
