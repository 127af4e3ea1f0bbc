// Each block's ring lock is a word of the block's own header. Checked: a held
// ring lock holds back the ring changes of its own block and of no other (not
// even a block whose lock number, a hash of its address, is the same), and two
// handles of one block dropped at once on two threads, one of them also
// growing out of the block or moving first: the block goes back once and the
// rings made right after on both threads (often on the block just given back)
// stay whole. The window where the one left alone could give the block back
// before the leaver's release of the lock in its header is a few
// instructions wide, so this stress rarely meets it; the sanitizer build (each
// block its own malloc) would report such a release as a use after free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/str_block.h"

namespace str_block_lock_test {

bool wait_until(const std::atomic<bool>& flag)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return flag.load();
}

// Spins until the counter reaches value, yielding now and then on a busy machine.
void wait_for(const std::atomic<int>& counter, int value)
{
    for (int spins = 1; counter.load(std::memory_order_acquire) != value; spins++) {
        if (spins % 1024 == 0)
            std::this_thread::yield();
    }
}

TEST(str_block_ring_lock, a_held_ring_lock_holds_back_its_own_block_only)
{
    mutexes_disabled = false;
    str held('h', 200);
    // Other blocks, among them one whose lock number equals the held one's.
    std::vector<str> made;
    std::vector<str> others;
    int same_number = -1;
    for (int i = 0; i < 20000 && (same_number < 0 || others.size() < 64); i++) {
        made.emplace_back(str('o', 200));
        bool same = str_ring_lock_index(made.back().block) == str_ring_lock_index(held.block);
        if (same && same_number < 0) {
            same_number = (int)others.size();
            others.push_back(made.back());
        } else if (!same && others.size() < 63) {
            others.push_back(made.back());
        }
    }
    ASSERT_GE(same_number, 0);

    std::atomic<bool> others_done{false};
    std::atomic<bool> held_copied{false};
    str held_copy;
    str_ring_lock(held.block);
    std::thread changer([&] {
        str handles[8];
        for (int r = 0; r < 4000; r++) {
            const str& base = others[(size_t)(r % others.size())];
            handles[r % 8] = r % 2 ? base : base.substr(r % 50, 20);
        }
        for (str& h : handles)
            h.clear();
        others_done = true;
    });
    std::thread copier([&] {
        held_copy = held;
        held_copied = true;
    });
    bool finished = wait_until(others_done);
    bool copied_while_held = held_copied.load();
    str_ring_unlock(held.block);
    changer.join();
    copier.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(copied_while_held);
    EXPECT_TRUE(held_copied.load());
    EXPECT_EQ(held_copy.block, held.block);
    EXPECT_EQ(remove_from_list(held), 2);
    for (const str& o : others)
        EXPECT_EQ(remove_from_list(o), 2);
}

// Two threads, each with a handle of one block, drop theirs at the same moment,
// then at once make a text of the same class (often the block just given back)
// and share it among handles of their own. Every ring and every byte must be
// whole afterwards.
TEST(str_block_ring_lock, two_handles_of_one_block_dropped_at_once_on_two_threads)
{
    mutexes_disabled = false;
    enum way { drop, grow, move_then_drop };
    struct {
        const char* why;
        way other;
    } cases[] = {
        {"both dropped", drop},
        {"one dropped, the other grown out of its block", grow},
        {"one dropped, the other moved and dropped", move_then_drop},
    };
    const int rounds = 3000;
    for (auto& c : cases) {
        // Phase 2r+1: the other thread takes its handle; 2r+2: both drop.
        std::atomic<int> phase{0};
        std::atomic<int> ack{0};
        str shared_handle;
        std::atomic<int> bad{0};
        std::thread other([&] {
            for (int r = 0; r < rounds; r++) {
                wait_for(phase, 2 * r + 1);
                str mine(std::move(shared_handle));
                ack.store(2 * r + 1, std::memory_order_release);
                wait_for(phase, 2 * r + 2);
                if (c.other == drop) {
                    mine.clear();
                } else if (c.other == grow) {
                    mine.append(str('g', 300));
                    if (mine.length() != 400 || mine.at(0) != 'a' + r % 26 || mine.at(399) != 'g')
                        bad++;
                    mine.clear();
                } else {
                    str moved(std::move(mine));
                    moved.clear();
                }
                str next('n', 100);
                str copies[3] = {next, next, next.substr(1, 10)};
                if (remove_from_list(next) != 4 || copies[2] != str('n', 10))
                    bad++;
                ack.store(2 * r + 2, std::memory_order_release);
            }
        });
        for (int r = 0; r < rounds; r++) {
            str text((char)('a' + r % 26), 100);
            shared_handle = text;
            phase.store(2 * r + 1, std::memory_order_release);
            wait_for(ack, 2 * r + 1);
            phase.store(2 * r + 2, std::memory_order_release);
            text.clear();
            str next('m', 100);
            str copies[3] = {next, next.substr(2, 5), next};
            if (remove_from_list(next) != 4 || copies[1] != str('m', 5))
                bad++;
            wait_for(ack, 2 * r + 2);
        }
        other.join();
        EXPECT_EQ(bad.load(), 0) << c.why;
    }
}

}  // namespace str_block_lock_test
