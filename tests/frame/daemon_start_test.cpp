// Without --no-daemon: the parent ends with 0 at once, the pid file names the
// child, and the child keeps nothing of the terminal (its standard streams go
// to /dev/null, so a pipe handed to it reaches end of file with the parent).
#include "tests/common/daemon_runner.h"

namespace {

using daemon_start = daemon_test;

TEST_F(daemon_start, parent_exits_zero_and_pid_file_names_the_running_child)
{
    write_settings();
    std::vector<std::string> args = {"--dir", dir, "--http-port", std::to_string(http_port), "--https-port",
                                     std::to_string(https_port), "--pidfile", "pbx.pid"};
    pid_t parent = start(args);
    ASSERT_EQ(wait_exit(parent, 20), 0);
    std::string pid_text = slurp_file(dir + "/pbx.pid");
    ASSERT_FALSE(pid_text.empty());
    EXPECT_EQ(pid_text.find_first_not_of("0123456789"), std::string::npos) << pid_text;
    pid_t child = (pid_t)std::stoi(pid_text);
    started.push_back(child);
    EXPECT_NE(child, parent);
    EXPECT_EQ(kill(child, 0), 0);
    EXPECT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    EXPECT_EQ(err(), "");       // the daemon writes nothing to the terminal
}

TEST_F(daemon_start, daemon_holds_no_descriptor_of_the_starting_terminal)
{
    write_settings();
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t parent = fork();
    if (parent == 0) {
        dup2(pipe_fds[1], 1);
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::string bin = pbx_binary(), h = std::to_string(http_port), s = std::to_string(https_port);
        std::string pid_path = dir + "/pbx.pid";
        execl(bin.c_str(), bin.c_str(), "--dir", dir.c_str(), "--http-port", h.c_str(), "--https-port", s.c_str(),
              "--pidfile", pid_path.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(pipe_fds[1]);
    ASSERT_EQ(wait_exit(parent, 20), 0);
    std::string pid_text = slurp_file(dir + "/pbx.pid");
    ASSERT_FALSE(pid_text.empty());
    started.push_back((pid_t)std::stoi(pid_text));
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    // The child is up and serving; the pipe must already be at its end.
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    char c;
    EXPECT_EQ(read(pipe_fds[0], &c, 1), 0);
    close(pipe_fds[0]);
}

TEST_F(daemon_start, unwritable_pid_file_is_skipped)
{
    write_settings();
    pid_t parent = start({"--dir", dir, "--http-port", std::to_string(http_port), "--https-port",
                          std::to_string(https_port), "--pidfile", dir + "/missing/dir/pbx.pid"});
    EXPECT_EQ(wait_exit(parent, 20), 0);
    EXPECT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    std::vector<pid_t> daemons = processes_in_dir();
    EXPECT_EQ(daemons.size(), 1u);
}

}
