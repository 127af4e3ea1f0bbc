// The daemon reads its zones at start-up: the built-in ones, or those of
// html/timezones.xml; a file with another root gives no zone line and the
// daemon runs on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/common/daemon_runner.h"

namespace timezone_daemon_test {

class timezone_daemon : public daemon_test {
protected:
    // The "Found time zones" line of the log, or empty once the daemon is up without one.
    std::string zone_line()
    {
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        EXPECT_TRUE(wait_log("Starting up version", 20)) << err();
        EXPECT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
        // Start-up logs its working directory after reading the zones.
        EXPECT_TRUE(wait_log("Working Directory is", 20)) << err();
        std::string log = log_text();
        size_t at = log.find("Found time zones");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    }

    void put_zones(const std::string& text)
    {
        mkdir((dir + "/html").c_str(), 0700);
        write_text_file(dir + "/html/timezones.xml", text);
    }
};

TEST_F(timezone_daemon, built_in_zones_are_logged_once)
{
    std::string line = zone_line();
    EXPECT_EQ(line.rfind("Found time zones GMT Africa/Abidjan ", 0), 0u) << line;
    EXPECT_NE(line.find(" Europe/Berlin "), std::string::npos);
    EXPECT_EQ(log_text().find("Found time zones", log_text().find("Found time zones") + 1), std::string::npos);
}

TEST_F(timezone_daemon, html_file_replaces_the_built_in_zones)
{
    put_zones("<timezones><zone name=\"Here\"><gmt_offset>60</gmt_offset></zone>"
              "<zone name=\"There\"><gmt_offset>-60</gmt_offset></zone></timezones>");
    std::string line = zone_line();
    EXPECT_EQ(line.substr(0, line.find_last_not_of("\r") + 1), "Found time zones Here There");
}

TEST_F(timezone_daemon, another_root_gives_no_zones_and_the_daemon_runs_on)
{
    put_zones("<zones><zone name=\"Here\"><gmt_offset>60</gmt_offset></zone></zones>");
    EXPECT_EQ(zone_line(), "");
    EXPECT_TRUE(running(started.back()));
}

}
