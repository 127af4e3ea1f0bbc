// Random values: lengths, alphabet, that two draws differ, that threads and
// a forked child never hand out the same bytes, and an even spread.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>
#include <vector>
#include <string>

#include "runtime/mutex.h"
#include "runtime/random.h"

namespace {

TEST(random_values, lengths_and_alphabet)
{
    EXPECT_TRUE(random_string(0).empty());
    EXPECT_TRUE(random_bytes(0).empty());
    EXPECT_TRUE(random_bytes(-4).empty());
    str id = random_string(200);
    ASSERT_EQ(id.length(), 200);
    std::set<char> seen;
    for (int i = 0; i < id.length(); i++) {
        char c = (char)id.at(i);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
        seen.insert(c);
    }
    EXPECT_GT(seen.size(), 20u);   // 200 draws over 36 symbols
    EXPECT_EQ(random_bytes(32).length(), 32);
    EXPECT_FALSE(random_bytes(16) == random_bytes(16));
    for (int i = 0; i < 1000; i++)
        EXPECT_GE(random_int(), 0);
}

// A pinned random_int gives the pinned value every time and leaves the bytes
// to the CSPRNG; unpinned, draws vary again.
TEST(random_values, a_pinned_int_repeats_until_released)
{
    random_int_pin(1234);
    EXPECT_EQ(random_int(), 1234);
    EXPECT_EQ(random_int(), 1234);
    EXPECT_FALSE(random_bytes(16) == random_bytes(16));
    random_int_pin(-1);
    std::set<int> seen;
    for (int i = 0; i < 8; i++)
        seen.insert(random_int());
    EXPECT_GT(seen.size(), 1u);
}

// After a fork, parent and child draw different bytes even though the parent
// had bytes left over from before the fork.
TEST(random_values, fork_gives_the_child_its_own_bytes)
{
    random_int();   // the parent now holds unused bytes
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        str child = random_bytes(32);
        _exit(write(fds[1], child.data(), 32) == 32 ? 0 : 1);
    }
    close(fds[1]);
    str mine = random_bytes(32);
    char buffer[32];
    ASSERT_EQ(read(fds[0], buffer, sizeof buffer), 32);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(mine == str(buffer, 32));
}

// Threads draw from their own buffers: no value is seen twice across them,
// and the bytes of a large sample spread over every value.
TEST(random_values, threads_draw_distinct_values_and_bytes_spread)
{
    mutexes_disabled = false;   // the threads allocate: the block allocator must lock
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < 2000; i++)
                drawn[t].push_back(random_int());
        });
    for (std::thread& t : threads)
        t.join();
    std::set<int> all;
    for (auto& d : drawn)
        all.insert(d.begin(), d.end());
    EXPECT_GT(all.size(), 7990u);   // 8000 draws of 31 bits: a repeat or two at most
    int counts[256] = {};
    for (int i = 0; i < 1000; i++) {
        str b = random_bytes(64);
        for (int k = 0; k < 64; k++)
            counts[b.at(k)]++;
    }
    for (int v = 0; v < 256; v++)
        EXPECT_GT(counts[v], 150) << v;   // 250 expected for each value
}

}  // namespace
