// The daily jobs on doc/features.xml: the daemon runs on a wall clock
// started half a minute before midnight GMT (the document names no time
// zone), with 202 in do-not-disturb and 203 and 204 logged in to queue 500
// (cells added to the document). The housekeeping's first pass after
// midnight does what the domain's reset_dnd and midnight_logout say: 202's
// do-not-disturb is off and the queue has no agent left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/features_scenario.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"

namespace features_midnight_daemon_test {

class features_midnight : public features_scenario_test {
protected:
    // The daemon on the document on a wall clock started half a minute
    // before midnight GMT, 202 in do-not-disturb and 203 and 204 logged in
    // to queue 500.
    bool start_before_midnight()
    {
        // The daemon's sleeps of 10 s and more pass in a tenth of their time.
        wall_clock_preload clock(utc_seconds(2026, 12, 11, 23, 59, 30), 10);
        if (!clock.ready)
            return false;
        bool started_up = start_features("<log_level>9</log_level>",
                                         {{"<Column name=\"mb_pin\">2022</Column>",
                                           "<Column name=\"mb_pin\">2022</Column><Column name=\"dnd\">true</Column>"},
                                          {"<Column name=\"all_agents\">203 204</Column>",
                                           "<Column name=\"all_agents\">203 204</Column>"
                                           "<Column name=\"agents\">203 204</Column>"}});
        return started_up;
    }

    // Until the first pass after midnight switched 202's do-not-disturb
    // off (150 s at most).
    bool wait_first_pass() const
    {
        for (int i = 0; i < 1500; i++) {
            if (slurp_file(dir + "/extensions/2.xml").find("<dnd>true</dnd>") == std::string::npos)
                return true;
            usleep(100000);
        }
        return false;
    }
};

TEST_F(features_midnight, the_first_pass_after_midnight_resets_do_not_disturb_and_logs_the_agents_out)
{
    bool started_up = start_before_midnight();
    ASSERT_TRUE(started_up) << err() << log_text();
    ASSERT_NE(slurp_file(dir + "/extensions/2.xml").find("<dnd>true</dnd>"), std::string::npos);
    ASSERT_NE(slurp_file(dir + "/acds/8.xml").find("<agents>203 204</agents>"), std::string::npos);

    // The first pass comes at the first quarter hour after the load,
    // 00:00 and some seconds.
    bool reset = false, logged_out = false;
    for (int i = 0; i < 1500 && !(reset && logged_out); i++) {
        reset = slurp_file(dir + "/extensions/2.xml").find("<dnd>true</dnd>") == std::string::npos;
        logged_out = slurp_file(dir + "/acds/8.xml").find("<agents>") == std::string::npos;
        if (!(reset && logged_out))
            usleep(100000);
    }
    EXPECT_TRUE(reset) << slurp_file(dir + "/extensions/2.xml") << log_text();
    EXPECT_TRUE(logged_out) << slurp_file(dir + "/acds/8.xml") << log_text();
}

}  // namespace features_midnight_daemon_test

namespace features_midnight_daemon_test {

// The extension call records of the row files before the start: cid and
// start time (seconds and milliseconds, as the daemon stores them).
void write_extension_records(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& rows)
{
    mkdir((dir + "/cdre").c_str(), 0700);
    int id = 1;
    for (const auto& r : rows)
        write_text_file(dir + "/cdre/" + std::to_string(id++) + ".xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><cid>" + r.first + "</cid><s>" +
                            r.second + "</s></row>");
    write_text_file(dir + "/cdre/index.txt", std::to_string(id));
}

// The document keeps cdr_keep at its default of seven days. The call
// records are purged as each new record is written, not by the midnight
// jobs: the two records older than seven days stay through the first pass
// and go with the record of 201's call to 202 after it; the record of the
// day before stays.
TEST_F(features_midnight, call_records_older_than_the_kept_days_go_with_the_next_record)
{
    write_extension_records(dir, {{"old-call-1", std::to_string(utc_seconds(2026, 12, 1, 10, 0, 0)) + ".000"},
                                  {"old-call-2", std::to_string(utc_seconds(2026, 12, 2, 10, 0, 0)) + ".000"},
                                  {"recent-call", std::to_string(utc_seconds(2026, 12, 11, 10, 0, 0)) + ".000"}});
    ASSERT_TRUE(start_before_midnight()) << err() << log_text();
    ASSERT_EQ(dumped_rows("cdre").size(), 3u) << log_text();
    ASSERT_TRUE(wait_first_pass()) << log_text();
    for (const char* e : {"201", "202"})
        ASSERT_TRUE(start_phone(phone_of(atoi(e)), e)) << e << "\n" << phone_of(atoi(e)).output() << log_text();

    int answered = events(phone_202, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_201.dial("sip:202@localhost"));
    ASSERT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered, 30)) << phone_202.control_text() << log_text();
    sleep(1);
    int closed = events(phone_202, "CALL_CLOSED");
    phone_201.hangup();
    ASSERT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed, 20)) << phone_202.control_text();

    std::string cids;
    bool purged = false;
    for (int i = 0; i < 150 && !purged; i++) {
        cids.clear();
        for (const std::string& row : dumped_rows("cdre"))
            cids += row + "\n";
        purged = cids.find("old-call") == std::string::npos && cids.find(" ct=d ") != std::string::npos;
        if (!purged)
            usleep(200000);
    }
    EXPECT_TRUE(purged) << cids << log_text();
    EXPECT_NE(cids.find("cid=recent-call "), std::string::npos) << cids;
}

}  // namespace features_midnight_daemon_test
