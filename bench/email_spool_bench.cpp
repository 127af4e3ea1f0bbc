// Email spool figures. queue_email runs under ctrl_run_mutex (a missed-call
// mail is queued while calls go on), so its time is the time the lock is
// held: on tmpfs and on ext4 (/tmp here), beside a peer that writes the same
// file with the plain calls (open exclusive, write, fsync, close, link,
// unlink). And delivery: a spool of 1000 files sent by the client thread to
// an aiosmtpd sink, beside python's smtplib sending 1000 messages to the same
// sink, one connection each as ours does. Figures only; no goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "email/smtp_client.h"
#include "email/spool.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/ports.h"

static const char* const bench_body = "You have a missed call from 030 1234567 at 12:00.\r\n";

// A fresh directory under base, made the working directory; the old one back
// and the directory removed at the end.
struct bench_dir {
    std::string path, old;
    explicit bench_dir(const char* base)
    {
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd) ? cwd : "/";
        std::string tmpl = std::string(base) + "/pbx_spool_bench_XXXXXX";
        path = mkdtemp(tmpl.data()) ? tmpl : "";
        if (path.empty() || chdir(path.c_str()) != 0)
            abort();
    }
    ~bench_dir()
    {
        if (chdir(old.c_str()) != 0)
            abort();
        std::string cmd = "rm -rf '" + path + "'";
        if (system(cmd.c_str()) != 0)
            abort();
    }
};

static const char* base_of(int64_t kind)
{
    return kind == 0 ? "/dev/shm" : "/tmp";
}

static void BM_queue_email(benchmark::State& state)
{
    bench_dir dir(base_of(state.range(0)));
    for (auto _ : state) {
        bool ok = queue_email(0, "PBX <pbx@x.test>", "<a@x.test>", "u", "", "Missed call", "text/plain", "",
                              bench_body);
        benchmark::DoNotOptimize(ok);
        email_wakeup.wait(0);
    }
}
BENCHMARK(BM_queue_email)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_queue_email_peer(benchmark::State& state)
{
    bench_dir dir(base_of(state.range(0)));
    mkdir("spool", 0700);
    std::string text = std::string("From: PBX <pbx@x.test>\r\nTo: <a@x.test>\r\nUser: u\r\nSubject: Missed call\r\n"
                                   "Content-Type: text/plain\r\n\r\n") + bench_body;
    int n = 0;
    for (auto _ : state) {
        char name[64], temporary[80];
        snprintf(name, sizeof name, "spool/%07d-00.msg", ++n);
        snprintf(temporary, sizeof temporary, "%s.tmp", name);
        int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool ok = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
        close(fd);
        ok = ok && link(temporary, name) == 0;
        unlink(temporary);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_queue_email_peer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static const int delivery_count = 1000;

// The sink on a fresh port in dir; its pid.
static pid_t start_sink(int port, const std::string& dir)
{
    mkdir(dir.c_str(), 0700);
    pid_t pid = fork();
    if (pid == 0) {
        std::string script = std::string(PBX_SOURCE_DIR) + "/tests/email/smtp_sink.py";
        std::string port_text = std::to_string(port);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execl("/usr/bin/python3", "python3", script.c_str(), port_text.c_str(), dir.c_str(), (char*)nullptr);
        _exit(127);
    }
    wait_tcp_listening(port, 15000);
    return pid;
}

static void stop_sink(pid_t pid)
{
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

static void BM_spool_delivery(benchmark::State& state)
{
    bench_dir dir("/dev/shm");
    int port = free_tcp_udp_port();
    pid_t sink = start_sink(port, dir.path + "/sink");
    set_setting_raw(setting_email_smtp, str::format("127.0.0.1:%d", port));
    set_setting_raw(setting_smtp_starttls, "false");
    for (auto _ : state) {
        for (int i = 0; i < delivery_count; i++)
            queue_email(0, "PBX <pbx@x.test>", "<a@x.test>", "", "", "Missed call", "text/plain", "", bench_body);
        std::atomic<bool> stop{false};
        auto start = std::chrono::steady_clock::now();
        std::thread client([&stop] { run_email_client_until(&stop); });
        email_wakeup.post();
        while (!next_spool_file().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto end = std::chrono::steady_clock::now();
        stop = true;
        client.join();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["messages_per_s"] =
        benchmark::Counter(delivery_count * (double)state.iterations(), benchmark::Counter::kIsRate);
    stop_sink(sink);
}
BENCHMARK(BM_spool_delivery)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_spool_delivery_peer(benchmark::State& state)
{
    bench_dir dir("/dev/shm");
    int port = free_tcp_udp_port();
    pid_t sink = start_sink(port, dir.path + "/sink");
    std::string cmd = "/usr/bin/python3 -c \"import smtplib,sys,time\n"
                      "m=b'From: PBX <pbx@x.test>\\r\\nTo: <a@x.test>\\r\\nSubject: Missed call\\r\\n\\r\\n"
                      "You have a missed call.\\r\\n'\n"
                      "t=time.monotonic()\n"
                      "for i in range(" + std::to_string(delivery_count) + "):\n"
                      "  s=smtplib.SMTP('127.0.0.1'," + std::to_string(port) + ",local_hostname='localhost')\n"
                      "  s.sendmail('pbx@x.test',['a@x.test'],m)\n"
                      "  s.quit()\n"
                      "print(time.monotonic()-t)\"";
    for (auto _ : state) {
        FILE* p = popen(cmd.c_str(), "r");
        double seconds = 0;
        if (!p || fscanf(p, "%lf", &seconds) != 1)
            state.SkipWithError("smtplib peer failed");
        if (p)
            pclose(p);
        state.SetIterationTime(seconds);
    }
    state.counters["messages_per_s"] =
        benchmark::Counter(delivery_count * (double)state.iterations(), benchmark::Counter::kIsRate);
    stop_sink(sink);
}
BENCHMARK(BM_spool_delivery_peer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
