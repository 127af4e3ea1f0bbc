// Eight threads copy, slice, append and format strings that share blocks with
// each other and hand slices of big buffers across threads; every thread's
// checksum must equal the one computed on a single thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "runtime/mutex.h"
#include "runtime/str.h"

namespace str_stress_test {

const int thread_count = 8;
const int rounds = 3000;

uint64_t mix(uint64_t h, const str& s)
{
    for (int i = 0; i < s.length(); i++)
        h = (h ^ (uint64_t)s.at(i)) * 1099511628211ull;
    return (h ^ (uint64_t)s.length()) * 1099511628211ull;
}

// Slices of big buffers travel from producers to consumers through this queue;
// the producer drops its buffer right after, so only the slice keeps it alive.
struct handoff {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    std::deque<str> items;
    void put(const str& s)
    {
        pthread_mutex_lock(&lock);
        items.push_back(s);
        pthread_mutex_unlock(&lock);
    }
    bool take(str& out)
    {
        pthread_mutex_lock(&lock);
        bool got = !items.empty();
        if (got) {
            out = items.front();
            items.pop_front();
        }
        pthread_mutex_unlock(&lock);
        return got;
    }
};

// The work of one thread; shared is read by all threads at once.
uint64_t work(int id, const std::vector<str>& shared, handoff* queue)
{
    uint64_t h = 14695981039346656037ull + (uint64_t)id;
    str acc;
    for (int r = 0; r < rounds; r++) {
        const str& base = shared[(size_t)((r + id) % (int)shared.size())];
        str copy = base;
        str part = copy.substr(r % 7, 5 + r % 40);
        str word = base.field(r % 4, ' ');
        str line = str::format("%d:%s|%x|%s", r, part, (unsigned)r * 2654435761u, word);
        h = mix(h, line);
        acc.append(part);
        if (acc.length() > 3000)
            acc = acc.right(100);
        str upper = part.to_upper();
        h = mix(h, upper);
        if (queue) {
            str* big = new str('a' + (char)(r % 26), 9000);
            big->set_char(r % 9000, '#');
            queue->put(big->substr(r % 8900, 64));
            delete big;
            str got;
            while (queue->take(got))
                h = mix(h, got.trim('#').left(3));
        }
    }
    return mix(h, acc);
}

TEST(str_stress, eight_threads_match_the_single_thread_checksums)
{
    mutexes_disabled = false;
    std::vector<str> shared;
    for (int i = 0; i < 16; i++) {
        str s = str::format("alpha%d beta gamma%d delta ", i, i * 7);
        for (int j = 0; j < i * 10; j++)
            s.append(str((char)('a' + j % 26), 1 + j % 5));
        shared.push_back(s);
    }
    uint64_t expected[thread_count];
    for (int t = 0; t < thread_count; t++)
        expected[t] = work(t, shared, nullptr);

    uint64_t got[thread_count] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; t++)
        threads.emplace_back([&, t] { got[t] = work(t, shared, nullptr); });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < thread_count; t++)
        EXPECT_EQ(got[t], expected[t]) << t;
}

TEST(str_stress, slices_handed_across_threads_stay_intact)
{
    mutexes_disabled = false;
    std::vector<str> shared{str("one two three four five six"), str("a b c d e f g h")};
    handoff plain, marked;   // uniform slices; slices that may hold a '#'
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < thread_count; t++) {
        threads.emplace_back([&, t] {
            str got;
            for (int r = 0; r < rounds; r++) {
                str* big = new str((char)('a' + r % 26), 9000);
                plain.put(big->substr(r % 8900, 64));
                delete big;
                if (plain.take(got)) {
                    char c = (char)got.at(0);
                    for (int i = 0; i < got.length(); i++)
                        if (got.at(i) != c)
                            bad++;
                    if (got.length() != 64)
                        bad++;
                }
            }
            (void)work(t, shared, &marked);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
