// The daemon loads its tables: the schema at start, the call records ten
// seconds later on the housekeeping thread while the web port keeps answering.
#include <sys/stat.h>

#include "tests/common/daemon_runner.h"

namespace {

using table_load = daemon_test;

void write_cdr_rows(const std::string& dir, int count)
{
    mkdir((dir + "/cdrt").c_str(), 0700);
    for (int id = 1; id <= count; id++)
        write_text_file(dir + "/cdrt/" + std::to_string(id) + ".xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><cid>call" + std::to_string(id) +
                            "</cid></row>");
    write_text_file(dir + "/cdrt/index.txt", std::to_string(count + 1));
}

// The call records wait for the housekeeping thread's pause: one daemon
// shows them loading late and their files and next id kept.
TEST_F(table_load, call_records_load_late_while_the_web_port_answers_and_keep_their_files_and_next_id)
{
    write_settings();
    write_cdr_rows(dir, 250);
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    EXPECT_EQ(log_text().find("Table cdrt: Finished reading"), std::string::npos)
        << "the call records wait for the housekeeping thread";
    EXPECT_NE(http_exchange(http_port, "GET / HTTP/1.0\r\n\r\n").find("HTTP/1.0 302 "), std::string::npos);
    ASSERT_TRUE(wait_log("Table cdrt: Finished reading 250 rows", 60)) << log_text();
    EXPECT_NE(http_exchange(http_port, "GET / HTTP/1.0\r\n\r\n").find("HTTP/1.0 302 "), std::string::npos);
    EXPECT_EQ(log_text().find("Table cdre: Finished reading"), std::string::npos) << "no line for an empty table";
    struct stat st;
    EXPECT_EQ(stat((dir + "/cdrt/1.xml").c_str(), &st), 0);
    EXPECT_EQ(stat((dir + "/cdrt/250.xml").c_str(), &st), 0);
    EXPECT_EQ(slurp_file(dir + "/cdrt/index.txt"), "251");
}

}  // namespace

namespace {

// With no usable row, the certificates table gets the built-in authority as a
// "client" and a "server" row, written to disk at start.
TEST_F(table_load, empty_certificates_table_gets_the_built_in_authority)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    std::string one = slurp_file(dir + "/certificates/1.xml");
    std::string two = slurp_file(dir + "/certificates/2.xml");
    EXPECT_NE(one.find("BEGIN CERTIFICATE"), std::string::npos) << one;
    EXPECT_NE(two.find("BEGIN CERTIFICATE"), std::string::npos) << two;
    EXPECT_NE((one + two).find("client"), std::string::npos);
    EXPECT_NE((one + two).find("server"), std::string::npos);
    EXPECT_EQ((one + two).find("PRIVATE KEY"), std::string::npos);
}

}  // namespace
