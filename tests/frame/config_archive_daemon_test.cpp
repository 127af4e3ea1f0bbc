// The configuration archives in the running daemon: the built-in default.tar
// at a first start without domains, an archive named by --default, and a
// backup restored through the test hook as the restore form will do it, also
// with --config naming a settings file outside the working directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/line_daemon_client.h"

namespace config_archive_daemon_test {

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        n++;
    return n;
}

class config_archive_daemon : public line_daemon_test {
protected:
    std::string scratch;    // beside dir, outside the daemon's working directory

    void SetUp() override
    {
        line_daemon_test::SetUp();
        scratch = dir.substr(0, dir.rfind('/'));
    }

    // A disabled trunk with an account: the core logs its name each time the
    // trunk is set up, which shows when the application sent the trunks.
    void write_trunk_row()
    {
        ASSERT_EQ(system(("mkdir -p " + dir + "/trunks").c_str()), 0);
        write_text_file(dir + "/trunks/1.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>alpha</name>"
                                               "<reg_account>acct</reg_account><dis>true</dis></row>");
    }

    void start_hook_daemon()
    {
        use_line_daemon("config_tar_daemon", "PBX_CONFIG_DAEMON_PORT");
        write_settings("<log_level>9</log_level>");
        write_trunk_row();
        start(foreground_args());
        connect_control(30);
        ASSERT_TRUE(wait_log("Starting thread", 20)) << err();
    }

