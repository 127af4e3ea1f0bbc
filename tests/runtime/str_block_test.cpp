// Size classes, large blocks, reuse, rings, dumps and the global new.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/str.h"
#include "runtime/str_block.h"

namespace {

// Runs a test inside a fresh temporary working directory.
struct temp_cwd {
    // The directory to go back to, and the temporary one to delete.
    std::string old_dir, dir;
    temp_cwd()
    {
        char buf[4096];
        old_dir = getcwd(buf, sizeof buf);
        // mkdtemp writes the chosen name over the X characters, so the template must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/pbx-test-XXXXXX";
        dir = mkdtemp(tmpl);
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~temp_cwd()
    {
        // Leave the directory before deleting it, or later tests would run in a working directory
        // that no longer exists.
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        std::string cmd = "rm -rf " + dir;
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
};

// Returns the whole file as bytes. A file that cannot be opened gives the marker "<missing>",
// which keeps it apart from an empty file.
std::string file_text(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return "<missing>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

TEST(str_block_classes, sizes_and_index)
{
    // Each size is twice the one before plus 96, for example 2 * 160 + 96 = 416. The batch halves
    // per class until it reaches 1 at class 6.
    const uint32_t sizes[20] = {32, 160, 416, 928, 1952, 4000, 8096, 16288, 32672, 65440,
                                130976, 262048, 524192, 1048480, 2097056, 4194208, 8388512,
                                16777120, 33554336, 67108768};
    const uint32_t batches[20] = {64, 32, 16, 8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < 20; k++) {
        EXPECT_EQ(str_size_class_size(k), sizes[k]) << k;
        EXPECT_EQ(str::block_size[k].batch, batches[k]) << k;
    }
    // Requests on both sides of a class limit: 32 still fits class 0, while 33 needs class 1. One
    // byte above the last class gives 20, an index past the table, which means no class fits.
    struct {
        uint32_t request;
        int index;
    } cases[] = {{0, 0}, {32, 0}, {33, 1}, {160, 1}, {161, 2}, {8096, 6}, {67108768, 19}, {67108769, 20}};
    for (auto& c : cases)
        EXPECT_EQ(str_size_class_index(c.request), c.index) << c.request;
}

TEST(str_block_classes, large_block_is_rounded_and_returned)
{
    // The lock is held to the end so that no other thread can change the counters between the two
    // readings.
    str_lock();
    uint32_t freed_before = freed_memory;
    uint32_t large_before = large_block_count;
    // One byte more than the largest class holds, so the block is counted as large and its
    // capacity is rounded up to 67108864. Releasing it adds that capacity plus 32 bytes to
    // freed_memory.
    str_block* b = get_cstring_static(67108769, nullptr);
    EXPECT_EQ(b->capacity, 67108864u);
    EXPECT_EQ(large_block_count, large_before + 1);
    release_cstring(b);
    EXPECT_EQ(freed_memory - freed_before, 67108864u + 32u);
    EXPECT_EQ(large_block_count, large_before);
    // The largest size that still has a class: the capacity is the class size and the large count
    // stays as it was.
    b = get_cstring_static(67108768, nullptr);
    EXPECT_EQ(b->capacity, 67108768u);
    EXPECT_EQ(large_block_count, large_before);
    release_cstring(b);
    str_unlock();
}

TEST(str_block_classes, freed_block_is_reused_first)
{
    if (str_blocks_forwarded)
        GTEST_SKIP() << "every block is its own malloc in this build";
    str_lock();
    // Requests of 100 and 150 bytes both fall in class 1 (33 to 160), so the second takes the
    // block the first gave back. Another thread could take it in between if the lock were not
    // held.
    str_block* a = get_cstring_static(100, nullptr);
    release_cstring(a);
    str_block* b = get_cstring_static(150, nullptr);
    EXPECT_EQ(a, b);
    release_cstring(b);
    str_unlock();
}

TEST(str_block_classes, batches_grow_counts_and_statistics)
{
    if (str_blocks_forwarded)
        GTEST_SKIP() << "every block is its own malloc in this build";
    // Class 3 holds 928 bytes and grows 8 blocks at a time. A request of 900 is above class 2's
    // 416, so it lands here.
    str_size_class& c = str::block_size[3];
    std::vector<str_block*> taken;
    taken.reserve(100000);   // no allocation of its own while the class is drained
    str_lock();
    uint32_t count_before = c.count;
    unsigned size_before = str::allocated_size;
    // Drain the free list, then one more block forces exactly one new batch.
    while (c.free_list)
        taken.push_back(get_cstring_static(900, nullptr));
    taken.push_back(get_cstring_static(900, nullptr));
    EXPECT_EQ(c.count, count_before + 8);
    // The statistic grows by the class sizes alone: 8 * 928 = 7424 bytes.
    EXPECT_EQ(str::allocated_size - size_before, 8u * 928u);
    for (str_block* b : taken)
        release_cstring(b);
    str_unlock();
}

// Another thread may be reading any handle of a ring in place, so a handle
// leaving the ring must not move the others: their block and offsets stay.
TEST(str_block_ring, handles_left_behind_keep_their_block_and_offsets)
{
    struct {
        const char* why;
        int whole_size;     // bytes of the string the slices are cut from
        int slices;         // handles left on the ring
        int from, length;   // each slice's place in the whole
    } cases[] = {
        {"a small slice of a big class block", 8000, 1, 10, 100},
        {"a small slice of a large block", 40000, 1, 30000, 50},
        {"seventeen one-byte slices of a class-1 block", 100, 17, 5, 1},
        {"eighteen one-byte slices of a class-1 block", 100, 18, 5, 1},
    };
    for (auto& c : cases) {
        // On the heap, so that it can be destroyed while its slices live on.
        str* whole = new str('z', c.whole_size);
        // Marks the first byte of the later slices. Reading 'A' at index 0 afterwards shows that a
        // slice still points at its own place among the 'z' bytes.
        whole->set_char(c.from, 'A');
        // Held by pointer because the owner check below compares handle addresses, which must not
        // change when the vector grows.
        std::vector<std::unique_ptr<str>> kept;
        for (int i = 0; i < c.slices; i++)
            kept.emplace_back(new str(whole->substr(c.from, c.length)));
        str_block* block = whole->block;
        delete whole;
        for (auto& k : kept) {
            EXPECT_EQ(k->block, block) << c.why;
            EXPECT_EQ(k->start, c.from) << c.why;
            EXPECT_EQ(k->length(), c.length) << c.why;
            EXPECT_EQ(k->at(0), 'A') << c.why;
        }
        bool owner_kept = false;
        // The block's owner must be one of the remaining slices, since the deleted handle's
        // address is no longer valid.
        for (auto& k : kept)
            owner_kept = owner_kept || block->owner == k.get();
        EXPECT_TRUE(owner_kept) << c.why;
        // The ring count must equal the slices alone, with the deleted handle no longer in it.
        EXPECT_EQ(remove_from_list(*kept[0]), c.slices) << c.why;
    }
}

// Once data() or c_str() has handed out a raw pointer, the block has to stay where it is. The
// 100-byte slice left behind therefore keeps the 8096-byte block made for 8000 bytes instead of
// getting a smaller one.
TEST(str_block_ring, exposed_block_never_moves)
{
    for (int how = 0; how < 2; how++) {
        str* big = new str('y', 8000);
        if (how == 0)
            (void)big->data();
        else
            (void)big->c_str();
        str slice = big->substr(10, 100);
        str_block* before = slice.block;
        delete big;
        EXPECT_EQ(slice.block, before) << how;
        EXPECT_EQ(slice.capacity(), 8096) << how;
    }
}

// Deletes the first handle of a ring of three. The owner must then name one of the other two, or
// it would point at a destroyed handle.
TEST(str_block_ring, owner_stays_a_live_member_of_the_ring)
{
    str* a = new str("some text that is long enough");
    str b(*a), c(*a);
    delete a;
    // A fatal check, because the next line reads through this pointer.
    ASSERT_NE(b.block, nullptr);
    EXPECT_TRUE(b.block->owner == &b || b.block->owner == &c);
}

TEST(str_block_dump, summary_text_matches_the_class_table)
{
    // Copied before the call: building the expected text allocates too.
    uint32_t sizes[20], counts[20];
    for (int k = 0; k < 20; k++) {
        sizes[k] = str::block_size[k].size;
        counts[k] = str::block_size[k].count;
    }
    uint32_t large = large_block_count;
    str text;
    dump_everything(text);
    // The expected text is the total bytes over all classes and a colon, then size/count for each
    // class in order, and last the number of large blocks.
    unsigned total = 0;
    for (int k = 0; k < 20; k++)
        total += sizes[k] * counts[k];
    std::string expected = std::to_string(total) + ":";
    for (int k = 0; k < 20; k++)
        expected += " " + std::to_string(sizes[k]) + "/" + std::to_string(counts[k]);
    expected += " " + std::to_string(large);
    EXPECT_EQ(std::string(text.data(), (size_t)text.length()), expected);
}

TEST(str_block_dump, quick_dumps_are_numbered)
{
    // The dump paths are relative, so the working directory has to change before the first dump.
    temp_cwd cwd;
    quick_dump();
    quick_dump();
    EXPECT_NE(file_text("dump/quickinfo_1.txt"), "<missing>");
    EXPECT_NE(file_text("dump/quickinfo_2.txt"), "<missing>");
    // Two calls must leave exactly two numbered files.
    EXPECT_EQ(file_text("dump/quickinfo_3.txt"), "<missing>");
}

TEST(str_block_dump, memory_dump_is_private)
{
    if (str_blocks_forwarded)
        GTEST_SKIP() << "blocks are not listed by class in this build";
    temp_cwd cwd;
    // Stays alive during the dump, so its bytes are in a block that is in use and must turn up in
    // one of the block files.
    str secret("secret-key-material-1234567890");
    write_memory_dump();
    struct stat st;
    ASSERT_EQ(stat("dump", &st), 0);
    // The mask keeps only the permission bits: the directory is open to its owner alone, and so is
    // each file below.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat("dump/info.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int block_files = 0;
    bool secret_seen = false;
    // The deleter closes the pipe even when a failed ASSERT leaves the test early.
    std::unique_ptr<FILE, int (*)(FILE*)> ls(popen("ls dump", "r"), pclose);
    char name[512];
    while (fgets(name, sizeof name, ls.get())) {
        std::string n = std::string("dump/") + name;
        // Drops the newline that fgets keeps at the end of each name.
        n.pop_back();
        if (n == "dump/info.txt")
            continue;
        block_files++;
        ASSERT_EQ(stat(n.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
        if (file_text(n.c_str()).find("secret-key-material") != std::string::npos)
            secret_seen = true;
    }
    EXPECT_GT(block_files, 0);
    EXPECT_TRUE(secret_seen);
}

void* volatile new_sink;   // keeps the compiler from dropping an unused new

// Aligned more strictly than plain new guarantees, so new and delete pick their align_val_t forms
// for this type.
struct alignas(64) wide_t {
    char bytes[64];
};

TEST(str_block_new, every_form_comes_from_the_blocks)
{
    // Steps from the user pointer back to its block header. Memory from new carries the raw flag
    // and has no str handle as owner.
    auto is_raw_block = [](void* p) {
        str_block* b = str_block_of(p);
        return b->flags.load() == block_raw && b->owner == nullptr;
    };
    int* one = new int(5);
    int* many = new int[100];
    int* nothrow = new (std::nothrow) int(7);
    EXPECT_TRUE(is_raw_block(one));
    EXPECT_TRUE(is_raw_block(many));
    EXPECT_TRUE(is_raw_block(nothrow));
    delete one;
    delete[] many;
    delete nothrow;
    void* ten = ::operator new(10);
    ::operator delete(ten);

    wide_t* w = new wide_t;
    wide_t* ws = new wide_t[3];
    EXPECT_EQ((uintptr_t)w % 64, 0u);
    EXPECT_EQ((uintptr_t)ws % 64, 0u);
    // Touches the last byte of the object, and below of the last array element, so that a
    // sanitizer build would report an allocation that is too short.
    w->bytes[63] = 1;
    ws[2].bytes[63] = 1;
    delete w;
    delete[] ws;
    void* a = ::operator new(100, std::align_val_t(256), std::nothrow);
    EXPECT_EQ((uintptr_t)a % 256, 0u);
    ::operator delete(a, std::align_val_t(256), std::nothrow);
}

TEST(str_block_new, refused_memory_is_an_alert_and_an_abort)
{
    // 3 << 31 is 6 GiB, more than a 32-bit size can express. It must be refused and not cut down
    // to its low 32 bits, which would ask for 2 GiB.
    auto too_big = [] {
        new_sink = ::operator new((size_t)3 << 31);
    };
    EXPECT_DEATH(too_big(), "ALERT: Out of memory");
    if (str_blocks_forwarded)
        return;   // sanitizers reserve address space of their own
    // With the address space limited to 1 GiB, requests of 256 MiB fail by the fourth at the
    // latest, as the program itself needs room too. EXPECT_DEATH runs this in a child process, so
    // the limit does not reach the other tests.
    auto exhaust = [] {
        rlimit limit = {(rlim_t)1 << 30, (rlim_t)1 << 30};
        setrlimit(RLIMIT_AS, &limit);
        for (int i = 0; i < 64; i++)
            new_sink = ::operator new((size_t)256 << 20);
    };
    EXPECT_DEATH(exhaust(), "ALERT: Out of memory");
}

}  // namespace
