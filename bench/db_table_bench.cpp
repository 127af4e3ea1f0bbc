// The table store: row files written and read per second in both forms, rows
// saved durably per second (shared flushes against a flush per row), find by
// an indexed column against a scan of the same column, and loading a table of
// 100 000 rows from its directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/row_file.h"
#include "db/table.h"
#include "runtime/file_sync.h"
#include "runtime/files.h"

namespace {

const int big = 100000;

// A scratch directory removed at exit.
struct scratch_dir {
    std::string path;
    scratch_dir()
    {
        char name[] = "/tmp/pbx-db-bench-XXXXXX";
        path = mkdtemp(name);
    }
    ~scratch_dir() { std::filesystem::remove_all(path); }
    str at(const char* entry) const
    {
        std::string p = path + "/" + entry;
        return str(p.data(), (int)p.size());
    }
} scratch;

// Columns of a typical small configuration row.
void add_columns(table& t, bool index_name)
{
    const char* names[] = {"domain", "type", "id", "display", "email", "pin", "lang", "cfr",
                           "mac", "notes"};
    for (const char* n : names)
        t.add_column(n, false);
    t.add_column("name", index_name);
}

void fill_row(table& t, int id)
{
    t.set(id, "domain", "pbx.example.com", false, false);
    t.set(id, "type", "extensions", false, false);
    t.set(id, "id", str::format("%d", id), false, false);
    t.set(id, "display", "Main & Co <office>", false, false);
    t.set(id, "email", "office@example.com", false, false);
    t.set(id, "lang", "en", false, false);
    t.set(id, "name", str::format("user%d", id), false, false);
}

void BM_row_write(benchmark::State& state, bool binary)
{
    table t(true);
    add_columns(t, true);
    if (binary)
        t.set_binary_rows();
    read_table(t, scratch.at(binary ? "write_tlvb" : "write_xml"), 0, 0);
    for (int id = 1; id <= 100; id++)
        fill_row(t, id);
    int id = 1;
    for (auto _ : state) {
        t.rows[id].changed = true;
        t.write_row(id, false);
        id = id % 100 + 1;
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}

void BM_row_read(benchmark::State& state, bool binary)
{
    table t(true);
    add_columns(t, true);
    if (binary)
        t.set_binary_rows();
    read_table(t, scratch.at(binary ? "read_tlvb" : "read_xml"), 0, 0);
    for (int id = 1; id <= 100; id++) {
        fill_row(t, id);
        t.write_row(id, false);
    }
    int id = 1;
    for (auto _ : state) {
        t.read_row(id);
        id = id % 100 + 1;
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}

// Rows on disk per second of wall time: each iteration saves 100 rows and
// waits until they are flushed, so the time a flush takes is counted in.
const int saves_per_batch = 100;

void BM_row_save_shared_flush(benchmark::State& state)
{
    table t(true);
    add_columns(t, true);
    read_table(t, scratch.at("save_shared"), 0, 0);
    for (int id = 1; id <= saves_per_batch; id++)
        fill_row(t, id);
    for (auto _ : state) {
        for (int id = 1; id <= saves_per_batch; id++) {
            t.rows[id].changed = true;
            t.write_row(id, false);
        }
        file_sync_now();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * saves_per_batch);
}

// The same rows, each flushed to disk on its own before the next is saved.
void BM_row_save_flush_each(benchmark::State& state)
{
    table t(true);
    add_columns(t, true);
    read_table(t, scratch.at("save_each"), 0, 0);
    std::vector<str> texts;
    for (int id = 1; id <= saves_per_batch; id++) {
        fill_row(t, id);
        texts.push_back(row_file_xml(t, t.rows[id]));
    }
    for (auto _ : state)
        for (int id = 1; id <= saves_per_batch; id++)
            write_file(texts[(size_t)id - 1], t.row_path(id), flush_now);
    state.SetItemsProcessed((int64_t)state.iterations() * saves_per_batch);
}

void BM_row_write_xml(benchmark::State& state) { BM_row_write(state, false); }
void BM_row_write_tlvb(benchmark::State& state) { BM_row_write(state, true); }
void BM_row_read_xml(benchmark::State& state) { BM_row_read(state, false); }
void BM_row_read_tlvb(benchmark::State& state) { BM_row_read(state, true); }

// 100 000 rows in memory, once with the name column indexed and once without.
table& memory_table(bool indexed)
{
    static table* tables[2] = {nullptr, nullptr};
    table*& t = tables[indexed];
    if (!t) {
        t = new table(false);
        add_columns(*t, indexed);
        for (int id = 1; id <= big; id++)
            fill_row(*t, id);
    }
    return *t;
}

void BM_find_row(benchmark::State& state, bool indexed)
{
    table& t = memory_table(indexed);
    int i = 0;
    for (auto _ : state) {
        i = (i + 7919) % big;
        int id = t.find_row("name", str::format("user%d", i + 1));
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed((int64_t)state.iterations());
}

void BM_find_row_indexed(benchmark::State& state) { BM_find_row(state, true); }
void BM_find_row_scan(benchmark::State& state) { BM_find_row(state, false); }

// A directory of 100 000 row files in the given form, written once.
str big_directory(bool binary)
{
    str dir = scratch.at(binary ? "load_tlvb" : "load_xml");
    static bool written[2] = {false, false};
    if (!written[binary]) {
        table t(true);
        add_columns(t, true);
        if (binary)
            t.set_binary_rows();
        read_table(t, dir, 0, 0);
        for (int id = 1; id <= big; id++) {
            fill_row(t, id);
            t.write_row(id, false);
            t.remove_from_indexes(t.rows.at(id));   // keep memory flat while writing
            t.rows.erase(id);
        }
        t.next_id = big + 1;
        t.write_index();
        written[binary] = true;
    }
    return dir;
}

void BM_load_table(benchmark::State& state, bool binary)
{
    str dir = big_directory(binary);
    for (auto _ : state) {
        table t(true);
        add_columns(t, true);
        read_table(t, dir, 0, 0);
        if (t.row_count() != big)
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed((int64_t)state.iterations() * big);
}

void BM_load_table_xml(benchmark::State& state) { BM_load_table(state, false); }
void BM_load_table_tlvb(benchmark::State& state) { BM_load_table(state, true); }

}  // namespace

BENCHMARK(BM_row_write_xml);
BENCHMARK(BM_row_write_tlvb);
BENCHMARK(BM_row_save_shared_flush)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_row_save_flush_each)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_row_read_xml);
BENCHMARK(BM_row_read_tlvb);
BENCHMARK(BM_find_row_indexed);
BENCHMARK(BM_find_row_scan);
BENCHMARK(BM_load_table_xml)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_load_table_tlvb)->Unit(benchmark::kMillisecond)->Iterations(2);
