// The late load of the large tables lets other threads take the application
// lock between its batches, and rows they make meanwhile never take the id of
// a row file still to be read.
#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/mutex.h"
#include "db/column_names.h"
#include "schema_test_support.h"

namespace {

using schema_load_concurrency = schema_test;

// Runs the late load on a thread of its own, as the housekeeping thread does,
// and calls visit with the application lock held, about every millisecond,
// until the load ends.
template <typename visitor>
void while_the_large_tables_load(visitor visit)
{
    mutexes_disabled = false;
    mutex app_lock;
    std::atomic<bool> done{false};
    app_lock.lock();
    std::thread housekeeping([&] {
        load_large_tables(&app_lock);
        done = true;
    });
    app_lock.unlock();
    while (!done) {
        app_lock.lock();
        visit();
        app_lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    housekeeping.join();
}

TEST_F(schema_load_concurrency, another_thread_is_served_while_the_large_tables_load)
{
    const int rows = 1000;
    for (int id = 1; id <= rows; id++)
        write_row_file("cdrt", id, "cid", "c" + std::to_string(id));
    start_up();

    bool saw_half_loaded = false;
    int served = 0;
    while_the_large_tables_load([&] {
        int n = cdrt.row_count();
        if (n > 0 && n < rows)
            saw_half_loaded = true;
        served++;
    });
    EXPECT_TRUE(saw_half_loaded) << "served " << served << " times";
    EXPECT_EQ(cdrt.row_count(), rows);
}

// index.txt is missing (a copied directory): the load starts its next id from
// 1 while rows 1 to 300 are on disk, most of them not read at the first pause.
TEST_F(schema_load_concurrency, a_row_made_in_a_pause_never_replaces_a_row_still_on_disk)
{
    const int rows = 300;
    for (int id = 1; id <= rows; id++)
        write_row_file("cdrt", id, "cid", "old" + std::to_string(id));
    start_up();

    int made = 0;
    while_the_large_tables_load([&] {
        int n = cdrt.row_count();
        if (made == 0 && n > 0 && n < rows) {
            made = cdrt.new_row(false);
            cdrt.set(made, column::cid, "new", true, false);
        }
    });
    ASSERT_NE(made, 0) << "no pause seen";
    EXPECT_GT(made, rows);

    reset_all_tables();
    start_up();
    load_large_tables(nullptr);
    EXPECT_EQ(cdrt.row_count(), rows + 1);
    for (int id = 1; id <= rows; id++)
        EXPECT_EQ(text(cdrt.get(id, column::cid)), "old" + std::to_string(id)) << id;
    EXPECT_EQ(text(cdrt.get(made, column::cid)), "new");
}

}   // namespace
