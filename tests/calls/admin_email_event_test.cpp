// AdminEmail from the core: the mail of the setting its Type names (kept
// back when that setting is "false"), the two timeout counters that count
// every such event, and the types that do nothing at all.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "calls/system_events.h"
#include "tests/calls/system_events_fixture.h"

namespace admin_email_event_test {

// Sends AdminEmail events through the bus dispatcher and compares what they leave behind: the
// spooled mail, the two timeout counters and the log. The recipient list must be set before an
// event is dispatched. The counters and the log run on between events, so the tests compare them
// with values taken beforehand.
class admin_email_event : public system_events_test {
protected:
    void admin_email(const std::string& fields) { dispatch_sns_event(str_of(event_text("AdminEmail", fields))); }
};

TEST_F(admin_email_event, the_setting_of_the_type_decides_the_mail_and_the_timeouts_are_counted_anyway)
{
    struct type_case {
        const char* type;
        const char* setting_value;
        const char* mail;        // the recorded line, empty: none
        int rtp, call;           // what the counters grow by
    } cases[] = {
        {"email_address_change", "true",
         "to=<ops@localhost>\tsubject=Address change for sip:41@localhost\tbody=From a to b", 0, 0},
        {"email_rtp_timeout", "false", "", 1, 0},
        {"email_rtp_timeout", "true",
         "to=<ops@localhost>\tsubject=Address change for sip:41@localhost\tbody=From a to b", 1, 0},
        {"email_call_timeout", "false", "", 0, 1},
        {"email_call_timeout", "", "to=<ops@localhost>\tsubject=Address change for sip:41@localhost"
                                   "\tbody=From a to b", 0, 1},
    };
    set(setting_email_list_performance, "ops@localhost");
    for (const type_case& c : cases) {
        // The mail of the row before would otherwise still be there: row two expects none right
        // after row one has sent one.
        clear_spooled_mails(dir);
        // The same string is the event's Type and the name of the setting, so a row cannot switch
        // one and send the other.
        int id = find_setting_id(c.type);
        set(id, c.setting_value);
        int rtp_before = rtp_timeout_count, call_before = call_timeout_count;
        admin_email(std::string("<Type>") + c.type + "</Type><Subject>Address change for sip:41@localhost</Subject>"
                    "<Body>From a to b</Body>");
        std::vector<std::string> m = mails();
        // joined() ends each line with a newline, so an expected mail needs one too, while an
        // empty text demands that no mail went out.
        EXPECT_EQ(joined(m), *c.mail ? std::string(c.mail) + "\n" : "") << c.type << " " << c.setting_value;
        EXPECT_EQ(rtp_timeout_count - rtp_before, c.rtp) << c.type << " " << c.setting_value;
        EXPECT_EQ(call_timeout_count - call_before, c.call) << c.type << " " << c.setting_value;
    }
}

TEST_F(admin_email_event, an_unknown_or_empty_type_does_nothing_and_logs_nothing)
{
    set(setting_email_list_performance, "ops@localhost");
    int rtp_before = rtp_timeout_count, call_before = call_timeout_count;
    size_t lines_before = logged().size();
    // The type misses in three ways: a name that no setting has, no element at all, and an empty
    // element.
    admin_email("<Type>email_no_such_event</Type><Subject>s</Subject><Body>b</Body>");
    admin_email("<Subject>s</Subject><Body>b</Body>");
    admin_email("<Type></Type><Subject>s</Subject>");
    EXPECT_TRUE(mails().empty());
    EXPECT_EQ(logged().size(), lines_before) << joined(logged());
    EXPECT_EQ(rtp_timeout_count, rtp_before);
    EXPECT_EQ(call_timeout_count, call_before);
}

}  // namespace admin_email_event_test
