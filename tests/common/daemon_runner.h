// tests/common/daemon_runner.h -- starting the built pbx as a separate process in
// a temporary working directory, and looking at it only from outside: exit
// codes, its standard error, its files, its ports.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/pbx_settings.h"
#include "tests/common/ports.h"
#include "tests/common/test_paths.h"
#include "tests/common/wait_until.h"

inline std::string pbx_binary()
{
    return std::string(PBX_BIN_DIR) + "/pbx";
}

inline std::string slurp_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Removes the folder and everything in it, in this process (a shell and rm
// per removal cost more machine time than the removal); why it could not,
// "" once it is gone.
inline std::string remove_tree(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? error.message() : std::string();
}

inline void write_text_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}


// Writes all of bytes unless the peer stops taking them.
inline void send_all(int s, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += (size_t)n;
    }
}

inline bool can_connect(const char* address, int port)
{
    bool v6 = strchr(address, ':') != nullptr;
    int s = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    bool ok;
    if (v6) {
        sockaddr_in6 a = {};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons((uint16_t)port);
        inet_pton(AF_INET6, address, &a.sin6_addr);
        ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
    } else {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, address, &a.sin_addr);
        ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
    }
    close(s);
    return ok;
}

// Whether this host can use IPv6 loopback at all.
inline bool host_has_ipv6()
{
    int s = socket(AF_INET6, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    sockaddr_in6 a = {};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    bool ok = bind(s, (sockaddr*)&a, sizeof a) == 0;
    close(s);
    return ok;
}

// The whole answer of a TCP peer to one request (until it closes, or until
// it has sent at least enough bytes); empty when the connection fails.
inline std::string http_exchange(int port, const std::string& request, size_t enough = std::string::npos)
{
    int s = loopback_tcp_connect(port);
    if (s < 0)
        return "";
    timeval limit = {10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string out;
    if (send(s, request.data(), request.size(), MSG_NOSIGNAL) >= 0) {
        char buffer[4096];
        ssize_t n;
        while (out.size() < enough && (n = recv(s, buffer, sizeof buffer, 0)) > 0)
            out.append(buffer, (size_t)n);
    }
    close(s);
    return out;
}

// The key and certificate a daemon makes for itself at its first start (RSA
// 2048, sha256, CN the host name, the names localhost, 127.0.0.1 and ::1),
// made once per build tree by openssl: the path, empty when it could not be
// made. A new key costs a daemon some tenths of a CPU second, as much as the
// rest of its start-up, so the tests hand this one to the daemons they start.
inline std::string cached_installation_certificate()
{
    static const std::string path = [] {
        std::string made = std::string(PBX_BIN_DIR) + "/test_installation_certificate.pem";
        if (access(made.c_str(), R_OK) == 0)
            return made;
        // Parallel tests may make it at once: each writes its own files and
        // renames the whole certificate into place.
        std::string part = made + "." + std::to_string(getpid());
        std::string command =
            "host=$(hostname) && openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj \"/CN=$host\" "
            "-addext \"subjectAltName=DNS:$host,DNS:localhost,IP:127.0.0.1,IP:::1\" "
            "-addext 'basicConstraints=critical,CA:FALSE' "
            "-addext 'keyUsage=critical,digitalSignature,keyEncipherment' "
            "-addext 'extendedKeyUsage=serverAuth,clientAuth' -keyout '" + part + ".key' -out '" + part +
            ".crt' 2>/dev/null && openssl rsa -traditional -in '" + part + ".key' -out '" + part +
            ".rsa' 2>/dev/null && cat '" + part + ".crt' '" + part + ".rsa' >'" + part + "' && mv '" + part +
            "' '" + made + "'; rm -f '" + part + ".key' '" + part + ".crt' '" + part + ".rsa' '" + part + "'";
        return system(command.c_str()) == 0 && access(made.c_str(), R_OK) == 0 ? made : std::string();
    }();
    return path;
}

class daemon_test : public ::testing::Test {
protected:
    std::string dir;                // the daemon's working directory
    std::string stderr_path;        // its standard error (outside dir)
    std::vector<pid_t> started;     // processes to end at teardown
    int http_port = 0, https_port = 0, ldap_port = 0, snmp_port = 0, tftp_port = 0;
    int sip_port = 0, sip_tls_port = 0;     // SIP UDP and TCP share sip_port
    std::string program = pbx_binary();     // what start() runs (pbx, or a test build of it)
    int child_file_limit = 0;       // when set: the soft descriptor limit pbx starts with
    // Whether a daemon started in dir without certs/default.pem gets the
    // cached one (cached_installation_certificate) instead of making its own.
    // Never for a daemon on a wall clock of its own (tests/common/
    // wall_clock_preload.h): its key would carry the times of its clock.
    bool cached_installation_key = true;

    void SetUp() override
    {
        char tmpl[] = "/tmp/pbx_daemon_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/work";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        stderr_path = std::string(tmpl) + "/stderr.txt";
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
        ldap_port = free_tcp_udp_port();
        snmp_port = free_tcp_udp_port();
        tftp_port = free_tcp_udp_port();
        sip_port = free_tcp_udp_port();
        sip_tls_port = free_tcp_udp_port();
    }

    // The processes whose working directory is dir: the daemons of this test.
    std::vector<pid_t> processes_in_dir() const
    {
        std::vector<pid_t> out;
        char real[4096];
        if (!realpath(dir.c_str(), real))
            return out;
        DIR* d = opendir("/proc");
        while (dirent* e = d ? readdir(d) : nullptr) {
            pid_t pid = (pid_t)atoi(e->d_name);
            if (pid <= 0)
                continue;
            char cwd[4096];
            ssize_t n = readlink(("/proc/" + std::string(e->d_name) + "/cwd").c_str(), cwd, sizeof cwd - 1);
            if (n > 0 && std::string(cwd, (size_t)n) == real)
                out.push_back(pid);
        }
        if (d)
            closedir(d);
        return out;
    }

    void TearDown() override
    {
        for (pid_t p : started)
            stop(p);
        for (pid_t p : processes_in_dir())
            stop(p);
        std::string why = remove_tree(dir.substr(0, dir.rfind('/')));
        if (!why.empty())
            ADD_FAILURE() << "could not remove " << dir << ": " << why;
    }

    // pbx.xml with the service ports that only settings give (LDAP, SNMP, TFTP,
    // SIP), plus extra elements; the daemon's threads spread over the CPUs
    // (tests/common/pbx_settings.h) unless extra sets affinity_mask.
    void write_settings(const std::string& extra = "")
    {
        write_text_file(dir + "/pbx.xml", settings_text(extra));
    }

    std::string settings_text(const std::string& extra) const
    {
        return pbx_settings_document(sip_port_settings() + "<ip_ldap_port>" + std::to_string(ldap_port) +
                                     "</ip_ldap_port><ip_snmp_port>" + std::to_string(snmp_port) +
                                     "</ip_snmp_port><ip_tftp_port>" + std::to_string(tftp_port) +
                                     "</ip_tftp_port>" + extra);
    }

    std::string sip_port_settings() const
    {
        return "<ip_sip_udp_port>" + std::to_string(sip_port) + "</ip_sip_udp_port><ip_sip_tcp_port>" +
               std::to_string(sip_port) + "</ip_sip_tcp_port><ip_sip_tls_port>" + std::to_string(sip_tls_port) +
               "</ip_sip_tls_port>";
    }

    // The usual arguments: foreground, the two web ports, in dir.
    std::vector<std::string> foreground_args() const
    {
        return {"--no-daemon", "--dir", dir, "--http-port", std::to_string(http_port), "--https-port",
                std::to_string(https_port)};
    }

    // Starts pbx in the foreground with the rows of doc/first.xml restored at
    // its first start (domain localhost, extensions 201 and 202 with their
    // Digest passwords, the trunk "provider"); false when its TLS SIP port
    // did not open or the restore was not logged within 20 s.
    bool start_with_first_document()
    {
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--default", std::string(PBX_SOURCE_DIR) + "/doc/first.xml"});
        start(args);
        return wait_connect("127.0.0.1", sip_tls_port, 20) && wait_log("Restoring default configuration", 20);
    }

    // Starts pbx with args in dir, standard output and error to stderr_path.
    // With ignore_interrupt, SIGINT and SIGTERM are ignored when pbx is
    // executed, as a shell does for a background command.
    pid_t start(const std::vector<std::string>& args, bool ignore_interrupt = false)
    {
        if (cached_installation_key && !getenv("PBX_FIXED_WALL_CLOCK"))
            place_cached_installation_key(args);
        pid_t pid = fork();
        if (pid == 0) {
            if (ignore_interrupt) {
                signal(SIGINT, SIG_IGN);
                signal(SIGTERM, SIG_IGN);
            }
            if (child_file_limit > 0) {
                rlimit limit;
                getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = (rlim_t)child_file_limit;
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            int fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, 0);
            std::vector<char*> argv;
            std::string bin = program;
            argv.push_back((char*)bin.c_str());
            for (const std::string& a : args)
                argv.push_back((char*)a.c_str());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        started.push_back(pid);
        return pid;
    }

    // The cached key into the certs folder of dir when args start pbx in dir
    // and the folder has no default.pem yet, readable by the owner only.
    void place_cached_installation_key(const std::vector<std::string>& args) const
    {
        bool in_dir = false;
        for (size_t i = 0; i + 1 < args.size(); i++)
            in_dir = in_dir || (args[i] == "--dir" && args[i + 1] == dir);
        std::string pem = dir + "/certs/default.pem";
        std::string cached = in_dir && access(pem.c_str(), F_OK) != 0 ? cached_installation_certificate() : "";
        if (cached.empty())
            return;
        mkdir((dir + "/certs").c_str(), 0700);
        int fd = open(pem.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return;
        std::string text = slurp_file(cached);
        bool written = write(fd, text.data(), text.size()) == (ssize_t)text.size();
        close(fd);
        if (!written)
            unlink(pem.c_str());
    }

    // The prompt and tone files of the build (<build>/audio: audio_en,
    // audio_moh) into dir, as scripts/run puts them into its working
    // directory. The test program's target depends on the audio target.
    void copy_audio()
    {
        std::string from = std::string(PBX_BIN_DIR) + "/../audio";
        std::error_code error;
        std::filesystem::copy(from, dir, std::filesystem::copy_options::recursive |
                                             std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << "copy " << from << " into " << dir << ": " << error.message();
    }

    // Exit code, or -1 when it has not ended within seconds (or died by a signal).
    static int wait_exit(pid_t pid, int seconds)
    {
        int status = 0;
        pid_t r = 0;
        wait_until([&] { return (r = waitpid(pid, &status, WNOHANG)) != 0; }, seconds);
        return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool running(pid_t pid)
    {
        int status;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    // SIGTERM, then SIGKILL; reaps it when it is our child.
    static void stop(pid_t pid)
    {
        if (kill(pid, 0) != 0)
            return;
        kill(pid, SIGTERM);
        int status;
        // Gone, or ended and reaped, within 5 s.
        if (wait_until([&] { return kill(pid, 0) != 0 || waitpid(pid, &status, WNOHANG) == pid; }, 5))
            return;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }

    static bool wait_connect(const char* address, int port, int seconds)
    {
        return wait_until([&] { return can_connect(address, port); }, seconds);
    }

    // Whether a UDP socket of this host is bound to the port (IPv4 or IPv6):
    // a daemon opens its SIP port after its web ports, and a datagram sent
    // before that comes back as an ICMP error.
    static bool udp_port_bound(int port)
    {
        char suffix[8];
        snprintf(suffix, sizeof suffix, ":%04X", port);
        for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
            std::ifstream in(table);
            std::string line, slot, local;
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                // "  22: 0100007F:6534 00000000:0000 07 ...": slot, local address.
                if (fields >> slot >> local && local.size() > 5 && local.compare(local.size() - 5, 5, suffix) == 0)
                    return true;
            }
        }
        return false;
    }

    static bool wait_udp_bound(int port, int seconds)
    {
        return wait_until([&] { return udp_port_bound(port); }, seconds);
    }

    // Until the daemon's SIP port takes TCP connections and UDP datagrams
    // (it opens the TCP listener first).
    static bool wait_sip_ports(int port, int seconds)
    {
        return wait_connect("127.0.0.1", port, seconds) && wait_udp_bound(port, seconds);
    }

    // Everything in the daily log files of dir, oldest day first: the kept
    // text, brought up to date at each call (a copy costs a megabyte or more
    // at log level 9, and tests ask in loops).
    const std::string& log_text() const { return current_log(); }

    // Until the text stands in the log files. Each look reads only what the
    // daemon appended and searches only the new end of the text (and the
    // text's length before it): the daemons of the call tests write
    // megabytes at log level 9, and a copy and a search of all of it at
    // every look (50 a second) were most of the test program's own CPU.
    bool wait_log(const std::string& text, int seconds) const
    {
        size_t from = 0;
        unsigned long generation = log_generation;
        return wait_until([&] {
            const std::string& log = current_log();
            if (generation != log_generation) {
                generation = log_generation;
                from = 0;
            }
            if (log.find(text, from) != std::string::npos)
                return true;
            from = log.size() >= text.size() ? log.size() - text.size() + 1 : 0;
            return false;
        }, seconds);
    }

    // How many times the text stands in the log files. The log counts an
    // immediate repeat of a line instead of writing it again.
    int count_in_log(const std::string& text) const
    {
        const std::string& log = current_log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            n++;
        return n;
    }

    // Until the text stands at least n times in the log files.
    bool wait_log_count(const std::string& text, int n, int seconds) const
    {
        return wait_until([&] { return count_in_log(text) >= n; }, seconds);
    }

    bool wait_stderr(const std::string& text, int seconds) const
    {
        return wait_until([&] { return slurp_file(stderr_path).find(text) != std::string::npos; }, seconds);
    }

    std::string err() const { return slurp_file(stderr_path); }

private:
    mutable std::vector<std::string> log_names;    // the log files read, sorted
    mutable std::vector<std::string> log_files;    // the text of each
    mutable std::vector<ino_t> log_inodes;         // and the file it was read from
    mutable std::string log_whole;                 // all of them, in order
    mutable size_t log_parts = 0;                  // the files log_whole holds
    mutable unsigned long log_generation = 0;      // counts the times log_whole was made anew

    // log_whole brought up to date. The waits ask for it many times a second
    // while the daemon writes thousands of lines: each file's text is kept
    // and only what was appended since is read (a file that got shorter is
    // read anew); bytes appended to the newest file are appended to
    // log_whole, anything else makes it anew.
    const std::string& current_log() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string name = e->d_name;
            if (name.rfind("log-", 0) == 0)
                names.push_back(name);
        }
        if (d)
            closedir(d);
        std::sort(names.begin(), names.end());
        if (names != log_names) {
            log_names = names;
            log_files.assign(names.size(), std::string());
            log_inodes.assign(names.size(), 0);
        }
        bool rebuild = log_names.size() != log_parts;
        for (size_t i = 0; i < names.size(); i++) {
            size_t kept = log_files[i].size();
            bool anew = false;
            if (!append_new_log_bytes(dir + "/" + names[i], log_files[i], log_inodes[i], anew))
                continue;
            if (rebuild || anew || i + 1 != names.size())
                rebuild = true;
            else
                log_whole.append(log_files[i], kept, std::string::npos);
        }
        if (rebuild) {
            log_parts = log_names.size();
            log_whole.clear();
            for (const std::string& text : log_files)
                log_whole += text;
            log_generation++;
        }
        return log_whole;
    }

    // Reads what the file has beyond the text kept of it (all of it, and anew
    // set, when it is another file of that name or got shorter); true when
    // the text changed.
    static bool append_new_log_bytes(const std::string& path, std::string& text, ino_t& inode, bool& anew)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        bool changed = false;
        if (fstat(fd, &st) == 0 && (st.st_ino != inode || (size_t)st.st_size < text.size())) {
            changed = changed || !text.empty();
            anew = true;
            text.clear();
            inode = st.st_ino;
        }
        char buffer[65536];
        ssize_t n;
        while ((n = pread(fd, buffer, sizeof buffer, (off_t)text.size())) > 0) {
            text.append(buffer, (size_t)n);
            changed = true;
        }
        close(fd);
        return changed;
    }
};
