// The sweep of legs that lived too long: the age limit from the setting
// max_call_duration, the expiry file of each leg it ends, and the sweep that
// every removed call runs, nested sweeps included.
#include <gtest/gtest.h>

#include "calls/call_ending.h"
#include "call_ending_fixture.h"
#include "db/column_names.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace expired_legs_test {

const uint64_t now_ms = 1800000000000ULL;

class expired_legs : public call_ending_test {
protected:
    // A one-leg call whose leg started age_seconds before now_ms.
    static int old_leg(int age_seconds, const char* port)
    {
        walltime_pin(now_ms - (uint64_t)age_seconds * 1000);
        int call = make_call("caller", "connected");
        int leg = add_leg(call, port);
        walltime_pin(now_ms);
        return leg;
    }
};

struct age_case {
    const char* max_call_duration;
    int age_seconds;
    bool ends;
};

TEST_F(expired_legs, the_limit_is_the_call_duration_plus_ten_minutes_or_eight_hours)
{
    const age_case cases[] = {
        {"3600", 4200, false}, {"3600", 4201, true},  {"", 28800, false},
        {"", 28801, true},     {"0", 28800, false},   {"0", 28801, true},
    };
    for (const age_case& c : cases) {
        set_setting_raw(setting_max_call_duration, str(c.max_call_duration));
        int leg = old_leg(c.age_seconds, "5");
        int call = legs.get(leg, column::ref).to_int();
        remove_expired_legs();
        std::string file = "expired-" + std::to_string(leg) + ".txt";
        EXPECT_EQ(legs.has_row(leg), !c.ends) << c.max_call_duration << " " << c.age_seconds;
        EXPECT_EQ(cobjs.has_row(call), !c.ends) << c.max_call_duration << " " << c.age_seconds;
        EXPECT_EQ(file_exists(s(file)), c.ends) << c.max_call_duration << " " << c.age_seconds;
        legs.delete_rows(column::ref, str::format("%d", call));
        cobjs.delete_row(call);
    }
}

TEST_F(expired_legs, the_expiry_file_holds_every_column_of_the_leg)
{
    set_setting_raw(setting_max_call_duration, str("3600"));
    int leg = old_leg(5000, "17");
    legs.set(leg, column::ext, "40", false, false);
    legs.set(leg, column::cc, "0.12", false, false);
    legs.set(leg, column::tapi, "3 line", false, false);
    str start = legs.get(leg, column::start);
    int call = legs.get(leg, column::ref).to_int();
    remove_expired_legs();
    std::string expected = "reference: " + std::to_string(call) + "\r\n" +
                           "call_id: 17\r\n"
                           "extension: 40\r\n"
                           "trunk: \r\n"
                           "registration: \r\n"
                           "inbound: true\r\n"
                           "from: <sip:a@b>\r\n"
                           "to: <sip:c@d>\r\n"
                           "state: \r\n"
                           "start: " + text_of(start) + "\r\n"
                           "connect: \r\n"
                           "dtmf_digits: \r\n"
                           "dtmf_stamp: \r\n"
                           "connect_symbol: \r\n"
                           "charge_user: \r\n"
                           "charge_remote_party: \r\n"
                           "charge_price: \r\n"
                           "charge_duration: \r\n"
                           "charge_cost: 0.12\r\n"
                           "secure: \r\n"
                           "codec: \r\n"
                           "tap: \r\n"
                           "listener: \r\n"
                           "source: \r\n"
                           "rec: \r\n"
                           "picture: \r\n"
                           "dp_prio: \r\n"
                           "tapi: 3 line\r\n";
    EXPECT_EQ(slurp("expired-" + std::to_string(leg) + ".txt"), expected);
    EXPECT_EQ(text_of(start), "1799995000.0");
    bool logged_removal = false;
    for (const std::string& line : logged())
        logged_removal = logged_removal || line == "Removing expired call";
    EXPECT_TRUE(logged_removal);
}

// An ended call sweeps; the expired leg it ends removes its own call, whose
// sweep runs inside and must skip the rows already gone.
TEST_F(expired_legs, removing_a_call_sweeps_and_nested_sweeps_skip_rows_gone)
{
    set_setting_raw(setting_max_call_duration, str("3600"));
    int first_old = old_leg(5000, "1");
    int second_old = old_leg(6000, "2");
    int fresh = old_leg(10, "3");
    uint64_t unanswered = ended_calls_unanswered, answered = ended_calls_answered;
    end_leg(legs.get(fresh, column::ref).to_int(), fresh, str());
    EXPECT_EQ(legs.row_count(), 0);
    EXPECT_EQ(cobjs.row_count(), 0);
    EXPECT_EQ(ended_calls_unanswered + ended_calls_answered - unanswered - answered, 3u);
    EXPECT_TRUE(file_exists(s("expired-" + std::to_string(first_old) + ".txt")));
    EXPECT_TRUE(file_exists(s("expired-" + std::to_string(second_old) + ".txt")));
    EXPECT_FALSE(file_exists(s("expired-" + std::to_string(fresh) + ".txt")));
}

}  // namespace expired_legs_test
