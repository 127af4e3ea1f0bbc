// The late load of the large tables lets other threads take the application
// lock between its batches.
#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/mutex.h"
#include "schema_test_support.h"

namespace {

using schema_load_concurrency = schema_test;

TEST_F(schema_load_concurrency, another_thread_is_served_while_the_large_tables_load)
{
    mutexes_disabled = false;
    const int rows = 1000;
    for (int id = 1; id <= rows; id++)
        write_row_file("cdrt", id, "cid", "c" + std::to_string(id));
    start_up();

    mutex app_lock;
    std::atomic<bool> done{false};
    app_lock.lock();
    std::thread housekeeping([&] {
        load_large_tables(&app_lock);
        done = true;
    });
    app_lock.unlock();

    bool saw_half_loaded = false;
    int served = 0;
    while (!done) {
        app_lock.lock();
        int n = cdrt.row_count();
        if (n > 0 && n < rows)
            saw_half_loaded = true;
        served++;
        app_lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    housekeeping.join();
    EXPECT_TRUE(saw_half_loaded) << "served " << served << " times";
    EXPECT_EQ(cdrt.row_count(), rows);
}

}   // namespace
