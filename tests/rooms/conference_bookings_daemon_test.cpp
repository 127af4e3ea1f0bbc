// From outside, bookings of scheduled rooms in two domains with the same
// PINs: room 300 of localhost and room 300 of second.test each hold a
// booking whose participant PIN is 2222 (chair 7777). Caller 41 of localhost
// (500 Hz) and caller 46 of second.test (1000 Hz) each enter their own room
// with 2222; what the daemon sends each of them (dumpcap, levels by sox)
// holds neither tone: each is alone in a mixer of his own.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/rooms/conference_daemon.h"

namespace conference_bookings_daemon_test {

class conference_bookings : public conference_daemon_test {};

TEST_F(conference_bookings, rooms_of_two_domains_with_one_pin_do_not_mix)
{
    start_daemon({{"type", "scheduled"}, {"length", "4"}}, {}, [this] {
        write_domain_rows(dir, 2, "second.test", {{"camp_enabled", "false"}});
        write_account_rows(dir, 46, 2, "extensions", "46");
        write_account_rows(dir, 301, 2, "conferences", "300", {{"type", "scheduled"}, {"length", "4"}});
        for (int room : {300, 301})
            write_row("schedules", room - 293, {{"id", std::to_string(room)}, {"upin", "2222"}, {"mpin", "7777"}});
    });
    const std::vector<timed_key> pin = {{500, '2'}, {800, '2'}, {1100, '2'}, {1400, '2'}};
    conference_caller& here = call("41", 500, pin, 20, 16000);
    conference_caller& there = call("46", 1000, pin, 20, 16000, "300", "second.test");
    ASSERT_TRUE(wait_log_count("entered conference", 2, 30)) << log_text();
    double both_in = epoch_now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(ended(here, 40), 0) << slurp_file(here.folder + "/sipp.txt");
    EXPECT_EQ(ended(there, 40), 0) << slurp_file(there.folder + "/sipp.txt");
    here.heard.stop();
    there.heard.stop();
    // Each entered his own booking.
    EXPECT_EQ(log_lines_with("entered conference schedule 7").size(), 1u) << log_text();
    EXPECT_EQ(log_lines_with("entered conference schedule 8").size(), 1u) << log_text();

    const struct {
        conference_caller* caller;
        int own, other;
    } parties[] = {{&here, 500, 1000}, {&there, 1000, 500}};
    for (const auto& p : parties) {
        std::string audio = heard_between(*p.caller, both_in + 1.0, both_in + 3.5);
        std::string name = "heard-" + p.caller->user;
        EXPECT_LT(band_level(audio, p.other, name), -50) << p.caller->user << " hears the other domain";
        EXPECT_LT(band_level(audio, p.own, name), -50) << p.caller->user << " hears himself";
    }
}

}  // namespace conference_bookings_daemon_test
