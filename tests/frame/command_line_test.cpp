// The command line of the built pbx: --version, refused options and missing
// arguments, seen from outside; and the parser's own rules in-process.
#include <unistd.h>

#include "tests/common/daemon_runner.h"
#include "frame/command_line.h"
#include "frame/process.h"

namespace {

// Kept byte for byte, CRLF line ends included: one test compares it with what the process writes
// to stderr, another with usage_text() in-process. The text for --help is a different one and must
// not contain "tiller".
const char* const usage_lines =
    "usage: tiller\r\n"
    "--no-daemon: Do not detach from tty\r\n"
    "--dir <dir>: Set root directory\r\n"
    "--http-port <n>: set http port\r\n"
    "--https-port <n>: set https port\r\n"
    "--http-dir <dir>: Set http dir\r\n"
    "--version: report version\r\n"
    "--log: Set log level\r\n"
    "--no-check-ports: Don't check ports during startup\r\n"
    "--flash: Assume slow file system\r\n"
    "--ipv4 <true|false>: Use IPv4\r\n"
    "--ipv6 <true|false>: Use IPv6\r\n"
    "--config <f>: read configuration from file f\r\n"
    "--pidfile <f>: Write PID to file f\r\n"
    "--default <f>: read default config from file f\r\n";

using command_line_process = daemon_test;

TEST_F(command_line_process, version_goes_to_stderr_and_exits_zero)
{
    pid_t pid = start({"--version"});
    EXPECT_EQ(wait_exit(pid, 20), 0);
    EXPECT_EQ(err(), std::string("Version: ") + pbx_version + "\n");
}

TEST_F(command_line_process, refused_arguments_print_the_usage_and_exit_one)
{
    // named is the option the error message must quote. When an argument is missing, that is the
    // option left without its value.
    struct refused {
        std::vector<std::string> args;
        std::string named;
    };
    // A refusal may follow accepted options: in the "--log" row, "3" is consumed as the level, so
    // the message names "-v".
    const refused cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--http-port"}, "--http-port"},                 // argument missing
        {{"--no-daemon", "--pidfile"}, "--pidfile"},
        {{"--log", "3", "-v"}, "-v"},
        {{"--NO-DAEMON"}, "--NO-DAEMON"},                 // names are case-sensitive
        {{"--dir"}, "--dir"},
    };
    for (const refused& c : cases) {
        // The exact comparison below must see this run's output alone, so what the previous case
        // wrote is cleared first.
        write_text_file(stderr_path, "");
        pid_t pid = start(c.args);
        EXPECT_EQ(wait_exit(pid, 20), 1) << c.named;
        // The error line ends in a bare LF, while the usage after it keeps its CRLF.
        EXPECT_EQ(err(), "Error parsing " + c.named + "\n" + usage_lines) << c.named;
    }
}

// --help is an answer, not an error: the usage under the program's own name,
// every option (the ports too) and exit 0; -h the same.
TEST_F(command_line_process, help_prints_the_usage_under_the_programs_name_and_exits_zero)
{
    for (const char* asked : {"--help", "-h"}) {
        write_text_file(stderr_path, "");
        pid_t pid = start({"--no-daemon", asked});
        EXPECT_EQ(wait_exit(pid, 20), 0) << asked;
        std::string text = err();
        // rfind with position 0 can match only at the very start, so this is a prefix check.
        EXPECT_EQ(text.rfind("usage: pbx [options]\n", 0), 0u) << text;
        EXPECT_EQ(text.find("Error parsing"), std::string::npos) << text;
        EXPECT_EQ(text.find("tiller"), std::string::npos) << text;
        // The newline and two spaces put before each name require the option to begin its own
        // indented line; a mention inside another option's description does not count.
        for (const char* option : {"--no-daemon", "--dir <dir>", "--http-port <n>", "--https-port <n>",
                                   "--http-dir <dir>", "--version", "--log", "--no-check-ports", "--flash",
                                   "--ipv4", "--ipv6", "--config <f>", "--pidfile <f>", "--default <f>", "--help"})
            EXPECT_NE(text.find(std::string("\n  ") + option), std::string::npos) << option;
    }
}

