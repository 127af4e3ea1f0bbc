// A handle cut on one thread and read in place on another while the first
// thread drops the string it was cut from: the reader must never find its block
// moved or freed under it. The log path does exactly this: log_message copies
// the attachment into the writer queue on the caller's thread, the writer
// formats the queued copy in place, and the caller drops the packet.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/log.h"
#include "runtime/mutex.h"
#include "runtime/str.h"
#include "test_dir.h"

namespace {

const int rounds = 2000;

// The packet of round r: 1800 bytes (a block far bigger than the slice), with
// the round's letter in the bytes the slice covers.
str packet_of(int r)
{
    str p('.', 1800);
    for (int i = 100; i < 148; i++)
        p.set_char(i, (char)('a' + r % 26));
    return p;
}

// One round at a time: the cutting thread publishes a slice, the reading thread
// copies it in place (str::append reads the block) while the cutting thread
// drops the packet and takes a block of the same size that would reuse a freed
// one, then waits until the reader is done before it drops the slice.
TEST(str_read_in_place_concurrent, slice_read_while_its_packet_is_dropped)
{
    mutexes_disabled = false;
    std::atomic<const str*> published{nullptr};
    std::atomic<int> done_round{-1};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        for (int r = 0; r < rounds; r++) {
            const str* s;
            while (!(s = published.load(std::memory_order_acquire)))
                std::this_thread::yield();
            published.store(nullptr, std::memory_order_relaxed);
            str copy;
            copy.append(*s);
            if (copy != str((char)('a' + r % 26), 48))
                bad++;
            done_round.store(r, std::memory_order_release);
        }
    });
    for (int r = 0; r < rounds; r++) {
        str* packet = new str(packet_of(r));
        str slice = packet->substr(100, 48);
        published.store(&slice, std::memory_order_release);
        delete packet;
        str reuse('Z', 1800);
        while (done_round.load(std::memory_order_acquire) != r)
            std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

class log_attachment_concurrent : public temp_dir_test {
protected:
    void TearDown() override
    {
        log_writer_drain();
        set_log_file("");
        temp_dir_test::TearDown();
    }
};

// The caller logs a slice of its packet as the attachment and drops the packet
// at once; the writer thread formats the queued entries meanwhile. Every line
// in the file must carry its own round's attachment.
TEST_F(log_attachment_concurrent, attachment_cut_from_a_packet_the_caller_drops)
{
    mutexes_disabled = false;
    set_log_file("a.log");
    set_log_limit(4);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) {
            log_writer_wait(1);
            log_writer_drain();
        }
    });
    for (int r = 0; r < rounds; r++) {
        str* packet = new str(packet_of(r));
        log_message(0, 0, str::format("round %d", r), packet->substr(100, 48));
        delete packet;
        str reuse('Z', 1800);
    }
    stop = true;
    writer.join();
    log_writer_drain();
    set_log_limit(100);
    std::string content = slurp("a.log");
    int lines = 0;
    size_t at = 0;
    for (int r = 0; r < rounds; r++) {
        std::string expected = ": round " + std::to_string(r) + "\n" + std::string(48, (char)('a' + r % 26)) + "\n";
        size_t found = content.find(expected, at);
        if (found == std::string::npos)
            continue;
        lines++;
        at = found + expected.size();
    }
    EXPECT_EQ(lines, rounds);
}

}  // namespace
