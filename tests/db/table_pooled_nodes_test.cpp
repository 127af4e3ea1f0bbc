// The table's rows, cell arrays and value indexes live in node pools: many
// rows under one key, deletions in the middle, rewrites, clears and reloads
// keep every lookup right, and the pools hand out distinct nodes and give
// their chunks back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "db/node_pool.h"
#include "db/column_names.h"
#include "db/table.h"
#include "db_test_dir.h"
#include "runtime/str_block.h"

namespace table_pooled_nodes_test {

const int all = 2147483647;

// What the index of column "k" must give for the key "same": the rows in the
// order they took that value, each once.
struct key_model {
    std::vector<int> order;

    void took(int id)
    {
        left(id);
        order.push_back(id);
    }
    void left(int id) { order.erase(std::remove(order.begin(), order.end(), id), order.end()); }
};

void expect_matches_model(const table& t, const key_model& m, const char* step)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(t.select_rows("k", "same", all, 0, false), m.order);
    EXPECT_EQ(t.count_rows("k", "same"), (int)m.order.size());
    ASSERT_FALSE(m.order.empty());
    EXPECT_EQ(t.find_row("k", "same"), m.order.front());
    std::vector<int> newest_first;
    for (int id = t.find_first_row("k", "same"); id; id = t.find_next_row(id, "k"))
        newest_first.push_back(id);
    EXPECT_EQ(newest_first, std::vector<int>(m.order.rbegin(), m.order.rend()));
    // Every other row holds a key of its own: found alone.
    for (int id = t.first_row_id(); id; id = t.next_row_id(id)) {
        str key = t.get(id, "k");
        if (key != "same") {
            EXPECT_EQ(t.find_row("k", key), id);
            EXPECT_EQ(t.count_rows("k", key), 1);
        }
    }
}

TEST(table_pooled_nodes, many_rows_under_one_key_through_deletes_and_rewrites)
{
    table t(false);
    t.add_column("k", true);
    t.add_column("n", true);
    key_model m;
    // 600 rows: most under one key (more than fill the largest chunk), every
    // seventh under a key of its own.
    for (int id = 1; id <= 600; id++) {
        bool own = id % 7 == 0;
        t.set(id, "k", own ? str::format("own-%d", id) : str("same"), false, false);
        t.set(id, column::n, str(id, 0), false, false);
        if (!own)
            m.took(id);
    }
    expect_matches_model(t, m, "filled");
    // Deletes in the middle and at both ends of the run of equal keys.
    for (int id = 3; id <= 600; id += 5) {
        t.delete_row(id);
        m.left(id);
    }
    t.delete_row(m.order.front());
    m.left(m.order.front());
    t.delete_row(m.order.back());
    m.left(m.order.back());
    expect_matches_model(t, m, "deleted");
    // A rewrite with the same value moves the row behind its equals; a new
    // value takes it out; rows made again reuse freed nodes.
    t.set(m.order[10], "k", "same", false, false);
    m.took(m.order[10]);
    int moved = m.order[20];
    t.set(moved, "k", "moved", false, false);
    m.left(moved);
    for (int id = 3; id <= 100; id += 5) {
        t.set(id, "k", "same", false, false);
        t.set(id, column::n, str(id, 0), false, false);
        m.took(id);
    }
    expect_matches_model(t, m, "rewritten");
    EXPECT_EQ(t.find_row("k", "moved"), moved);
    // The second index saw the same rows come and go.
    for (int id = t.first_row_id(); id; id = t.next_row_id(id))
        EXPECT_EQ(t.find_row(column::n, str(id, 0)), id);
    EXPECT_EQ(t.count_filled(column::n), t.row_count());
}

TEST(table_pooled_nodes, clear_gives_the_chunks_back_and_the_table_fills_again)
{
    table t(false);
    t.add_column("k", true);
    t.add_column("v", false);
    for (int round = 0; round < 2; round++) {
        for (int id = 1; id <= 300; id++)
            t.set(id, "k", str(id % 4, 0), false, false);
        // Builds that give every block to malloc pool nothing.
        EXPECT_EQ(t.row_nodes.chunk_bytes() > 0, !str_blocks_forwarded);
        EXPECT_EQ(t.cell_arrays.chunk_bytes() > 0, !str_blocks_forwarded);
        EXPECT_EQ(t.indexes.at(0).node_bytes() > 0, !str_blocks_forwarded);
        EXPECT_EQ(t.position_arrays.chunk_bytes() > 0, !str_blocks_forwarded);
        EXPECT_EQ(t.count_rows("k", "2"), 75);
        EXPECT_EQ(t.select_rows("k", "3", 2, 1, false), (std::vector<int>{7, 11}));
        t.clear();
        EXPECT_EQ(t.row_count(), 0);
        EXPECT_EQ(t.find_row("k", "1"), 0);
        EXPECT_EQ(t.row_nodes.chunk_bytes(), 0u);
        EXPECT_EQ(t.cell_arrays.chunk_bytes(), 0u);
        EXPECT_EQ(t.indexes.at(0).node_bytes(), 0u);
        EXPECT_EQ(t.position_arrays.chunk_bytes(), 0u);
    }
}

