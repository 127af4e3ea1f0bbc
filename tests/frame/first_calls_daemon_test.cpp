// The first start of an operator's installation, from outside: the real pbx
// on an empty working directory, without options (the domain "localhost") or
// with --default naming doc/first.xml (the document the README shows: a
// domain, extensions 201 and 202, a trunk and a dial plan); baresip phones
// register with Digest, a restart keeps their registrations, and a phone
// that keeps answering with a wrong password is black-listed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "tests/common/baresip_peer.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/test_paths.h"

namespace first_calls_daemon_test {

const std::string first_document = std::string(PBX_SOURCE_DIR) + "/doc/first.xml";

class first_calls_daemon : public daemon_test {
protected:
    // Starts pbx with the settings (beside the ports) and the extra options,
    // and waits until its SIP and web listeners are open.
    pid_t start_daemon(const std::string& settings, const std::vector<std::string>& options)
    {
        write_settings(settings);
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), options.begin(), options.end());
        pid_t pid = start(args);
        EXPECT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err() << log_text();
        EXPECT_TRUE(wait_sip_ports(sip_port, 20)) << err() << log_text();
        return pid;
    }

    std::string row(const std::string& table_name, int id) const
    {
        return slurp_file(dir + "/" + table_name + "/" + std::to_string(id) + ".xml");
    }

    // The row files of the table (index.txt aside).
    std::vector<std::string> rows(const std::string& table_name) const
    {
        std::vector<std::string> out;
        DIR* d = opendir((dir + "/" + table_name).c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                out.push_back(slurp_file(dir + "/" + table_name + "/" + name));
        }
        if (d)
            closedir(d);
        return out;
    }

    // The registration row of the account (its `fuser` cell, the account
    // id), "" when none.
    std::string registration_of(int account_id) const
    {
        for (const std::string& r : rows("registrations"))
            if (r.find("<fuser>" + std::to_string(account_id) + "</fuser>") != std::string::npos)
                return r;
        return "";
    }

    bool wait_registration(int account_id, int seconds) const
    {
        for (int i = 0; i < seconds * 50; i++) {
            if (!registration_of(account_id).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

std::string cell(const std::string& row_text, const std::string& column)
{
    size_t from = row_text.find("<" + column + ">");
    if (from == std::string::npos)
        return "(none)";
    from += column.size() + 2;
    return row_text.substr(from, row_text.find("</" + column + ">", from) - from);
}

TEST_F(first_calls_daemon, a_first_start_without_options_makes_the_domain_localhost)
{
    pid_t pid = start_daemon("", {});
    ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();
    stop(pid);
    EXPECT_EQ(cell(row("domains", 1), "name"), "localhost");
    EXPECT_EQ(cell(row("domain_alias", 1), "name"), "localhost");
    EXPECT_TRUE(rows("extensions").empty());
    EXPECT_TRUE(rows("trunks").empty());
}

TEST_F(first_calls_daemon, the_document_gives_the_rows_and_registrations_survive_a_restart)
{
    std::vector<std::string> options = {"--default", first_document};
    pid_t pid = start_daemon("<log_level>9</log_level>", options);
    ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();
    EXPECT_EQ(log_text().find("Creating default domain"), std::string::npos);

    // The rows of the document, with the row ids it gives.
    struct expected_cell {
        const char* table;
        int id;
        const char* column;
        const char* value;
    };
    const expected_cell cells[] = {
        {"domains", 1, "name", "pbx.example.org"},
        {"domain_alias", 2, "name", "localhost"},
        {"users", 1, "type", "extensions"},
        {"user_alias", 1, "name", "201"},
        {"user_alias", 2, "name", "202"},
        {"user_alias", 3, "name", "2125550201"},      // the DID, a name of 201
        {"user_alias", 3, "user", "1"},
        {"extensions", 1, "password", "Change-Me-201"},
        {"extensions", 2, "password", "Change-Me-202"},
        {"trunks", 1, "name", "provider"},
        {"trunks", 1, "aadr", "127.0.0.1:5070"},
        {"dial_plan_entry", 1, "trunk", "1"},
    };
    for (const expected_cell& c : cells)
        EXPECT_EQ(cell(row(c.table, c.id), c.column), c.value) << c.table << " " << c.id << " " << c.column;

    // 201 names the domain and has the daemon as outbound proxy; 202 names
    // the daemon's address, which the domain's name "localhost" covers.
    baresip_peer phone_201, phone_202;
    ASSERT_TRUE(phone_201.start("201@pbx.example.org", "Change-Me-201", sip_port)) << phone_201.output();
    ASSERT_TRUE(phone_202.start("202", "Change-Me-202", sip_port)) << phone_202.output();
    EXPECT_TRUE(phone_201.wait_for("REGISTER_OK", 20)) << phone_201.output() << log_text();
    EXPECT_TRUE(phone_202.wait_for("REGISTER_OK", 20)) << phone_202.output() << log_text();
    // The document keeps registrations (save_registration): 201 is account 1,
    // 202 account 2.
    ASSERT_TRUE(wait_registration(1, 10)) << log_text();
    ASSERT_TRUE(wait_registration(2, 10)) << log_text();
    std::string before_201 = registration_of(1), before_202 = registration_of(2);
    EXPECT_NE(cell(before_201, "contact").find(std::to_string(phone_201.port())), std::string::npos) << before_201;
    EXPECT_NE(cell(before_202, "contact").find(std::to_string(phone_202.port())), std::string::npos) << before_202;
    EXPECT_EQ(cell(before_201, "domain"), "1");

    stop(pid);
    int first_run_threads = count_in_log("Starting thread");
    pid = start_daemon("<log_level>9</log_level>", options);
    ASSERT_TRUE(wait_log_count("Starting thread", first_run_threads + 1, 20)) << log_text();
    EXPECT_EQ(count_in_log("Restoring default configuration"), 1) << "the second start finds the domain";
    // ... and says why the document named again was not applied.
    EXPECT_EQ(count_in_log("Default configuration " + first_document +
                           " not applied: the domains table is not empty"), 1) << log_text();
    std::string after_201 = registration_of(1), after_202 = registration_of(2);
    EXPECT_EQ(cell(after_201, "contact"), cell(before_201, "contact")) << after_201;
    EXPECT_EQ(cell(after_202, "contact"), cell(before_202, "contact")) << after_202;
    EXPECT_EQ(rows("registrations").size(), 2u);
    // The restarted daemon reaches 202 at its stored contact: 202 has not
    // registered again since.
    int registered_202 = phone_202.count("REGISTER_OK");
    ASSERT_TRUE(phone_201.dial("sip:202@pbx.example.org"));
    EXPECT_TRUE(phone_202.wait_for("CALL_ESTABLISHED", 20)) << phone_202.output() << log_text();
    EXPECT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.output();
    EXPECT_EQ(phone_202.count("REGISTER_OK"), registered_202);
    EXPECT_TRUE(phone_201.hangup());
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.output();
    EXPECT_TRUE(running(pid));

    std::string log = log_text();
    for (const char* secret : {"Change-Me-201", "Change-Me-202"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log";
}

// A UDP socket on the address and a free port, for a request of our own.
struct udp_sender {
    int fd = -1;
    std::string address;
    int port = free_tcp_udp_port();
    explicit udp_sender(const char* own_address) : address(own_address)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, own_address, &a.sin_addr);
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
    }
    udp_sender(const udp_sender&) = delete;
    udp_sender& operator=(const udp_sender&) = delete;
    ~udp_sender()
    {
        if (fd >= 0)
            close(fd);
    }
    void send_to(int port, const std::string& text)
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        sendto(fd, text.data(), text.size(), 0, (sockaddr*)&to, sizeof to);
    }
    // Whether a datagram is waiting or comes within ms.
    bool has_answer(int ms)
    {
        pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }
};

TEST_F(first_calls_daemon, a_wrong_password_gets_401_until_the_address_is_black_listed)
{
    // The default four failed attempts, counted over a minute rather than the
    // default second, so that a slow machine black-lists just as well.
    pid_t pid = start_daemon("<log_level>9</log_level><email_from>pbx@localhost</email_from><email_list_performance>ops@localhost</email_list_performance>"
                             "<blacklist_period>60000</blacklist_period>",
                             {"--default", first_document});
    baresip_peer guesser;
    guesser.address = "127.0.0.9";
    ASSERT_TRUE(guesser.start("201", "Not-The-Password", sip_port)) << guesser.output();
    // baresip answers the challenge, gets 401 again without a new challenge,
    // starts over, and fails again; its next REGISTER gets no answer.
    ASSERT_TRUE(wait_log("The IP address 127.0.0.9 has been blacklisted", 20)) << log_text();
    EXPECT_TRUE(guesser.wait_for("Warning: 399 127.0.0.1 Password does not match", 10)) << guesser.output();
    EXPECT_GE(count_in_log("Digest: password of 201 does not match (request from 127.0.0.9:"), 1) << log_text();

    std::string accesslist_row;
    for (int i = 0; i < 500 && accesslist_row.find("<type>false</type>") == std::string::npos; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        accesslist_row = row("accesslist", 1);
    }
    EXPECT_EQ(cell(accesslist_row, "adr"), "127.0.0.9");
    EXPECT_EQ(cell(accesslist_row, "mask"), "32");
    EXPECT_EQ(cell(accesslist_row, "type"), "false");
    int mails = 0;
    for (const std::string& m : email_record_lines(dir))
        if (m.find("\tsubject=Address 127.0.0.9 has been blacklisted\t") != std::string::npos)
            mails++;
    EXPECT_EQ(mails, 1);

    // No answer at all to the blocked address, and the log says why. The
    // daemon reads its UDP port in order: once the same request from an
    // allowed address is answered, the blocked one has been dealt with.
    udp_sender blocked("127.0.0.9"), allowed("127.0.0.1");
    ASSERT_GE(blocked.fd, 0);
    ASSERT_GE(allowed.fd, 0);
    for (udp_sender* from : {&blocked, &allowed}) {
        std::string sent_by = from->address + ":" + std::to_string(from->port);
        from->send_to(sip_port, "OPTIONS sip:127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP " + sent_by +
                                    ";branch=z9hG4bK-first;rport\r\nFrom: <sip:x@" + sent_by +
                                    ">;tag=1\r\nTo: <sip:127.0.0.1>\r\nCall-ID: first-" + from->address +
                                    "\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n");
    }
    ASSERT_TRUE(allowed.has_answer(10000)) << log_text();
    EXPECT_FALSE(blocked.has_answer(0));
    EXPECT_TRUE(wait_log("Traffic from 127.0.0.9 ignored", 10)) << log_text();

    // Other addresses are served as before, over TCP as well.
    baresip_peer phone_202;
    phone_202.transport = "tcp";
    ASSERT_TRUE(phone_202.start("202", "Change-Me-202", sip_port)) << phone_202.output();
    EXPECT_TRUE(phone_202.wait_for("REGISTER_OK", 20)) << phone_202.output() << log_text();
    EXPECT_TRUE(phone_202.wait_for("{0/TCP/v4} 200 Ok", 1)) << phone_202.output();
    EXPECT_TRUE(running(pid));
    EXPECT_EQ(log_text().find("Not-The-Password"), std::string::npos);
}

}  // namespace first_calls_daemon_test
