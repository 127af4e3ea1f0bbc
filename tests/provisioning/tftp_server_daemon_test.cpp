// The TFTP server of a started pbx, seen with tftp-hpa's tftp, atftp, curl
// and the raw client of tftp_peer.py: files of tftp/ come back identical in
// 512-byte blocks, names that are missing or unsafe get "File Not Found",
// uploads are acknowledged and stored only when tftp_write allows, packets of
// a stranger on a transfer's port get ERROR 5, a repeated request starts no
// second transfer, an unanswered block goes out four times, and an upload
// ends after 65 535 blocks. Files that no folder holds are generated for
// the phone that asks, bound to its accounts by its MAC.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/wait_until.h"

namespace tftp_server_daemon_test {

class tftp_server_daemon : public daemon_test {
protected:
    void start_tftp(const std::string& extra = "")
    {
        write_settings("<log_level>9</log_level>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        // Generated files name the SIP port, which the SIP thread opens on its own.
        ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << err();
    }

    std::string tftp_folder() { return dir + "/tftp"; }
    std::string scratch() { return dir.substr(0, dir.rfind('/')); }

    // A file of tftp/ of the size given, bytes that differ from block to block.
    void put_file(const std::string& name, size_t size)
    {
        mkdir(tftp_folder().c_str(), 0700);
        std::string bytes;
        for (size_t i = 0; i < size; i++)
            bytes += (char)((i * 7 + i / 512) & 0xff);
        write_text_file(tftp_folder() + "/" + name, bytes);
    }

    std::string port() { return std::to_string(tftp_port); }

    std::string peer(const std::string& args, const std::string& source = "127.0.0.1")
    {
        return command_output("TFTP_PEER_SOURCE=" + source + " timeout 120 /usr/bin/python3 '" +
                              std::string(PBX_SOURCE_DIR) + "/tests/provisioning/tftp_peer.py' " + args + " 2>&1");
    }

    // Whether the two files have the same bytes ("same" or cmp's words).
    static std::string compare(const std::string& a, const std::string& b)
    {
        std::string out = command_output("cmp '" + a + "' '" + b + "' 2>&1 && echo same");
        return out.find("same") != std::string::npos ? "same" : out;
    }
};

TEST_F(tftp_server_daemon, files_come_back_identical_with_every_client)
{
    const size_t sizes[] = {0, 511, 512, 1024, 1048576};
    for (size_t size : sizes)
        put_file("f" + std::to_string(size), size);
    start_tftp();
    for (size_t size : sizes) {
        std::string name = "f" + std::to_string(size), original = tftp_folder() + "/" + name;
        std::string by_tftp = scratch() + "/tftp-" + name, by_curl = scratch() + "/curl-" + name,
                    by_atftp = scratch() + "/atftp-" + name;
        std::string out = command_output("cd '" + scratch() + "' && timeout 60 tftp 127.0.0.1 " + port() +
                                         " -m binary -c get " + name + " '" + by_tftp + "' 2>&1");
        EXPECT_EQ(compare(original, by_tftp), "same") << name << ": " << out;
        out = command_output("timeout 60 curl -sS --tftp-no-options -o '" + by_curl + "' tftp://127.0.0.1:" +
                             port() + "/" + name + " 2>&1");
        EXPECT_EQ(compare(original, by_curl), "same") << name << ": " << out;
        // Options asked for are ignored: plain 512-byte blocks all the same.
        out = command_output("timeout 60 curl -sS --tftp-blksize 1024 -o '" + by_curl + "-options' tftp://127.0.0.1:" +
                             port() + "/" + name + " 2>&1");
        EXPECT_EQ(compare(original, by_curl + "-options"), "same") << name << ": " << out;
        out = command_output("timeout 60 atftp --get -r " + name + " -l '" + by_atftp + "' 127.0.0.1 " + port() +
                             " 2>&1");
        EXPECT_EQ(compare(original, by_atftp), "same") << name << ": " << out;
    }
    EXPECT_EQ(peer("blocks " + port() + " f1024"), "blocks: 1:512 2:512 3:0\n");
    EXPECT_EQ(peer("blocks " + port() + " f0"), "blocks: 1:0\n");
    EXPECT_TRUE(wait_log("TFTP: Transfer finished successfully", 10)) << log_text();
    EXPECT_NE(log_text().find("TFTP: Request for f512 from 127.0.0.1:"), std::string::npos);
}

TEST_F(tftp_server_daemon, missing_and_unsafe_names_are_not_found)
{
    put_file("present", 10);
    write_text_file(tftp_folder() + "/.hidden", "secret");
    start_tftp();
    std::string out = command_output("cd '" + scratch() + "' && timeout 30 tftp 127.0.0.1 " + port() +
                                     " -m binary -c get missing.cfg got 2>&1");
    EXPECT_NE(out.find("Error code 1: File Not Found"), std::string::npos) << out;
    for (const char* name : {"missing.cfg", "../pbx.xml", "/etc/passwd", ".hidden", "c:x"}) {
        EXPECT_EQ(peer("blocks " + port() + " '" + name + "'"), "blocks: op5\n") << name;
        EXPECT_TRUE(wait_log(std::string("TFTP: File ") + name + " not found", 10)) << name << log_text();
    }
    EXPECT_EQ(log_text().find("TFTP: Request for"), std::string::npos) << "nothing was served";
}

// With tftp_write "false" (the default) an upload is acknowledged block by
// block and nothing is written.
TEST_F(tftp_server_daemon, an_upload_is_acknowledged_but_not_stored_by_default)
{
    std::string upload = scratch() + "/upload.bin";
    write_text_file(upload, std::string(1300, 'u'));
    start_tftp();
    std::string out = command_output("timeout 60 atftp --put -l '" + upload + "' -r up.bin 127.0.0.1 " + port() +
                                     " 2>&1; echo exit=$?");
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_TRUE(wait_log("TFTP: Receive up.bin: 1300 bytes", 10)) << log_text();
    struct stat s;
    EXPECT_NE(stat((tftp_folder() + "/up.bin").c_str(), &s), 0);
}

// With tftp_write "true": the upload is stored in tftp/, an unsafe name is
// received but not written, and an upload ends with ERROR 3 after 65 535
// blocks, its data dropped.
TEST_F(tftp_server_daemon, uploads_are_stored_when_allowed_and_bounded)
{
    std::string upload = scratch() + "/upload.bin";
    write_text_file(upload, std::string(1300, 'u') + std::string(10, 'v'));
    start_tftp("<tftp_write>true</tftp_write>");
    struct {
        const char* remote;
        std::string stored_at;     // where it lands, empty when nowhere
    } cases[] = {{"up.bin", tftp_folder() + "/up.bin"}, {"../escaped.bin", ""}, {".hidden.bin", ""}};
    for (const auto& c : cases) {
        std::string out = command_output("timeout 60 atftp --put -l '" + upload + "' -r '" + c.remote +
                                         "' 127.0.0.1 " + port() + " 2>&1; echo exit=$?");
        EXPECT_NE(out.find("exit=0"), std::string::npos) << c.remote << ": " << out;
        if (!c.stored_at.empty()) {
            EXPECT_EQ(compare(upload, c.stored_at), "same") << c.remote << log_text();
        }
    }
    struct stat s;
    EXPECT_NE(stat((dir + "/escaped.bin").c_str(), &s), 0);
    EXPECT_NE(stat((tftp_folder() + "/.hidden.bin").c_str(), &s), 0);
    EXPECT_EQ(peer("upload " + port() + " big.bin 70000"), "error: 3 Disk full or allocation exceeded after 65535\n");
    EXPECT_NE(stat((tftp_folder() + "/big.bin").c_str(), &s), 0);
}

// Packets on a running transfer's port from another port get ERROR 5 and
// leave the transfer alone; a read request repeated from the same port
// starts no second transfer; a block nobody acknowledges goes out four
// times, 1 s apart, then the transfer ends; 500 requests from 50 ports that
// nobody acknowledges leave the daemon's descriptors as they were.
TEST_F(tftp_server_daemon, strangers_repetitions_and_silence)
{
    put_file("f2000", 2000);
    write_settings("<log_level>9</log_level>");
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    auto open_descriptors = [pid] {
        return command_output("ls /proc/" + std::to_string(pid) + "/fd | wc -l");
    };
    EXPECT_EQ(peer("stranger " + port() + " f2000"),
              "stranger: 5 Unknown transfer ID|5 Unknown transfer ID\ncompleted: 2000\n");
    // The peer acknowledges nothing until the repetition is logged: on a
    // loaded machine the daemon could otherwise read the repetition only
    // after the whole transfer, and rightly start another.
    std::string go = scratch() + "/repeat-go", repeated;
    std::thread repeating([&] { repeated = peer("repeat " + port() + " f2000 '" + go + "'"); });
    EXPECT_TRUE(wait_log("TFTP: Message repetition, dropping read request for f2000", 10)) << log_text();
    write_text_file(go, "go");
    repeating.join();
    EXPECT_EQ(repeated, "transfer ports: 1\ncompleted: 2000\n");
    std::string silent = peer("noack " + port() + " f2000");
    EXPECT_NE(silent.find("transmissions: 4\n"), std::string::npos) << silent;
    EXPECT_TRUE(wait_log("TFTP: Retransmit timeout on 127.0.0.1:", 10)) << log_text();

    // Counted once start-up has opened everything it keeps.
    std::string before = open_descriptors();
    EXPECT_EQ(peer("flood " + port() + " f2000 500 50"), "sent: 500\n");
    EXPECT_TRUE(wait_log_count("TFTP: Retransmit timeout on", 1 + 50, 30)) << log_text();
    EXPECT_TRUE(wait_until([&] { return open_descriptors() == before; }, 60))
        << before << " descriptors before, now " << open_descriptors();
    EXPECT_TRUE(wait_connect("127.0.0.1", http_port, 5)) << "still serving";
}

// Many transfers at once, spread over the server's worker threads: 40 reads
// and 10 stored uploads side by side all complete intact, the reads' ports
// close; then a stop while 30 more reads run ends the daemon by the signal,
// with no fault reported before it.
TEST_F(tftp_server_daemon, parallel_transfers_then_a_stop_in_the_middle)
{
    put_file("f100000", 100000);
    std::string upload = scratch() + "/upload.bin";
    std::string upload_bytes;
    for (int i = 0; i < 40000; i++)
        upload_bytes += (char)('a' + i % 23);
    write_text_file(upload, upload_bytes);
    write_settings("<log_level>9</log_level><tftp_write>true</tftp_write>");
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    auto open_descriptors = [pid] {
        return command_output("ls /proc/" + std::to_string(pid) + "/fd | wc -l");
    };
    // One transfer first: the workers exist from then on.
    std::string warm = scratch() + "/warm";
    command_output("cd '" + scratch() + "' && timeout 60 tftp 127.0.0.1 " + port() + " -m binary -c get f100000 '" +
                   warm + "'");
    ASSERT_EQ(compare(tftp_folder() + "/f100000", warm), "same");
    std::string before = open_descriptors();

    std::string clients = "cd '" + scratch() + "' && (";
    for (int i = 0; i < 40; i++)
        clients += "timeout 120 tftp 127.0.0.1 " + port() + " -m binary -c get f100000 got" + std::to_string(i) +
                   " & ";
    for (int i = 0; i < 10; i++)
        clients += "timeout 120 atftp --put -l '" + upload + "' -r up" + std::to_string(i) + ".bin 127.0.0.1 " +
                   port() + " & ";
    clients += "wait) >/dev/null 2>&1; echo finished";
    EXPECT_EQ(command_output(clients), "finished\n");
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(compare(tftp_folder() + "/f100000", scratch() + "/got" + std::to_string(i)), "same") << i;
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(compare(upload, tftp_folder() + "/up" + std::to_string(i) + ".bin"), "same") << i;
    // The reads' ports close with their last ACK; an upload keeps its port
    // for its idle time, to acknowledge a repeated last block again.
    EXPECT_TRUE(wait_until([&] { return std::stoi(open_descriptors()) <= std::stoi(before) + 10; }, 30))
        << before << " descriptors before, now " << open_descriptors();

    int requests = count_in_log("TFTP: Request for f100000");
    // In a process group of their own, to end them with the daemon: a
    // client left alone resends to the closed port until its 30 s are over,
    // long after this test. The shell that leads the group waits for them,
    // so the group's id stays ours until it is reaped (timeout stays in it
    // with --foreground).
    std::string more;
    for (int i = 0; i < 30; i++)
        more += "timeout --foreground 30 tftp 127.0.0.1 " + port() + " -m binary -c get f100000 /dev/null & ";
    more += "wait";
    pid_t late_clients = fork();
    if (late_clients == 0) {
        setpgid(0, 0);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execl("/bin/sh", "sh", "-c", more.c_str(), (char*)nullptr);
        _exit(127);
    }
    ASSERT_GT(late_clients, 0);
    setpgid(late_clients, late_clients);
    EXPECT_TRUE(wait_log_count("TFTP: Request for f100000", requests + 10, 30)) << log_text();
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10);
    kill(-late_clients, SIGTERM);
    int late_clients_status = 0;
    waitpid(late_clients, &late_clients_status, 0);
    ASSERT_TRUE(ended) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << err();
    for (const char* fault : {"AddressSanitizer", "runtime error", "ALERT: Lock not held"})
        EXPECT_EQ(err().find(fault), std::string::npos) << fault << ": " << err();
}

// Files generated for the phone that asks: html/pnp.xml declares the entries
// and the vendor of the MAC prefix 0004F2, html/ holds their templates, and
// the ARP table under PBX_HOST_ROOT lists 127.0.0.1 and 127.0.0.2 with MACs
// of that vendor, 127.0.0.3 with one of no known vendor. Extension 201 waits
// for any phone ("*"), 202 for one request at a time ("?").
class tftp_provisioning : public tftp_server_daemon {
protected:
    std::string host_root;

