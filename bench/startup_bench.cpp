// Start-up time of the built pbx: from exec to every listener open (HTTP,
// HTTPS, LDAP accept connections) on an empty working directory. Each
// iteration starts a fresh daemon in the foreground on free ports and ends it.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/ports.h"

namespace {

// A completed TCP connect is the proof that a listener is open. The probe sends nothing and closes
// its socket at once, so polling leaks no descriptors.
bool accepts(int port)
{
    int s = loopback_tcp_connect(port);
    if (s >= 0)
        close(s);
    return s >= 0;
}

pid_t start_pbx(const std::string& dir, int http, int https)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::string bin = std::string(PBX_BIN_DIR) + "/pbx";
        std::string h = std::to_string(http), s = std::to_string(https);
        freopen("/dev/null", "w", stderr);
        execl(bin.c_str(), bin.c_str(), "--no-daemon", "--ipv6", "false", "--dir", dir.c_str(), "--http-port",
              h.c_str(), "--https-port", s.c_str(), (char*)nullptr);
        // Reached when execl fails. _exit leaves without running the exit handlers or flushing the
        // stdio buffers copied from the benchmark process, and the parent's polling loop then sees
        // the child as ended.
        _exit(127);
    }
    return pid;
}

void BM_startup_to_listeners_empty_dir(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char tmpl[] = "/tmp/pbx_bench_XXXXXX";
        std::string dir = mkdtemp(tmpl);
        int http = free_port(SOCK_STREAM), https = free_port(SOCK_STREAM), ldap = free_port(SOCK_STREAM);
        // The HTTP and HTTPS ports go on the command line; the LDAP port and the others reach the
        // daemon through pbx.xml, which must be complete before the fork.
        std::string xml = "<?xml version=\"1.0\"?>\r\n<pbx-config><ip_ldap_port>" + std::to_string(ldap) +
                          "</ip_ldap_port><ip_snmp_port>" + std::to_string(free_port(SOCK_STREAM)) +
                          "</ip_snmp_port><ip_tftp_port>" + std::to_string(free_port(SOCK_STREAM)) +
                          "</ip_tftp_port><ip_sip_udp_port>" + std::to_string(free_port(SOCK_STREAM)) +
                          "</ip_sip_udp_port><ip_sip_tcp_port>" + std::to_string(free_port(SOCK_STREAM)) +
                          "</ip_sip_tcp_port><ip_sip_tls_port>" + std::to_string(free_port(SOCK_STREAM)) +
                          "</ip_sip_tls_port></pbx-config>";
        FILE* f = fopen((dir + "/pbx.xml").c_str(), "w");
        fputs(xml.c_str(), f);
        fclose(f);
        state.ResumeTiming();
        pid_t pid = start_pbx(dir, http, https);
        int ports[3] = {ldap, https, http};
        bool ended = false;
        // The ports are polled in turn, yet their order does not change the result: the loop ends
        // when the slowest listener is open. The 200 microsecond sleep limits how finely that
        // moment is seen.
        for (int port : ports)
            while (!ended && !accepts(port)) {
                int status;
                // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has
                // ended. That call also reaps it, so the kill below must be skipped then.
                ended = waitpid(pid, &status, WNOHANG) == pid;
                usleep(200);
            }
        state.PauseTiming();
        if (ended) {
            state.SkipWithError("pbx ended during start-up");
        } else {
            kill(pid, SIGKILL);
            int status;
            // Blocks until the killed daemon is gone, so it cannot write into the directory while
            // that is being removed.
            waitpid(pid, &status, 0);
        }
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            state.SkipWithError("cleanup failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_startup_to_listeners_empty_dir)->Unit(benchmark::kMillisecond)->Iterations(20);

}
