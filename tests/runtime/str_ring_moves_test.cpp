// Moves hand a handle's place in its ring to the new handle; strings alone on
// their block and empty strings change hands without the allocator lock, and a
// thread keeps the blocks of the strings it drops for its next ones. Checked:
// the rings, owners and bytes after moves of every kind, the block a thread
// gets back and where it goes when the thread ends, and rings shared by three
// threads that copy, move, empty and detach their handles at once.
#include <gtest/gtest.h>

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

// Three threads hold handles on the same few blocks and at once copy, move,
// empty, slice, detach and drop them, many rounds. Afterwards every ring holds
// exactly the handles on its block, every owner is one of them, and every
// handle still sees bytes of the pattern it was cut from.
namespace ring_threads {

const int thread_count = 3;
const int rounds = 20000;
const int bases = 4;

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

void work(int id, const std::vector<str>& shared, std::vector<str>& mine)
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
            mine.push_back(shared[next(bases)]);
            break;
        default:
            mine[i] = mine[j];
            break;
        }
        if (mine.size() > 64)
            mine.resize(32);
    }
}

TEST(str_ring_threads, rings_stay_whole_under_copies_moves_and_drops_on_three_threads)
{
    mutexes_disabled = false;
    std::vector<str> shared;
    for (int b = 0; b < bases; b++) {
        str s;
        for (int i = 0; i < 300; i++)
            s.append(pattern(b, i));
        shared.push_back(s);
    }
    std::vector<str> held[thread_count];
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; t++)
        threads.emplace_back([&, t] { work(t, shared, held[t]); });
    for (auto& th : threads)
        th.join();

    std::vector<const str*> all;
    for (const str& s : shared)
        all.push_back(&s);
    for (auto& v : held)
        for (const str& s : v)
            all.push_back(&s);
    int bad_bytes = 0, bad_rings = 0, bad_owners = 0;
    for (const str* h : all) {
        if (!follows_pattern(*h))
            bad_bytes++;
        if (!h->block)
            continue;
        int on_block = 0;
        for (const str* o : all)
            on_block += o->block == h->block;
        if (remove_from_list(*h) != on_block)
            bad_rings++;
        if (!owner_in_ring(*h))
            bad_owners++;
    }
    EXPECT_EQ(bad_bytes, 0);
    EXPECT_EQ(bad_rings, 0);
    EXPECT_EQ(bad_owners, 0);
}

}  // namespace ring_threads

}  // namespace str_ring_moves_test
