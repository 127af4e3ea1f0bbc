// The access list and the own-address cache used from several threads at once,
// as the SIP thread, the SIP worker and the web threads do.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings.h"
#include "net/access_list.h"
#include "net/black_list_hooks.h"
#include "net/host_network.h"
#include "net/ip_adr.h"
#include "runtime/mutex.h"
#include "tests/net/net_test_util.h"

namespace {

// Runs four threads against process-wide state and checks the totals after they have joined. In
// the first test each thread makes its own addresses fail until they are listed while it changes
// other entries of the same list, and the hook collects the events in seen. In the second the
// threads look up own addresses while the cache is being emptied under them.
std::mutex seen_lock;
std::multiset<std::string> seen;

// Runs on whichever thread caused the listing, hence the lock; releases are left out.
void record(const str& address, bool listed, const str&)
{
    std::lock_guard<std::mutex> hold(seen_lock);
    if (listed)
        seen.insert(text_of(address));
}

TEST(access_list_concurrency, every_address_is_black_listed_once)
{
    mutexes_disabled = false;
    access_list_reset();
    black_list_adr_hook = record;
    set_setting_raw(51, str("4"));
    // Attempt times stay within 350 ms, so no failure expires before the fourth one.
    set_setting_raw(52, str("1000000"));
    const int threads = 4, addresses = 50;
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([t, &refused] {
            for (int round = 0; round < 4; round++) {
                for (int a = 0; a < addresses; a++) {
                    str adr = bytes_of({10, t, 0, a});
                    register_access_attempt(rtimestamp::from_ms(round * 100 + a + 1), adr, false, str("x"));
                    // Refused just in the fourth round, once the limit of 4 is reached: one
                    // refusal for each of the 200 addresses.
                    if (!access_list_allows(adr))
                        refused++;
                    access_list_set(bytes_of({172, 16, t, a}), 32, a & 1);
                    access_list_remove(bytes_of({172, 16, t, a}), 32);
                }
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    black_list_adr_hook = nullptr;
    EXPECT_EQ(seen.size(), (size_t)(threads * addresses));
    // The multiset keeps duplicates, so a second event for one address would make it larger than
    // the set.
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
    EXPECT_EQ(refused.load(), threads * addresses);
    EXPECT_EQ(access_list_allows(bytes_of({10, 3, 0, 49})), 0);
    EXPECT_EQ(access_list_allows(bytes_of({172, 16, 0, 1})), 1);
}

TEST(access_list_concurrency, own_address_cache_under_concurrent_probes)
{
    mutexes_disabled = false;
    reset_ip_adr_cache();
    std::vector<std::thread> workers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; t++) {
        workers.emplace_back([&wrong] {
            for (int i = 0; i < 50; i++) {
                str own = get_local_ip_for(bytes_of({127, 0, 0, 1 + i % 5}));
                if (own.length() != 4 || own.at(0) != 127)
                    wrong++;
                if (i % 17 == 0)
                    reset_ip_adr_cache();
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
    // At most, not exactly, five: a late reset may leave fewer entries.
    EXPECT_LE(ip_adr_cache_size(), 5);
}

} // namespace
