// The daemon started with --default naming a configuration document: on a
// working directory without domains the document is applied, settings and
// rows, and no "localhost" is made; a start that finds domains leaves them.
#include <gtest/gtest.h>

#include "tests/common/daemon_runner.h"

namespace config_default_daemon_test {

// Starts the daemon twice on one working directory with the same --default path and compares the
// log and the stored files after each run. The document is changed between the runs, so settings
// or rows taken from it a second time would show. wait_started polls the log for the last start-up
// line, which has to be there before the daemon is stopped and its files are read.
class config_default_daemon : public daemon_test {
protected:
    // Waits until the log holds the start-up's last line count times.
    bool wait_started(int count)
    {
        // 1000 rounds of 20 ms give a limit of about 20 seconds.
        for (int i = 0; i < 20 * 50; i++) {
            std::string log = log_text();
            int n = 0;
            for (size_t at = log.find("Working Directory is"); at != std::string::npos;
                 at = log.find("Working Directory is", at + 1))
                n++;
            if (n >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

std::string document(const std::string& domain, const std::string& max_tar)
{
    // The domains table is emptied before row 2 is written, and the alias row 5 points to that
    // domain through its cell "2".
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<Config><SetSetting name=\"max_tar\">" + max_tar +
           "</SetSetting><DeleteTable table=\"domains\"/><SetEntry table=\"domains\" row=\"2\"><Column name=\"name\">" +
           domain + "</Column></SetEntry><SetEntry table=\"domain_alias\" row=\"5\"><Column name=\"domain\">2"
           "</Column><Column name=\"name\">" + domain + "</Column></SetEntry></Config>";
}

TEST_F(config_default_daemon, document_applies_only_to_a_start_without_domains)
{
    // The document lies beside the working directory, not in it.
    std::string path = dir + "/../default.xml";
    write_settings();
    write_text_file(path, document("conf.example", "4096"));
    std::vector<std::string> args = foreground_args();
    args.push_back("--default");
    args.push_back(path);
    pid_t pid = start(args);
    ASSERT_TRUE(wait_started(1)) << err();
    EXPECT_NE(log_text().find("Restoring default configuration"), std::string::npos);
    stop(pid);
    // Read after the stop, so that lines written late in the run are covered too.
    EXPECT_EQ(log_text().find("Creating default domain"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/domains/2.xml").find("<name>conf.example</name>"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/domain_alias/5.xml").find("<name>conf.example</name>"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<max_tar>4096</max_tar>"), std::string::npos);

    // Both values differ from the first document, so either one turning up would show that it was
    // applied again.
    write_text_file(path, document("other.example", "8192"));
    pid = start(args);
    // The log still holds the line of the first start, so the second start is complete at two;
    // waiting for one would return at once.
    ASSERT_TRUE(wait_started(2)) << err();
    stop(pid);
    EXPECT_NE(slurp_file(dir + "/domains/2.xml").find("<name>conf.example</name>"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/pbx.xml").find("<max_tar>8192</max_tar>"), std::string::npos);
}

}  // namespace config_default_daemon_test