    void SetUp() override
    {
        tftp_server_daemon::SetUp();
        host_root = scratch() + "/host";
        command_output("mkdir -p '" + host_root + "/proc/net'");
        write_text_file(host_root + "/proc/net/arp",
                        "IP address       HW type     Flags       HW address            Mask     Device\n"
                        "127.0.0.1        0x1         0x2         00:04:f2:00:00:01     *        lo\n"
                        "127.0.0.2        0x1         0x2         00:04:f2:00:00:02     *        lo\n"
                        "127.0.0.3        0x1         0x2         00:11:22:33:44:55     *        lo\n");
        setenv("PBX_HOST_ROOT", host_root.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("PBX_HOST_ROOT");
        tftp_server_daemon::TearDown();
    }

    static std::string entry(const std::string& name, const std::string& anonymous = "true")
    {
        return "<file name=\"" + name + "\"><pattern>" + name + "</pattern><protocol>tftp, http</protocol>"
               "<anonymous>" + anonymous + "</anonymous></file>";
    }

    void provision(const std::string& settings)
    {
        write_domain_rows(dir, 1, "dom.test");
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"mac", "*"}, {"password", "sip-secret-201"}, {"web_pass", "w201"}});
        write_account_rows(dir, 12, 1, "extensions", "202", {{"mac", "?"}, {"password", "sip-secret-202"}});
        mkdir((dir + "/html").c_str(), 0700);
        write_text_file(dir + "/html/pnp.xml", "<plug-and-play><mac-range vendor=\"polycom\">0004F2</mac-range>" +
                                                   entry("gen.cfg") + entry("x.cfg") + entry("small.cfg") +
                                                   entry("large.cfg") + entry("secret.cfg", "false") +
                                                   "</plug-and-play>");
        write_text_file(dir + "/html/gen.cfg", "name={account} sip={sip-udp-port} mac={mac} pass={password}\n");
        write_text_file(dir + "/html/x.cfg", "x for {account}\n");
        write_text_file(dir + "/html/small.cfg", std::string(262143, 's'));
        write_text_file(dir + "/html/large.cfg", std::string(262144, 'l'));
        write_text_file(dir + "/html/secret.cfg", "pass={password} web={web-pass}\n" + std::string(3000, 'p'));
        // 127.0.0.4 is on the black side of the access list.
        write_row_file(dir, "accesslist", 1, {{"adr", "127.0.0.4"}, {"mask", "32"}, {"type", "false"}});
        start_tftp(settings);
    }

    // The file as the phone at the source address gets it over TFTP; empty
    // (and a failure) when the transfer does not complete.
    std::string fetch(const std::string& name, const std::string& source = "127.0.0.1")
    {
        std::string out = scratch() + "/fetched";
        unlink(out.c_str());
        std::string said = peer("fetch " + port() + " '" + name + "' '" + out + "'", source);
        EXPECT_EQ(said.rfind("fetched: ", 0), 0u) << name << " from " << source << ": " << said << log_text();
        return slurp_file(out);
    }

    static int mode_of(const std::string& path)
    {
        struct stat s;
        return stat(path.c_str(), &s) == 0 ? (int)(s.st_mode & 0777) : -1;
    }

    std::string files_below(const std::string& folder)
    {
        return command_output("cd '" + dir + "' && find " + folder + " -type f 2>/dev/null | sort");
    }
};

