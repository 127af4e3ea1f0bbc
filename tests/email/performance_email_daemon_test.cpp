// The performance report of a running daemon at an SMTP sink: usage_graph_daemon
// (pbx with a line hook) wraps the load sampler's day on request, and the
// mail the sink takes is read by Python's email parser and PIL: one
// multipart/related mail, the page first, then the four BMP images of
// 241x101 in the order of their Content-Ids; its subject is "Office: " and
// the page's title.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_output.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"
#include "tests/email/smtp_sink.h"

namespace performance_email_daemon_test {

class performance_email_daemon : public line_daemon_test {};

TEST_F(performance_email_daemon, the_day_wrap_mails_the_page_and_the_four_images)
{
    smtp_sink sink;
    ASSERT_TRUE(sink.start(dir + "/../sink", {}));
    use_line_daemon("usage_graph_daemon", "PBX_GRAPH_DAEMON_PORT");
    write_domain_rows(dir, 1, "localhost");
    write_settings("<log_level>9</log_level><email_restart_system>false</email_restart_system><email_smtp>127.0.0.1:" + std::to_string(sink.port) +
                   "</email_smtp><email_from>pbx@x.test</email_from><sys_name>Office</sys_name>"
                   "<email_list_performance>ops@x.test; boss@x.test</email_list_performance>");
    start(foreground_args());
    connect_control(20);
    EXPECT_EQ(ask("wrap"), "wrap 0");
    ASSERT_TRUE(sink.wait_logged("DATA 2 ", 60000)) << sink.log() << log_text();
    for (int n : {1, 2}) {
        std::string read = command_output("/usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                          "/tests/email/read_mail.py '" + sink.dir + "/" + std::to_string(n) +
                                          ".eml'");
        EXPECT_EQ(read.rfind("subject=Office: Performance report ", 0), 0u) << read;
        EXPECT_NE(read.find("\ntype=multipart/related\n"
                            "part=text/html cid=\n"
                            "part=image/bmp cid=<performance.bmp> image=241x101\n"
                            "part=image/bmp cid=<calls.bmp> image=241x101\n"
                            "part=image/bmp cid=<registrations.bmp> image=241x101\n"
                            "part=image/bmp cid=<mos.bmp> image=241x101\n"),
                  std::string::npos)
            << read;
        EXPECT_NE(read.find("Uptime"), std::string::npos) << read;
    }
    std::string log = sink.log();
    EXPECT_NE(log.find("CMD RCPT TO:<ops@x.test>"), std::string::npos) << log;
    EXPECT_NE(log.find("CMD RCPT TO:<boss@x.test>"), std::string::npos) << log;
}

}  // namespace performance_email_daemon_test
