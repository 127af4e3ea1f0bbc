// The default document of the first start applied all or nothing: pbx killed
// (SIGKILL) at chosen moments while it writes the document's rows, then
// started again on the same document, ends with every row of it, and a third
// start keeps them. A start that finds its tables without a domain and
// without the temporary files of a row write says nothing of them; one that
// finds such files names their count in one log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace default_document_kill_daemon_test {

const int accounts = 150;

class default_document_kill : public daemon_test {
protected:
    std::string document_path;

    // One domain and the accounts, each a users, a user_alias and an
    // extensions row: 452 row files in document order.
    void write_document()
    {
        document_path = dir.substr(0, dir.rfind('/')) + "/document.xml";
        std::ofstream out(document_path);
        out << "<?xml version=\"1.0\"?>\n<Config>\n"
               "<SetEntry table=\"domains\" row=\"1\"><Column name=\"name\">localhost</Column></SetEntry>\n"
               "<SetEntry table=\"domain_alias\" row=\"1\"><Column name=\"domain\">1</Column>"
               "<Column name=\"name\">localhost</Column></SetEntry>\n";
        for (int i = 1; i <= accounts; i++) {
            std::string id = std::to_string(i);
            out << "<SetEntry table=\"users\" row=\"" << id << "\"><Column name=\"alias\">" << id
                << "</Column><Column name=\"domain\">1</Column><Column name=\"type\">extensions</Column>"
                   "<Column name=\"id\">" << id << "</Column></SetEntry>\n"
                << "<SetEntry table=\"user_alias\" row=\"" << id << "\"><Column name=\"user\">" << id
                << "</Column><Column name=\"domain\">1</Column><Column name=\"name\">" << 1000 + i
                << "</Column></SetEntry>\n"
                << "<SetEntry table=\"extensions\" row=\"" << id << "\"><Column name=\"first_name\">Ext " << id
                << "</Column></SetEntry>\n";
        }
        out << "</Config>\n";
    }

    std::vector<std::string> default_args() const
    {
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--default", document_path});
        return args;
    }

    int row_files(const std::string& table) const
    {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir + "/" + table, ec)) {
            std::string name = e.path().filename().string();
            n += name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
        }
        return n;
    }

    // The document applied whole: its last row written and the mark gone.
    bool wait_applied(int seconds) const
    {
        for (int i = 0; i < seconds * 100; i++) {
            if (row_files("extensions") == accounts && !std::filesystem::exists(dir + "/default_config.unfinished"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void fresh_directory()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        write_settings("<log_level>5</log_level>");
    }
};

TEST_F(default_document_kill, a_first_start_killed_during_the_document_gets_all_of_it_at_the_next)
{
    write_document();
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        fresh_directory();
        pid_t first = start(default_args());
        // The domain row is the document's first: once its file is there the
        // apply runs. Round 0 kills at once, the others a few milliseconds on.
        bool applying = false;
        for (int i = 0; i < 20000 && !applying && running(first); i++) {
            applying = std::filesystem::exists(dir + "/domains/1.xml");
            if (!applying)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(applying) << log_text();
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(random)));
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        int users_at_kill = row_files("users");
        if (round == 0) {
            EXPECT_LT(users_at_kill, accounts) << "the kill came after the apply: nothing shown";
        }

        pid_t second = start(default_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << log_text();
        EXPECT_TRUE(wait_applied(30)) << log_text();
        EXPECT_EQ(row_files("users"), accounts) << "killed with " << users_at_kill << " users rows\n" << log_text();
        EXPECT_EQ(row_files("user_alias"), accounts);
        EXPECT_EQ(row_files("extensions"), accounts);
        EXPECT_EQ(row_files("domains"), 1);
        EXPECT_FALSE(std::filesystem::exists(dir + "/default_config.unfinished"));
        if (users_at_kill < accounts) {
            EXPECT_TRUE(wait_log("Default configuration unfinished at the last start", 10)) << log_text();
        }
        stop(second);

        // A third start has nothing to undo and keeps every row.
        pid_t third = start(default_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << log_text();
        EXPECT_TRUE(wait_log("not applied: the domains table is not empty", 10)) << log_text();
        EXPECT_EQ(row_files("users"), accounts);
        EXPECT_EQ(row_files("user_alias"), accounts);
        EXPECT_EQ(row_files("extensions"), accounts);
        stop(third);
    }
}

TEST_F(default_document_kill, temporary_files_of_killed_row_writes_are_counted_in_one_line)
{
    fresh_directory();
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 41, 1, "extensions", "41");
    std::ofstream(dir + "/users/41.xml.a1B2c3") << "cut";
    std::ofstream(dir + "/users/42.xml.Zz9900") << "cut";
    std::ofstream(dir + "/extensions/index.txt.000aaa") << "cut";
    pid_t pbx = start(foreground_args());
    ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << log_text();
    EXPECT_TRUE(wait_log("Tables: removed 3 temporary files of unfinished row writes", 10)) << log_text();
    EXPECT_FALSE(std::filesystem::exists(dir + "/users/41.xml.a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/extensions/index.txt.000aaa"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/users/41.xml"));
    stop(pbx);
    // Nothing left to remove: no line at the next start.
    pbx = start(foreground_args());
    ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << log_text();
    EXPECT_EQ(log_text().find("temporary files of unfinished row writes"),
              log_text().rfind("temporary files of unfinished row writes"));
    stop(pbx);
}

}  // namespace default_document_kill_daemon_test