TEST(table_pooled_nodes, reload_into_a_filled_table_keeps_one_entry_a_row)
{
    db_test_dir dir;
    mkdir((dir.path + "/t").c_str(), 0700);
    table t(true);
    t.add_column("k", true);
    t.add_column("v", false);
    read_table(t, dir.at("t"), 0, 0);
    for (int i = 0; i < 40; i++) {
        int id = t.new_row(false);
        t.set(id, "k", i % 2 ? "odd" : "even", false, false);
        t.set(id, "v", str(i, 0), true, false);
    }
    t.delete_row(5);
    t.delete_row(20);
    for (int load = 0; load < 2; load++) {
        SCOPED_TRACE(load);
        read_table(t, dir.at("t"), 0, 0);
        EXPECT_EQ(t.row_count(), 38);
        EXPECT_EQ(t.count_rows("k", "odd") + t.count_rows("k", "even"), 38);
        EXPECT_EQ(t.count_rows("k", "odd"), 19);   // row 20 held "odd", row 5 "even"
        // Files load in directory order: the index holds each once, whatever the order.
        std::vector<int> odd = t.select_rows("k", "odd", all, 0, false);
        std::sort(odd.begin(), odd.end());
        std::vector<int> expected;
        for (int id = 2; id <= 40; id += 2)
            if (id != 20)
                expected.push_back(id);
        EXPECT_EQ(odd, expected);
        EXPECT_EQ(t.find_row_2("k", "even", "v", "38"), 39);
        EXPECT_EQ(t.format_statistics(), "idx=41 size=38 col=2 38 38");
    }
    // A column added to a loaded table: cell arrays outgrow the pooled size.
    t.add_column("w", true);
    t.set(7, "w", "x", false, false);
    EXPECT_EQ(t.find_row("w", "x"), 7);
    EXPECT_EQ(t.get(7, "v"), "6");
    EXPECT_EQ(t.count_rows("w", ""), 37);
}

TEST(table_pooled_nodes, a_copied_row_outlives_its_table)
{
    table_row copy;
    {
        table t(false);
        t.add_column("a", false);
        t.add_column("b", true);
        t.set(4, "b", "kept", false, false);
        copy = t.rows.at(4);
        table_row built(t.rows.at(4));
        EXPECT_EQ(built.cells[1], "kept");
    }
    ASSERT_EQ(copy.cells.size(), 2u);
    EXPECT_EQ(copy.cells[1], "kept");
    copy.cells.resize(5);
    EXPECT_EQ(copy.cells[1], "kept");
}

TEST(table_pooled_nodes, pool_hands_out_distinct_nodes_of_one_size)
{
    struct {
        size_t size;
        bool pooled;
    } cases[] = {{1, true}, {48, true}, {72, true}, {608, true}, {900, true}, {1000, false}, {5000, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.size);
        c.pooled = c.pooled && !str_blocks_forwarded;
        node_pool pool;
        std::vector<char*> nodes;
        for (int i = 0; i < 200; i++) {
            char* n = static_cast<char*>(pool.take(c.size));
            if (!c.pooled) {
                EXPECT_EQ(n, nullptr);
                break;
            }
            ASSERT_NE(n, nullptr);
            memset(n, i & 0xff, c.size);
            nodes.push_back(n);
        }
        EXPECT_EQ(pool.serves(c.size), c.pooled);
        if (!c.pooled)
            continue;
        EXPECT_EQ(pool.take(c.size + 8), nullptr);   // another size: not this pool's
        EXPECT_FALSE(pool.serves(c.size + 8));
        for (size_t i = 0; i < nodes.size(); i++)
            for (size_t b = 0; b < c.size; b++)
                ASSERT_EQ((unsigned char)nodes[i][b], i & 0xff) << "node " << i << " overlaps another";
        // Every node back, half of them taken again: the freed ones are reused.
        size_t chunks = pool.chunk_bytes();
        for (char* n : nodes)
            pool.give(n);
        pool.release();   // nothing live: the chunks go
        EXPECT_EQ(pool.chunk_bytes(), 0u);
        std::set<char*> again;
        for (int i = 0; i < 100; i++)
            again.insert(static_cast<char*>(pool.take(c.size)));
        EXPECT_EQ(again.size(), 100u);
        EXPECT_LE(pool.chunk_bytes(), chunks);
        pool.release();   // nodes live: nothing goes
        EXPECT_GT(pool.chunk_bytes(), 0u);
        for (char* n : again)
            pool.give(n);
    }
}

}  // namespace table_pooled_nodes_test