TEST_F(tftp_provisioning, binds_the_phone_keeps_copies_and_serves_http_the_same_bytes)
{
    provision("");
    std::string sip = std::to_string(sip_port);
    // The first phone takes 201 for good; its next request finds it in `macs`.
    std::string for_201 = "name=201 sip=" + sip + " mac=0004F2000001 pass=sip-secret-201\n";
    std::string got = scratch() + "/got.cfg";
    std::string out = command_output("cd '" + scratch() + "' && timeout 60 tftp 127.0.0.1 " + port() +
                                     " -m binary -c get gen.cfg '" + got + "' 2>&1");
    EXPECT_EQ(slurp_file(got), for_201) << out << log_text();
    EXPECT_TRUE(wait_log("TFTP: Bound (permanent) 0004F2000001 to sip:201@dom.test", 10)) << log_text();
    EXPECT_TRUE(wait_until([&] { return row_file_cell(dir, "extensions", 11, "mac") == "0004F2000001"; }, 10));
    EXPECT_EQ(slurp_file(dir + "/generated/dom.test/201/gen.cfg"), for_201);
    EXPECT_EQ(mode_of(dir + "/generated/dom.test/201/gen.cfg"), 0600);
    EXPECT_EQ(fetch("gen.cfg"), for_201);
    EXPECT_EQ(count_in_log("TFTP: Bound (permanent)"), 1) << "found, not bound again";

    // The same file over HTTP is byte for byte what TFTP gave.
    std::string by_http = scratch() + "/http.cfg";
    out = command_output("curl -sS -o '" + by_http + "' http://127.0.0.1:" + std::to_string(http_port) +
                         "/prov/gen.cfg 2>&1");
    EXPECT_EQ(compare(got, by_http), "same") << out;

    // Another phone gets the free "?" extension for each request, nothing stored.
    std::string for_202 = "name=202 sip=" + sip + " mac=0004F2000002 pass=sip-secret-202\n";
    EXPECT_EQ(fetch("gen.cfg", "127.0.0.2"), for_202);
    EXPECT_EQ(fetch("gen.cfg", "127.0.0.2"), for_202);
    EXPECT_EQ(count_in_log("TFTP: Bound (temporarily) 0004F2000002 to 12"), 2) << log_text();
    EXPECT_EQ(row_file_cell(dir, "extensions", 12, "mac"), "?");
    // A MAC of no known vendor counts as none: a file for no account.
    EXPECT_EQ(fetch("gen.cfg", "127.0.0.3"), "name= sip=" + sip + " mac=000000000000 pass=\n");
    EXPECT_TRUE(wait_log("Could not identify phone vendor for MAC 001122334455", 10)) << log_text();

    // A black-listed address gets no answer at all.
    EXPECT_EQ(peer("fetch " + port() + " gen.cfg '" + scratch() + "/black.cfg'", "127.0.0.4"), "error: no answer\n");

    // A name whose query part climbs out is served, its copy never written.
    std::string settings = slurp_file(dir + "/pbx.xml");
    EXPECT_EQ(fetch("x.cfg?/../../pbx.xml"), "x for 201\n");
    EXPECT_EQ(slurp_file(dir + "/pbx.xml"), settings);

    // Copies up to 262 143 bytes; a larger file is sent but not kept.
    EXPECT_EQ(fetch("small.cfg").size(), 262143u);
    EXPECT_EQ(fetch("large.cfg"), std::string(262144, 'l'));
    EXPECT_TRUE(wait_log("Did not write file large.cfg because size 262144 is too big:", 10)) << log_text();
    EXPECT_EQ(files_below("generated"),
              "generated/dom.test/201/gen.cfg\ngenerated/dom.test/201/small.cfg\n"
              "generated/dom.test/202/gen.cfg\n");
    EXPECT_EQ(command_output("cd '" + scratch() + "' && find . -name pbx.xml"), "./" +
              dir.substr(scratch().size() + 1) + "/pbx.xml\n") << "no copy beside the settings";
}

