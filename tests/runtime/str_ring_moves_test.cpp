// Moves hand a handle's place in its ring to the new handle; strings alone on
// their block and empty strings change hands without the allocator lock, and a
// thread keeps the blocks of the strings it drops for its next ones. Checked:
// the rings, owners and bytes after moves of every kind, the block a thread
// gets back and where it goes when the thread ends, rings shared by several
// threads that copy, move, empty and detach their handles at once, and ring
// changes that go on while the allocator lock or another block's ring lock is
// held (each ring has a lock of its own, chosen by its block's address).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/str_block.h"

namespace str_ring_moves_test {

// The owner of the handle's block is one of the handles of its ring.
bool owner_in_ring(const str& h)
{
    if (!h.block)
        return true;
    const str* p = &h;
    do {
        if (h.block->owner == p)
            return true;
        p = p->next;
    } while (p != &h);
    return false;
}

bool empty_ring_of_itself(const str& h)
{
    return !h.block && h.next == &h && h.prev == &h && h.empty();
}

TEST(str_moves, the_new_handle_takes_the_ring_place_and_the_source_is_left_empty)
{
    enum source_kind { alone, shared, no_block, empty_slice };
    enum target_kind { fresh, own_block, other_ring, same_ring };
    struct {
        const char* why;
        source_kind source;
        target_kind target;   // fresh: move construction; the rest: move assignment
    } cases[] = {
        {"alone, constructed", alone, fresh},
        {"shared, constructed", shared, fresh},
        {"no block, constructed", no_block, fresh},
        {"empty slice of a shared block, constructed", empty_slice, fresh},
        {"alone onto a handle alone on its own block", alone, own_block},
        {"shared onto a handle alone on its own block", shared, own_block},
        {"alone onto a handle of another ring", alone, other_ring},
        {"shared onto a handle of another ring", shared, other_ring},
        {"no block onto a handle of another ring", no_block, other_ring},
        {"shared onto a handle of its own ring", shared, same_ring},
    };
    for (auto& c : cases) {
        str whole("0123456789abcdefghijklmnopqrstuvwxyz");
        std::vector<std::unique_ptr<str>> keep;   // the other handles of the source's ring
        str* source = nullptr;
        if (c.source == alone) {
            source = new str("a text alone on its own block");
        } else if (c.source == no_block) {
            source = new str();
        } else {
            keep.emplace_back(new str(whole));
            source = new str(whole.substr(3, 10));
            if (c.source == empty_slice)
                source->end = source->start;   // empty, yet still on the block's ring
        }
        str expected(source->block_bytes() ? source->block_bytes() + source->start : "", source->length());
        str_block* block = source->block;
        int ring = block ? remove_from_list(*source) : 1;

        str other_whole("another block with its own ring");
        str other_keep(other_whole);
        std::unique_ptr<str> target;
        if (c.target == fresh) {
            target.reset(new str(std::move(*source)));
        } else {
            if (c.target == own_block)
                target.reset(new str("the target's own text"));
            else if (c.target == other_ring)
                target.reset(new str(other_whole.substr(2, 5)));
            else
                target.reset(new str(keep[0]->substr(0, 1)));
            *target = std::move(*source);
        }
        int ring_after = block ? remove_from_list(*target) : 1;
        if (c.target == same_ring)
            ring_after -= 1;   // the target was already one of the ring's handles

        EXPECT_TRUE(*target == expected) << c.why;
        EXPECT_EQ(target->block, block) << c.why;
        EXPECT_EQ(ring_after, ring) << c.why;
        EXPECT_TRUE(owner_in_ring(*target)) << c.why;
        if (c.target != same_ring) {
            EXPECT_TRUE(empty_ring_of_itself(*source)) << c.why;
        }
        EXPECT_TRUE(other_whole == "another block with its own ring") << c.why;
        EXPECT_EQ(remove_from_list(other_keep), 2) << c.why;
        EXPECT_TRUE(owner_in_ring(other_keep)) << c.why;
        delete source;
        for (auto& k : keep)
            EXPECT_TRUE(owner_in_ring(*k)) << c.why;
        keep.clear();
        EXPECT_TRUE(owner_in_ring(*target)) << c.why;
        // Writing through the moved handle leaves the rest of the ring as it was.
        target->append('!');
        EXPECT_TRUE(whole == "0123456789abcdefghijklmnopqrstuvwxyz") << c.why;
    }
}

// A string dropped on a thread leaves its block in that thread's cache: the
// thread's next string of the class gets the same block, and when the thread
// ends its cached blocks go back onto their class's free list.
TEST(str_thread_blocks, a_dropped_block_is_reused_by_its_thread_and_freed_when_it_ends)
{
    if (str_blocks_forwarded)
        GTEST_SKIP() << "every block is its own malloc in this build";
    mutexes_disabled = false;
    struct {
        const char* why;
        int first, second;   // sizes of the dropped string and of the next one
    } cases[] = {
        {"class 0", 20, 32},
        {"class 2", 300, 400},
        {"class 5, grown by appends", 2000, 3500},
    };
    for (auto& c : cases) {
        str_block* dropped = nullptr;
        str_block* reused = nullptr;
        std::thread t([&] {
            str a('q', c.first);
            dropped = a.block;
            a.clear();
            str b;
            for (int i = 0; i < c.second; i++)
                b.append('r');
            reused = b.block;
            EXPECT_TRUE(b == str('r', c.second)) << c.why;
        });
        t.join();
        EXPECT_EQ(reused, dropped) << c.why;
        int k = str_size_class_index((uint32_t)c.second);
        bool on_free_list = false;
        str_lock();
        for (str_block* b = str::block_size[k].free_list; b; b = b->free_next)
            on_free_list = on_free_list || b == dropped;
        str_unlock();
        EXPECT_TRUE(on_free_list) << c.why;
        EXPECT_EQ(dropped->owner, nullptr) << c.why;
    }
}

// Threads hold handles on the same blocks and at once copy, move, empty,
// slice, detach and drop them, many rounds. Afterwards every ring holds
// exactly the handles on its block, every owner is one of them, and every
// handle still sees bytes of the pattern it was cut from. With few blocks the
// threads fight over the same rings; with many, over many ring locks, some of
// them shared by several blocks.
namespace ring_threads {

const int rounds = 20000;

// Byte i of base b; consecutive bytes always step by one letter.
char pattern(int b, int i)
{
    return (char)('a' + (b * 7 + i) % 26);
}

bool follows_pattern(const str& s)
{
    for (int i = 1; i < s.length(); i++)
        if ((s.at(i) - 'a' + 26 - (s.at(i - 1) - 'a')) % 26 != 1)
            return false;
    return true;
}

void work(int id, int bases, const std::vector<str>& shared, std::vector<str>& mine)
{
    unsigned seed = 2166136261u + (unsigned)id;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const str& s : shared)
        mine.push_back(s);
    for (int r = 0; r < rounds; r++) {
        size_t i = next((unsigned)mine.size());
        size_t j = next((unsigned)mine.size());
        switch (next(8)) {
        case 0:
            mine.push_back(mine[i]);
            break;
        case 1:
            mine[i] = std::move(mine[j]);
            break;
        case 2:
            mine[i] = r % 2 ? str::null : str();
            break;
        case 3:
            mine[i] = mine[j].substr(1 + (int)next(5), 1 + (int)next(20));
            break;
        case 4:
            (void)mine[i].c_str();   // detaches a shared handle
            break;
        case 5:
            if (mine.size() > 2)
                mine.erase(mine.begin() + (long)i);
            break;
        case 6:
            mine.push_back(shared[next((unsigned)bases)]);
            break;
        default:
            mine[i] = mine[j];
            break;
        }
        if (mine.size() > 64)
            mine.resize(32);
    }
}

TEST(str_ring_concurrency, rings_stay_whole_under_copies_moves_and_drops_on_many_threads)
{
    mutexes_disabled = false;
    struct {
        const char* why;
        int threads, bases;
    } cases[] = {
        {"three threads on four blocks", 3, 4},
        {"eight threads on one block", 8, 1},
        {"six threads on 300 blocks, more than there are ring locks", 6, 300},
    };
    for (auto& c : cases) {
        std::vector<str> shared;
        for (int b = 0; b < c.bases; b++) {
            str s;
            for (int i = 0; i < 300; i++)
                s.append(pattern(b, i));
            shared.push_back(s);
        }
        std::vector<std::vector<str>> held((size_t)c.threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; t++)
            threads.emplace_back([&, t] { work(t, c.bases, shared, held[(size_t)t]); });
        for (auto& th : threads)
            th.join();

        std::vector<const str*> all;
        for (const str& s : shared)
            all.push_back(&s);
        for (auto& v : held)
            for (const str& s : v)
                all.push_back(&s);
        std::map<const str_block*, int> on_block;
        for (const str* h : all)
            if (h->block)
                on_block[h->block]++;
        int bad_bytes = 0, bad_rings = 0, bad_owners = 0;
        for (const str* h : all) {
            if (!follows_pattern(*h))
                bad_bytes++;
            if (!h->block)
                continue;
            if (remove_from_list(*h) != on_block[h->block])
                bad_rings++;
            if (!owner_in_ring(*h))
                bad_owners++;
        }
        EXPECT_EQ(bad_bytes, 0) << c.why;
        EXPECT_EQ(bad_rings, 0) << c.why;
        EXPECT_EQ(bad_owners, 0) << c.why;
    }
}

// A block of a text whose ring lock differs from the one given.
str text_on_another_ring_lock(int lock_index, std::vector<str>& made)
{
    for (;;) {
        made.emplace_back(str('x', 200));
        if (str_ring_lock_index(made.back().block) != lock_index)
            return made.back();
    }
}

// Another thread copies, slices, moves and drops handles of a shared block
// while this one holds a lock that the ring changes must not need: the
// allocator lock, or the ring lock of another block. It finishes (a shared
// lock would leave it waiting for good), and its ring is whole afterwards.
TEST(str_ring_concurrency, a_ring_changes_while_the_allocator_lock_or_another_rings_lock_is_held)
{
    mutexes_disabled = false;
    enum held_lock { allocator, other_ring, both };
    struct {
        const char* why;
        held_lock held;
    } cases[] = {
        {"the allocator lock held", allocator},
        {"another block's ring lock held", other_ring},
        {"both held, the allocator's first", both},
    };
    for (auto& c : cases) {
        str held_text('h', 200);
        str held_copy(held_text);   // the held ring is a shared one
        std::vector<str> made;
        str base = text_on_another_ring_lock(str_ring_lock_index(held_text.block), made);
        const int slots = 16;
        str handles[slots];         // no allocation on the other thread while the locks are held
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
        std::thread other([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int r = 0; r < 5000; r++) {
                int i = r % slots;
                switch (r % 4) {
                case 0:
                    handles[i] = base;
                    break;
                case 1:
                    handles[i] = base.substr(r % 50, 20);
                    break;
                case 2:
                    handles[i] = std::move(handles[(i + 1) % slots]);
                    break;
                default:
                    handles[i].clear();
                    break;
                }
            }
            done = true;
        });
        if (c.held != other_ring)
            str_lock();
        if (c.held != allocator)
            str_ring_lock(held_text.block);
        go = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        bool finished = done.load();
        if (c.held != allocator)
            str_ring_unlock(held_text.block);
        if (c.held != other_ring)
            str_unlock();
        other.join();
        EXPECT_TRUE(finished) << c.why;
        int on_base = 1;   // base itself, and the text it was copied from
        for (const str& m : made)
            on_base += m.block == base.block;
        for (const str& h : handles) {
            if (h.block) {
                EXPECT_EQ(h.block, base.block) << c.why;
            }
            on_base += h.block == base.block;
        }
        EXPECT_EQ(remove_from_list(base), on_base) << c.why;
        EXPECT_TRUE(owner_in_ring(base)) << c.why;
        EXPECT_EQ(remove_from_list(held_copy), 2) << c.why;
    }
}

}  // namespace ring_threads

}  // namespace str_ring_moves_test
