// The daemon's start with and without an administrator password: while the
// password is empty, every start logs one ALERT line that the administrator
// login is open to local connections only.
#include "tests/common/daemon_runner.h"

namespace {

const std::string alert =
    "ALERT: The administrator password is empty: the administrator login is open to local connections only";

size_t count_of(const std::string& text, const std::string& line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        n++;
    return n;
}

struct password_case {
    const char* label;
    const char* settings;
    size_t alerts_per_start;
    friend void PrintTo(const password_case& c, std::ostream* out) { *out << c.label; }
};

class admin_password_alert : public daemon_test, public ::testing::WithParamInterface<password_case> {};

TEST_P(admin_password_alert, one_alert_at_every_start_while_the_password_is_empty)
{
    const password_case& c = GetParam();
    write_settings(c.settings);
    for (int start_number = 1; start_number <= 2; start_number++) {
        pid_t pid = start(foreground_args());
        // The line logged after the alert, once more than in the starts before.
        for (int i = 0; i < 1000 && count_of(log_text(), "Working Directory is") < (size_t)start_number; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(count_of(log_text(), "Working Directory is"), (size_t)start_number) << err();
        stop(pid);
        EXPECT_EQ(count_of(log_text(), alert), c.alerts_per_start * (size_t)start_number) << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(cases, admin_password_alert,
                         ::testing::Values(password_case{"empty_password", "", 1},
                                           password_case{"password_set", "<pw_pass>s3cret-pw</pw_pass>", 0}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