TEST_F(command_line_process, usage_text_has_fifteen_crlf_lines)
{
    std::string text = usage_lines;
    size_t count = 0;
    // Stepping by 2 skips the CRLF just found. The 15 are the usage line and 14 options.
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        count++;
    EXPECT_EQ(count, 15u);
    str built = usage_text();
    EXPECT_EQ(std::string(built.data(), (size_t)built.length()), text);
}

TEST(command_line, http_dir_gets_one_separator)
{
    struct row {
        const char* given;
        const char* expected;
    };
    // The separator added follows the path's own style: "c:\web" gets a backslash, "web" a slash.
    // A path already ending in either stays as it is, and an empty one becomes "/".
    const row rows[] = {
        {"web", "web/"}, {"c:\\web", "c:\\web\\"}, {"web/", "web/"}, {"c:\\web\\", "c:\\web\\"}, {"", "/"},
    };
    for (const row& r : rows) {
        str out = http_dir_with_separator(r.given);
        EXPECT_EQ(std::string(out.data(), (size_t)out.length()), r.expected) << r.given;
    }
}

TEST(command_line, values_and_switches)
{
    // Values, unlike option names, ignore case: "TRUE" switches IPv4 on. "yes" counts as false and
    // is not refused. The "-1" after --log is taken as its value despite the dash.
    const char* argv[] = {"pbx", "--ipv4", "TRUE", "--ipv6", "yes", "--http-port", "81", "--http-port", "8080",
                          "--log", "-1", "--no-check-ports", "--flash", "--pidfile", "p.pid", "--no-daemon"};
    command_line cl;
    str message;
    EXPECT_EQ(parse_command_line((int)(sizeof argv / sizeof *argv), argv, cl, message), command_line_go_on);
    EXPECT_TRUE(cl.ipv4);
    EXPECT_FALSE(cl.ipv6);
    EXPECT_EQ(cl.http_port, 8080);      // the later one wins
    // Not on this command line, so it keeps its initial 0.
    EXPECT_EQ(cl.https_port, 0);
    EXPECT_EQ(cl.log_level, -1);
    EXPECT_FALSE(cl.check_ports);
    EXPECT_TRUE(cl.flash);
    EXPECT_FALSE(cl.daemon);
    EXPECT_TRUE(cl.has_pid_file);
    EXPECT_TRUE(cl.pid_file == "p.pid");
    EXPECT_TRUE(message.empty());
}

TEST(command_line, dir_takes_effect_before_a_later_version)
{
    // --dir changes the working directory of the whole test process during parsing, so the old one
    // is saved here and restored at the end.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // mkdtemp writes the generated name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/pbx_cl_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // Parsing ends at --version: "--bogus" behind it is never refused, and the result is exit
    // status 0 with the version as message.
    const char* argv[] = {"pbx", "--dir", tmpl, "--version", "--bogus"};
    command_line cl;
    str message;
    EXPECT_EQ(parse_command_line(5, argv, cl, message), 0);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, tmpl);
    EXPECT_TRUE(message == str::format("Version: %s\n", pbx_version));
    // Leave the directory before removing it, or later tests would run in one that no longer
    // exists.
    ASSERT_EQ(chdir(old), 0);
    rmdir(tmpl);
}

TEST(command_line, missing_dir_leaves_the_directory)
{
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // Neither a directory that does not exist nor an empty name ends the parsing; both leave the
    // working directory alone.
    const char* argv[] = {"pbx", "--dir", "/nonexistent/pbx/dir", "--dir", ""};
    command_line cl;
    str message;
    EXPECT_EQ(parse_command_line(5, argv, cl, message), command_line_go_on);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, old);
}

}
