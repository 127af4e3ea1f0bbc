// The ended-call counters are read by the SNMP agent's thread without the
// lock of the call tables: a reader thread sees them only grow while calls
// end, and sees the final counts once the ends are done.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "calls/call_ending.h"
#include "call_ending_fixture.h"

namespace ended_call_counters_concurrent_test {

class ended_call_counters_concurrent : public call_ending_test {};

TEST_F(ended_call_counters_concurrent, a_reader_thread_sees_them_grow)
{
    const int calls = 300;
    uint64_t unanswered_before = ended_calls_unanswered;
    uint64_t answered_before = ended_calls_answered;
    std::atomic<bool> done{false};
    bool went_back = false;
    uint64_t last_seen = 0;
    std::thread reader([&] {
        uint64_t last_unanswered = 0, last_answered = 0;
        while (!done) {
            uint64_t u = ended_calls_unanswered.load();
            uint64_t a = ended_calls_answered.load();
            went_back = went_back || u < last_unanswered || a < last_answered;
            last_unanswered = u;
            last_answered = a;
        }
        last_seen = ended_calls_unanswered.load() + ended_calls_answered.load();
    });
    for (int i = 0; i < calls; i++) {
        int call = make_call("caller", i % 3 == 0 ? "alerting" : "connected");
        end_leg(call, add_leg(call, "9"), str());
    }
    done = true;
    reader.join();
    EXPECT_FALSE(went_back);
    EXPECT_EQ(ended_calls_unanswered - unanswered_before, (uint64_t)calls / 3);
    EXPECT_EQ(ended_calls_answered - answered_before, (uint64_t)(calls - calls / 3));
    EXPECT_EQ(last_seen, unanswered_before + answered_before + calls);
}

}  // namespace ended_call_counters_concurrent_test
