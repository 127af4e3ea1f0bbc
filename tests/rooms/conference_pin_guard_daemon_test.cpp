// From outside, wrong room PINs count across calls: sipp caller 41 types
// three wrong PINs for room 300 (RFC 4733 keys), then caller 42 types the
// right participant PIN: the daemon holds it in silence for 5 s before it
// checks it, and only then says the PIN is right.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/rooms/conference_daemon.h"

namespace conference_pin_guard_daemon_test {

class conference_pin_guard : public conference_daemon_test {
protected:
    // Until the log holds the text more often than before; the steady clock
    // then, or the epoch when it never came within seconds.
    std::chrono::steady_clock::time_point wait_more(const std::string& text, int before, int seconds)
    {
        for (int i = 0; i < seconds * 20; i++) {
            if ((int)log_lines_with(text).size() > before)
                return std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::chrono::steady_clock::time_point();
    }
};

TEST_F(conference_pin_guard, three_wrong_pins_hold_the_next_callers_pin)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}});
    const std::vector<timed_key> wrong = {{500, '3'}, {800, '3'}, {3500, '4'}, {3800, '4'}, {6500, '5'}, {6800, '5'}};
    call("41", 500, wrong, 14, 12000);
    ASSERT_TRUE(wait_log("Conference: 3 wrong PINs for room 300", 30)) << log_text();

    int right_before = (int)log_lines_with("Play audio_en/co_right_pin.wav").size();
    conference_caller& next = call("42", 1000, {{500, '2'}, {800, '2'}}, 16, 14000);
    auto held = wait_more("Conference: PIN for room 300 checked in 5 s", 0, 20);
    ASSERT_NE(held, std::chrono::steady_clock::time_point()) << log_text();
    auto admitted = wait_more("Play audio_en/co_right_pin.wav", right_before, 20);
    ASSERT_NE(admitted, std::chrono::steady_clock::time_point()) << log_text();
    double seconds = std::chrono::duration<double>(admitted - held).count();
    EXPECT_GE(seconds, 4.8) << log_text();
    EXPECT_LT(seconds, 10.0) << log_text();
    EXPECT_EQ(ended(next, 40), 0) << slurp_file(next.folder + "/sipp.txt");
}

}  // namespace conference_pin_guard_daemon_test
