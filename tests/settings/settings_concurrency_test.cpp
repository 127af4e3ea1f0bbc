// The settings store under several threads: readers on the hot path while
// values are written, saved and reloaded. Run under ThreadSanitizer too.
#include <atomic>
#include <thread>

#include "../runtime/test_dir.h"
#include "settings/settings.h"

namespace {

using settings_concurrency = temp_dir_test;

// Races threads against the settings store and checks that no reader gets a mixed value and that
// no save loses the file's content. Both tests clear mutexes_disabled before they start a thread,
// as the store's locking is what they exercise. All threads are joined before the final load,
// which shows what the file ended up holding.
TEST_F(settings_concurrency, readers_see_whole_values_while_writers_save_and_reload)
{
    mutexes_disabled = false;
    set_log_level(0);
    ASSERT_TRUE(load_settings());
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; t++)
        readers.emplace_back([&] {
            while (!stop.load()) {
                str v = get_setting(63);
                // Empty is accepted because a reader can run before the first write; anything else
                // but the two written strings counts as torn.
                if (!v.empty() && v != "aaaaaaaa" && v != "bbbbbbbb")
                    torn++;
                if (find_setting_id("port_begin") != 83 || get_setting(141) != "0 8 9 18 2 3")
                    torn++;
            }
        });
    std::thread writer([] {
        // Values alternate, b for even i and a for odd, so two writes in a row always differ.
        for (int i = 0; i < 40; i++)
            set_setting(63, i % 2 ? "aaaaaaaa" : "bbbbbbbb", true);
    });
    std::thread loader([] {
        for (int i = 0; i < 10; i++)
            load_settings();
    });
    writer.join();
    loader.join();
    // Set only after writer and loader are done, so the readers overlap all of their work.
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(torn.load(), 0);
    ASSERT_TRUE(load_settings());
    std::string v = text(get_setting(63));
    EXPECT_TRUE(v == "aaaaaaaa" || v == "bbbbbbbb") << v;
}

TEST_F(settings_concurrency, a_save_during_a_reload_never_writes_the_defaults_over_the_file)
{
    mutexes_disabled = false;
    set_log_level(0);
    ASSERT_TRUE(load_settings());
    // Puts the value on disk before the race. A save that caught the store between defaults and
    // file values would overwrite it, and the last load would show that.
    ASSERT_TRUE(set_setting(63, "kept-value", true));
    std::thread saver([] {
        for (int i = 0; i < 300; i++)
            save_settings();
    });
    std::thread loader([] {
        for (int i = 0; i < 300; i++)
            load_settings();
    });
    saver.join();
    loader.join();
    ASSERT_TRUE(load_settings());
    EXPECT_EQ(text(get_setting(63)), "kept-value");
}

} // namespace
