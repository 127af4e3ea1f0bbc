// What a start does to its working directory: an empty one is filled, a second
// start keeps what is there, a broken pbx.xml is kept as it is, and --dir and
// --config choose where.
#include "tests/common/daemon_runner.h"
#include "tests/common/private_network.h"

namespace {

// Some of these daemons run on the default ports (no settings, or settings it
// cannot read): a network of their own keeps other tests' peers off them.
class working_directory : public daemon_test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(enter_private_network()) << "needs a private network namespace (root)";
        daemon_test::SetUp();
    }
};

TEST_F(working_directory, empty_directory_comes_up_and_gets_its_settings_file)
{
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string settings = slurp_file(dir + "/pbx.xml");
    EXPECT_EQ(settings.rfind("<?xml", 0), 0u);
    EXPECT_NE(settings.find("<pbx-config>"), std::string::npos);
    EXPECT_TRUE(wait_log("Working Directory is ", 20));
}

TEST_F(working_directory, second_start_keeps_the_settings_of_the_first)
{
    write_settings("<http_rate>7</http_rate><log_filename>log-$.txt</log_filename>");
    pid_t first = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    stop(first);
    std::string after_first = slurp_file(dir + "/pbx.xml");
    EXPECT_NE(after_first.find("<http_rate>7</http_rate>"), std::string::npos);
    // New web ports: the first daemon's closed connections may still hold its own.
    http_port = free_tcp_udp_port();
    https_port = free_tcp_udp_port();
    pid_t second = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    EXPECT_TRUE(running(second));
    std::string after_second = slurp_file(dir + "/pbx.xml");
    EXPECT_NE(after_second.find("<http_rate>7</http_rate>"), std::string::npos);
    EXPECT_NE(after_second.find("<ip_ldap_port>" + std::to_string(ldap_port) + "</ip_ldap_port>"),
              std::string::npos);
}

TEST_F(working_directory, broken_settings_file_comes_up_and_is_kept)
{
    const std::string broken[] = {
        settings_text("").substr(0, 150),                    // cut short: no end tag
        "this is not xml at all",
        "<?xml version=\"1.0\"?>\r\n<other-root><ip_http_port>1</ip_http_port></other-root>",
    };
    for (const std::string& content : broken) {
        write_text_file(dir + "/pbx.xml", content);
        write_text_file(dir + "/keep.txt", "other file");
        pid_t pid = start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << content;
        EXPECT_TRUE(wait_log("Settings file pbx.xml", 20));
        stop(pid);
        EXPECT_EQ(slurp_file(dir + "/pbx.xml"), content);
        EXPECT_EQ(slurp_file(dir + "/keep.txt"), "other file");
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
    }
}

TEST_F(working_directory, dir_and_config_choose_the_files)
{
    // Started elsewhere; --dir moves it, --config names the settings file.
    write_text_file(dir + "/other.xml", settings_text("<http_rate>9</http_rate>"));
    std::vector<std::string> args = {"--no-daemon", "--dir", dir, "--config", "other.xml", "--http-port",
                                     std::to_string(http_port), "--https-port", std::to_string(https_port)};
    std::string elsewhere = dir + "/../elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::string saved_dir = dir;
    dir = elsewhere;            // start() enters this one first
    start(args);
    dir = saved_dir;
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    EXPECT_TRUE(wait_connect("127.0.0.1", ldap_port, 20));     // read from other.xml
    EXPECT_TRUE(wait_log("Working Directory is ", 20));
    EXPECT_FALSE(std::ifstream(dir + "/pbx.xml").good());
    EXPECT_FALSE(std::ifstream(elsewhere + "/pbx.xml").good());
    EXPECT_NE(slurp_file(dir + "/other.xml").find("<http_rate>9</http_rate>"), std::string::npos);
}

}
