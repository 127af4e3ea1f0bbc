// The email code's log wrapper: category 4, and a line that is not written is
// not formatted either.
#include <gtest/gtest.h>

#include "email/email_log.h"
#include "tests/common/log_capture.h"

TEST(email_log, formats_and_writes_only_at_or_below_the_level_with_email_on)
{
    log_capture_start();
    set_log_level(5);
    int formatted = 0;
    counted_format_arg arg{&formatted};
    set_log_category(4, false);
    log_email(1, "SMTP: %s", arg);
    EXPECT_EQ(formatted, 0);
    set_log_category(4, true);
    log_email(6, "SMTP: %s", arg);
    EXPECT_EQ(formatted, 0);
    log_email(5, "SMTP: %s %d", arg, 25);
    EXPECT_EQ(formatted, 1);
    log_email(5, "SMTP: ready");
    EXPECT_EQ(log_capture_lines(), (std::vector<std::string>{"SMTP: counted 25", "SMTP: ready"}));
    log_up = false;
}