    bool wait_count(const std::string& part, int n, int seconds) const
    {
        for (int i = 0; i < seconds * 50; i++) {
            if (count_of(log_text(), part) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(config_archive_daemon, first_start_restores_the_built_in_default)
{
    write_settings();
    write_trunk_row();
    std::string settings_before = slurp_file(dir + "/pbx.xml");
    std::vector<std::string> args = foreground_args();
    args.push_back("--log");
    args.push_back("9");
    pid_t first = start(args);
    ASSERT_TRUE(wait_log("Configuration: Successfully loaded configuration", 20)) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << "the web answers on the command-line port";
    // The log is written by its own thread: the restart's line may follow.
    ASSERT_TRUE(wait_log(": Restart\n", 20)) << log_text();
    std::string log = log_text();
    EXPECT_EQ(count_of(log, "Restoring default configuration"), 1) << log;
    EXPECT_EQ(log.find("Cannot restore"), std::string::npos) << log;
    size_t restart = log.find("Restart");
    EXPECT_NE(restart, std::string::npos) << log;
    // The load sampler's start line is of level 8: after the restart the level
    // of --log still holds.
    ASSERT_TRUE(wait_log("Load sampler started at slot", 20));
    EXPECT_GT(log_text().find("Load sampler started at slot"), restart) << log_text();
    // The trunks reach the core after the restart emptied it.
    ASSERT_TRUE(wait_log("Trunk alpha is disabled. Not sending registration", 20)) << log_text();
    EXPECT_GT(log_text().rfind("Trunk alpha is disabled"), restart) << log_text();
    EXPECT_NE(slurp_file(dir + "/domains/1.xml").find("<name>localhost</name>"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/domain_alias/1.xml").find("<name>localhost</name>"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/domains/index.txt"), "2");
    std::string settings_after = slurp_file(dir + "/pbx.xml");
    for (const char* port : {"ip_sip_udp_port", "ip_ldap_port", "ip_snmp_port", "ip_tftp_port"}) {
        std::string open = std::string("<") + port + ">";
        size_t was = settings_before.find(open), now = settings_after.find(open);
        ASSERT_NE(now, std::string::npos) << port;
        EXPECT_EQ(settings_after.substr(now, settings_after.find('<', now + 1) - now),
                  settings_before.substr(was, settings_before.find('<', was + 1) - was)) << port;
    }
    EXPECT_EQ(settings_after.find("<ip_http_port>" + std::to_string(http_port)), std::string::npos)
        << "the command-line port is for this run only";
    stop(first);
    int first_run_threads = count_of(log_text(), "Starting thread");

    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    // The log still holds the first run's lines: wait for the second start's own.
    ASSERT_TRUE(wait_log_count("Starting thread", first_run_threads + 1, 20)) << log_text();
    EXPECT_EQ(count_of(log_text(), "Restoring default configuration"), 1) << "a second start restores nothing";
    EXPECT_EQ(count_of(log_text(), "Starting up version"), 2);
}

TEST_F(config_archive_daemon, default_option_names_an_archive)
{
    write_settings();
    std::string src = scratch + "/src";
    ASSERT_EQ(system(("mkdir -p " + src + "/domains && printf '%s' '<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<row><name>other.org</name></row>' > " + src + "/domains/4.xml && printf 5 > " + src +
                      "/domains/index.txt && tar --format=ustar -C " + src + " -cf " + dir + "/mine.tar domains")
                         .c_str()),
              0);
    std::vector<std::string> args = foreground_args();
    args.push_back("--default");
    args.push_back("mine.tar");
    start(args);
    ASSERT_TRUE(wait_log("Configuration: Successfully loaded configuration", 20)) << err();
    EXPECT_NE(slurp_file(dir + "/domains/4.xml").find("other.org"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/domains/1.xml"), "");
}

TEST_F(config_archive_daemon, backup_and_restore_in_the_running_daemon)
{
    start_hook_daemon();
    ASSERT_EQ(ask("set adrbook new name alpha"), "row 1");
    ASSERT_EQ(ask("set adrbook new name beta"), "row 2");
    ASSERT_EQ(ask("setting log_keep 7"), "setting log_keep");
    // The address book is read late (10 s in); after that a restore reads it again at once.
    ASSERT_TRUE(wait_count("Table adrbook: Finished reading 2 rows", 1, 30)) << log_text();
    ASSERT_EQ(system(("mkdir -p " + dir + "/recordings && printf RIFF > " + dir + "/recordings/kept.wav").c_str()), 0);
    std::string backup = scratch + "/backup.tar";
    std::string answer = ask("backup " + backup);
    ASSERT_NE(answer, "backup 0");

    std::string listing = command_output("LC_ALL=C tar -tvf " + backup + " 2>&1");
    EXPECT_EQ(listing.find("warning"), std::string::npos) << listing;
    EXPECT_EQ(listing.substr(listing.find("\n") - 8, 8), " pbx.xml") << listing;
    EXPECT_EQ(count_of(listing, "/\n"), 30) << "29 table directories and recordings/";
    EXPECT_EQ(count_of(listing, "drwxr-xr-x 500/100 "), 30) << listing;
    EXPECT_NE(listing.find("-rw-r--r-- 500/100 "), std::string::npos) << listing;
    std::string python = command_output("python3 -c 'import tarfile,sys\nprint(len(tarfile.open(sys.argv[1]).getnames()))' " + backup);
    EXPECT_EQ(std::stoi(python), count_of(listing, "\n"));

    ASSERT_EQ(ask("set domains 1 name changed.org"), "row 1");
    ASSERT_EQ(ask("set adrbook new name gamma"), "row 3");
    ASSERT_EQ(ask("set cdrt new cid call-1"), "row 1");
    ASSERT_EQ(ask("setting log_keep 9"), "setting log_keep");
    ASSERT_EQ(system(("printf RIFF > " + dir + "/recordings/new.wav").c_str()), 0);
    std::string subject = ask("get certificates 1 subject");
    ASSERT_NE(subject, "value ");

    ASSERT_TRUE(wait_count("Trunk alpha is disabled", 1, 20)) << log_text();
    int trunk_starts_before_restore = count_of(log_text(), "Trunk alpha is disabled");
    ASSERT_EQ(ask("restore " + backup), "restore ok");
    EXPECT_EQ(ask("get domains 1 name"), "value localhost");
    EXPECT_EQ(ask("get adrbook 2 name"), "value beta");
    EXPECT_EQ(ask("get adrbook 3 name"), "value ");
    EXPECT_EQ(ask("get cdrt 1 cid"), "value call-1") << "call records are not part of a backup";
    EXPECT_EQ(ask("get certificates 1 subject"), subject);
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<log_keep>7</log_keep>"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/recordings/new.wav"), "");
    EXPECT_EQ(slurp_file(dir + "/recordings/kept.wav"), "RIFF");
    std::string row = ask("set adrbook new name delta");
    EXPECT_GE(std::stoi(row.substr(4)), 3) << row;
    EXPECT_TRUE(wait_count("Trunk alpha is disabled", trunk_starts_before_restore + 1, 20))
        << "the trunks go to the core again after the restore" << log_text();

    // The same archive unpacked and packed again by GNU tar restores the same rows.
    std::string unpacked = scratch + "/unpacked";
    ASSERT_EQ(system(("mkdir " + unpacked + " && tar -C " + unpacked + " -xf " + backup + " && tar --format=ustar -C " +
                      unpacked + " -cf " + scratch + "/again.tar .")
                         .c_str()),
              0);
    ASSERT_EQ(ask("set domains 1 name again.org"), "row 1");
    ASSERT_EQ(ask("restore " + scratch + "/again.tar"), "restore ok");
    EXPECT_EQ(ask("get domains 1 name"), "value localhost");
    EXPECT_EQ(ask("get adrbook 1 name"), "value alpha");

    // A refused archive changes nothing.
    ASSERT_EQ(system(("head -c 1500 " + backup + " > " + scratch + "/cut.tar").c_str()), 0);
    ASSERT_EQ(ask("set domains 1 name kept.org"), "row 1");
    EXPECT_EQ(ask("restore " + scratch + "/cut.tar"), "restore refused");
    EXPECT_EQ(ask("get domains 1 name"), "value kept.org");
}

// Whether something answers a SIP OPTIONS over UDP on the port.
bool sip_answers(int port)
{
    std::string out = command_output("timeout 10 sipsak -vv -s sip:probe@127.0.0.1:" + std::to_string(port) + " 2>&1");
    return out.find("SIP/2.0 ") != std::string::npos;
}

// A restore whose settings move a port reopens the listeners in the running
// daemon. The ports that stay are bound again while the web and SIP loops
// may still wait on their old sockets, the daemon stays up, and the moved
// service answers on its new port; each case there and back.
TEST_F(config_archive_daemon, a_restore_that_moves_a_port_reopens_the_listeners)
{
    start_hook_daemon();
    ASSERT_TRUE(wait_connect("127.0.0.1", ldap_port, 20)) << log_text();
    const std::string settings = slurp_file(dir + "/pbx.xml");
    std::string src = scratch + "/moved";
    ASSERT_EQ(mkdir(src.c_str(), 0700), 0);
    struct moved_port {
        const char* what;
        std::vector<std::string> elements;  // moved together, all on one port before
        int* port;
        bool (*answers)(int port);
    } cases[] = {
        {"the LDAP port (the web ports stay)", {"ip_ldap_port"}, &ldap_port,
         [](int port) { return can_connect("127.0.0.1", port); }},
        {"the SIP UDP and TCP port (TLS stays)", {"ip_sip_udp_port", "ip_sip_tcp_port"}, &sip_port, sip_answers},
    };
    for (const moved_port& c : cases) {
        for (int port : {free_tcp_udp_port(), *c.port}) {
            SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(port));
            std::string moved = settings;
            for (const std::string& name : c.elements) {
                std::string element = "<" + name + ">" + std::to_string(*c.port) + "</" + name + ">";
                size_t at = moved.find(element);
                ASSERT_NE(at, std::string::npos) << settings;
                moved.replace(at, element.size(), "<" + name + ">" + std::to_string(port) + "</" + name + ">");
            }
            write_text_file(src + "/pbx.xml", moved);
            ASSERT_EQ(system(("tar --format=ustar -C " + src + " -cf " + scratch + "/moved.tar pbx.xml").c_str()), 0);
            EXPECT_EQ(ask("restore " + scratch + "/moved.tar"), "restore ok");
            EXPECT_TRUE(wait_until([&] { return c.answers(port); }, 20)) << log_text();
            EXPECT_EQ(log_text().find("FATAL"), std::string::npos) << log_text();
            EXPECT_TRUE(can_connect("127.0.0.1", http_port)) << log_text();
        }
    }
}

// --config names a settings file outside the working directory, by an
// absolute path or one that climbs out with "../".
class config_archive_settings_outside : public config_archive_daemon,
                                        public ::testing::WithParamInterface<bool> {
protected:
    std::string settings_path;      // as --config names it
    std::string settings_file;      // where it lies

    void start_with_config()
    {
        mkdir((scratch + "/conf").c_str(), 0700);
        settings_file = scratch + "/conf/pbx.xml";
        settings_path = GetParam() ? settings_file : "../conf/pbx.xml";
        use_line_daemon("config_tar_daemon", "PBX_CONFIG_DAEMON_PORT");
        write_text_file(settings_file, settings_text("<log_level>9</log_level>"));
        std::vector<std::string> args = foreground_args();
        args.push_back("--config");
        args.push_back(settings_path);
        start(args);
        connect_control(30);
        ASSERT_TRUE(wait_log("Starting thread", 20)) << err();
    }
};

TEST_P(config_archive_settings_outside, backup_holds_it_as_pbx_xml_and_restores_it_there)
{
    start_with_config();
    ASSERT_EQ(ask("get domains 1 name"), "value localhost");
    ASSERT_EQ(ask("setting log_keep 7"), "setting log_keep");
    ASSERT_NE(slurp_file(settings_file).find("<log_keep>7</log_keep>"), std::string::npos);
    std::string backup = scratch + "/backup.tar";
    ASSERT_NE(ask("backup " + backup), "backup 0");
    std::string listing = command_output("LC_ALL=C tar -tf " + backup + " 2>&1");
    EXPECT_EQ(listing.substr(0, listing.find('\n')), "pbx.xml") << listing;

    // A backup of before named the member by the path --config gave;
    // GNU tar writes one so with -P.
    std::string old_backup = scratch + "/old.tar";
    ASSERT_EQ(system(("cd " + dir + " && tar --format=ustar -P -cf " + old_backup + " " + settings_path + " domains")
                         .c_str()),
              0);
    std::string old_listing = command_output("LC_ALL=C tar -P -tf " + old_backup + " 2>&1");
    ASSERT_EQ(old_listing.substr(0, old_listing.find('\n')), settings_path) << old_listing;

    for (const std::string& archive : {backup, old_backup}) {
        SCOPED_TRACE(archive);
        ASSERT_EQ(ask("set domains 1 name changed.org"), "row 1");
        ASSERT_EQ(ask("setting log_keep 9"), "setting log_keep");
        EXPECT_EQ(ask("restore " + archive), "restore ok") << log_text();
        EXPECT_EQ(ask("get domains 1 name"), "value localhost");
        EXPECT_NE(slurp_file(settings_file).find("<log_keep>7</log_keep>"), std::string::npos);
        EXPECT_EQ(slurp_file(dir + "/pbx.xml"), "") << "nothing but the settings file holds the settings";
    }
}

INSTANTIATE_TEST_SUITE_P(paths, config_archive_settings_outside, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "absolute" : "parent_relative";
                         });

}  // namespace config_archive_daemon_test