// tftp_log "false": no copies, the log shows the file with its passwords
// masked; pnp_use_mac "false": no phone is bound, the query may name the MAC.
TEST_F(tftp_provisioning, logs_masked_excerpts_and_trusts_no_mac_when_told)
{
    provision("<tftp_log>false</tftp_log><pnp_use_mac>false</pnp_use_mac>");
    std::string sip = std::to_string(sip_port);
    EXPECT_EQ(fetch("gen.cfg?mac=0004F2ABCDEF"), "name= sip=" + sip + " mac=0004F2ABCDEF pass=\n");
    EXPECT_TRUE(wait_log("Generated PnP file:", 10)) << log_text();
    // 201's own credentials over HTTP: a file of 3000 bytes and more for 201.
    std::string body = command_output("curl -sS -u 201@dom.test:w201 http://127.0.0.1:" +
                                      std::to_string(http_port) + "/prov/secret.cfg 2>&1");
    EXPECT_EQ(body.rfind("pass=sip-secret-201 web=w201\n", 0), 0u) << body;
    EXPECT_TRUE(wait_log("Generated PnP file (first 2K):", 10)) << log_text();
    std::string log = log_text();
    EXPECT_NE(log.find("pass=******** web=********\n"), std::string::npos) << log;
    for (const char* secret : {"sip-secret-201", "w201\n"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " reached the log";
    EXPECT_EQ(log.find("TFTP: Bound"), std::string::npos);
    EXPECT_EQ(row_file_cell(dir, "extensions", 11, "mac"), "*");
    EXPECT_EQ(files_below("generated"), "");
}

}  // namespace tftp_server_daemon_test
