// The TFTP server of a started pbx, seen with tftp-hpa's tftp, atftp, curl
// and the raw client of tftp_peer.py: files of tftp/ come back identical in
// 512-byte blocks, names that are missing or unsafe get "File Not Found",
// uploads are acknowledged and stored only when tftp_write allows, packets of
// a stranger on a transfer's port get ERROR 5, a repeated request starts no
// second transfer, an unanswered block goes out four times, and an upload
// ends after 65 535 blocks.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/wait_until.h"

namespace tftp_server_daemon_test {

class tftp_server_daemon : public daemon_test {
protected:
    void start_tftp(const std::string& extra = "")
    {
        write_settings("<log_level>9</log_level>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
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

    std::string peer(const std::string& args)
    {
        return command_output("timeout 120 /usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                              "/tests/provisioning/tftp_peer.py' " + args + " 2>&1");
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
        if (!c.stored_at.empty())
            EXPECT_EQ(compare(upload, c.stored_at), "same") << c.remote << log_text();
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
    EXPECT_EQ(peer("repeat " + port() + " f2000"), "transfer ports: 1\ncompleted: 2000\n");
    EXPECT_TRUE(wait_log("TFTP: Message repetition, dropping read request for f2000", 10)) << log_text();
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

}  // namespace tftp_server_daemon_test
