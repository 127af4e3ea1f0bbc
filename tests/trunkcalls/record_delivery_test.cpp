// Delivery of the records through the real web client thread of this
// process to real receivers: a python3 SOAP server that records each POST,
// nc listening for the TCP lines, a refused port, and gnutls-serv (TLS 1.0,
// RC4) for an entry written in capitals. Entries without a receiver are
// checked on the queue the client thread takes its jobs from.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "calls/sns_bus.h"
#include "cdr_fixture.h"
#include "db/column_names.h"
#include "net/http_client.h"
#include "security/certificate.h"
#include "security/certificate_table.h"
#include "trunkcalls/cdr_delivery.h"
#include "tests/security/cert_fixtures.h"
#include "runtime/mutex.h"
#include "tests/common/private_network.h"
#include "tests/common/test_paths.h"
#include "tests/common/web_client_threads.h"
#include "tests/net/peer_process.h"

namespace record_delivery_test {

class record_delivery : public cdr_test {
protected:
    void TearDown() override
    {
        threads.reset();
        web_requests.clear();
        cdr_test::TearDown();
    }

    std::unique_ptr<web_client_threads> threads;
    // The pinned wall-clock time at which record_leg records, in ms.
    uint64_t record_ms = start_ms + 4000;

    // A leg of a fresh call (answered or not) of the domain, recorded under
    // the application lock as the call model records it.
    void record_leg(bool answered)
    {
        ctrl_run_mutex.lock();
        int call = make_call("dlv-1", "<sip:201@example.com>", "<sip:4930123@carrier.example>");
        int leg = make_leg(call, false, "dlv-leg", 0, answered ? 1 : -1);
        legs.set(leg, column::ext, decimal(ext_201), false, false);
        walltime_pin(record_ms);
        // The end of the leg has closed the call's segment just before.
        cobjs.set(call, column::ss, walltime_now().to_text(), false, false);
        write_leg_cdr(call, leg);
        ctrl_run_mutex.unlock();
    }

    static int count_logged(const std::string& part)
    {
        return count_lines_containing(part);
    }

    // Waits (up to 20 s) until a log line holds the part.
    static bool wait_logged(const std::string& part)
    {
        for (int i = 0; i < 400; i++) {
            if (count_logged(part) > 0)
                return true;
            usleep(50000);
        }
        return false;
    }

    struct queued {
        std::string host, path, mode, headers;
    };
    static std::vector<queued> queued_jobs()
    {
        std::vector<queued> out;
        for (const http_client_job& job : web_requests)
            out.push_back({text_of(job.host), text_of(job.path),
                           job.mode == http_mode_plain ? "plain" : job.mode == http_mode_https ? "https" : "http",
                           text_of(job.headers)});
        return out;
    }

    static void set_destinations(const std::string& list)
    {
        domains.set(1, column::cdr_adr, str(list.c_str()), false, false);
    }
};

// One POST per leg with the SOAP headers, a body xmllint accepts, and one
// line with CR LF per leg at nc.
TEST_F(record_delivery, soap_server_and_tcp_receiver_get_every_leg)
{
    ASSERT_EQ(domain, 1);
    peer_process recorder;
    ASSERT_TRUE(recorder.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/trunkcalls/cdr_recorder.py", dir}));
    std::string first = recorder.read_line(10000);
    ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
    int soap_port = std::stoi(first.substr(5));
    int line_port = free_port(SOCK_STREAM);
    peer_process nc;
    ASSERT_TRUE(nc.start({"/bin/nc", "-d", "-k", "-l", "127.0.0.1", std::to_string(line_port)}));
    ASSERT_TRUE(wait_tcp_listening(line_port, 10000));
    set_destinations("http://127.0.0.1:" + std::to_string(soap_port) + "/cdr cdr:127.0.0.1:" +
                     std::to_string(line_port));
    threads = std::make_unique<web_client_threads>();

    record_leg(true);
    record_leg(false);

    for (int i = 1; i <= 2; i++) {
        std::string post = recorder.read_line(20000);
        std::string file = dir + "/body-" + std::to_string(i) + ".xml";
        EXPECT_EQ(post, "POST /cdr Trunk-CDR text/xml " + file);
        std::string out = "lint-" + std::to_string(i) + ".txt";
        EXPECT_EQ(system(("xmllint --noout " + file + " > " + out + " 2>&1").c_str()), 0) << slurp(out);
        std::string xml = slurp(file);
        EXPECT_EQ(xml.find("<Duration>3</Duration>") != std::string::npos, i == 1) << xml;
    }
    // The lines: the call's segment close, the extension in 5, the remote
    // user in 10, the talk seconds in 5.
    std::string line_1 = nc.read_line(20000);
    std::string line_2 = nc.read_line(20000);
    EXPECT_EQ(line_1, "20261213233004  201   4930123    3\r");
    EXPECT_EQ(line_2, "20261213233004  201   4930123    0\r");
    EXPECT_TRUE(wait_logged("SOAP: Response"));
}

// A refused first entry: one line naming it and no response line for it; the
// second entry still gets its line. The table row is written whatever the
// destinations do.
TEST_F(record_delivery, a_refused_entry_does_not_stop_the_next)
{
    int refused = free_port(SOCK_STREAM);
    int line_port = free_port(SOCK_STREAM);
    peer_process nc;
    ASSERT_TRUE(nc.start({"/bin/nc", "-d", "-k", "-l", "127.0.0.1", std::to_string(line_port)}));
    ASSERT_TRUE(wait_tcp_listening(line_port, 10000));
    set_destinations("cdr:127.0.0.1:" + std::to_string(refused) + " cdr:127.0.0.1:" + std::to_string(line_port));
    threads = std::make_unique<web_client_threads>();
    record_leg(true);
    EXPECT_EQ(nc.read_line(20000), "20261213233004  201   4930123    3\r");
    ASSERT_TRUE(wait_logged("SOAP: Response"));
    ASSERT_TRUE(wait_logged("127.0.0.1:" + std::to_string(refused) + " failed"));
    EXPECT_EQ(count_logged("SOAP: Response"), 1);
    EXPECT_EQ(cdre.row_count(), 1);
}

// The entries without a receiver, on the client's queue: a "cdr" entry
// without a port or with port 0 goes to 12000, an entry in capitals is an
// HTTPS post, two blanks and unknown schemes are skipped, mail and file
// entries reach their outputs.
TEST_F(record_delivery, entries_and_their_jobs)
{
    set_destinations("cdr:127.0.0.1  cdr:127.0.0.1:0 HTTPS://127.0.0.1:8443/soap/cdr bogus:1 :x "
                     "mailto:a@example.com;b@example.com FILE:cdr.csv Http://127.0.0.1/");
    record_leg(true);
    std::vector<queued> jobs = queued_jobs();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].host + " " + jobs[0].mode, "127.0.0.1:12000 plain");
    EXPECT_EQ(jobs[1].host + " " + jobs[1].mode, "127.0.0.1:12000 plain");
    EXPECT_EQ(jobs[2].host + " " + jobs[2].path + " " + jobs[2].mode, "127.0.0.1:8443 /soap/cdr https");
    EXPECT_EQ(jobs[2].headers, "SOAPAction: Trunk-CDR\r\nContent-Type: text/xml\r\n");
    EXPECT_EQ(jobs[3].host + " " + jobs[3].path + " " + jobs[3].mode, "127.0.0.1:80 / http");
    std::vector<spooled_mail> sent = mails();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, "<a@example.com>");
    EXPECT_EQ(sent[1].to, "<b@example.com>");
    EXPECT_EQ(sent[0].subject, "Trunk CDR for call with ");
    std::ifstream file("cdr.csv", std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line.rfind("example.com,dlv-1,dlv-leg,", 0), 0u) << line;
    EXPECT_FALSE(std::getline(file, line));
}

// Without a list of the domain the system's list serves; with neither
// nothing is queued.
TEST_F(record_delivery, the_system_list_serves_a_domain_without_one)
{
    record_leg(true);
    EXPECT_EQ(queued_jobs().size(), 0u);
    set_setting_raw(setting_soap_cdr_adr, str("cdr:127.0.0.1:7000"));
    record_leg(true);
    ASSERT_EQ(queued_jobs().size(), 1u);
    EXPECT_EQ(queued_jobs()[0].host, "127.0.0.1:7000");
    web_requests.clear();
    set_destinations("cdr:127.0.0.1:7001");
    record_leg(true);
    ASSERT_EQ(queued_jobs().size(), 1u);
    EXPECT_EQ(queued_jobs()[0].host, "127.0.0.1:7001");
}

// gnutls-serv (TLS 1.0, RC4) as an echo server that logs each record it
// decrypts: an entry in capitals is posted to it, the whole request arriving
// over the negotiated RC4 session, when its certificate names the host under
// a "server" authority; a server under an authority that is no such row
// gets nothing.
TEST_F(record_delivery, an_https_entry_in_capitals_is_posted_to_a_verified_server_only)
{
    sec_test::cert_fixtures fx;
    fx.make_authority("ca", "CDR Test Authority");
    fx.make_signed("right", "127.0.0.1", "ca");
    fx.make_authority("stranger", "Unknown Authority");
    fx.make_signed("untrusted", "127.0.0.1", "stranger");
    certificate::certmap.clear();
    add_certificate(certificate::c_server, "CDR Test Authority", fx.pem("ca.crt"), str());
    // The server speaks only TLS 1.0 with RC4: named as an old peer, the
    // client reaches it with the old engine.
    set_setting_raw(setting_tls_old_peers, str("127.0.0.1"));
    set_log_category(13, true);
    // openssl dates the certificates from the real now, and the client
    // checks them against the pinned clock: it must not stand before that.
    record_ms = (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    threads = std::make_unique<web_client_threads>();
    for (const char* name : {"right", "untrusted"}) {
        SCOPED_TRACE(name);
        bool verified = std::string(name) == "right";
        int port = free_port(SOCK_STREAM);
        peer_process serv;
        std::string command = "exec stdbuf -oL /usr/bin/gnutls-serv --echo -d 5 --x509keyfile " + fx.path(std::string(name) + ".key") +
                              " --x509certfile " + fx.path(std::string(name) + ".crt") + " -p " + std::to_string(port) +
                              " --priority 'NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT' 2>&1";
        ASSERT_TRUE(serv.start({"/bin/sh", "-c", command}));
        // Its own line says it listens: a probing connection would end in a
        // handshake error line of its own.
        bool listening = false;
        for (int i = 0; i < 50 && !listening; i++)
            listening = serv.read_line(20000).find("listening on IPv4") != std::string::npos;
        ASSERT_TRUE(listening);
        set_destinations("HTTPS://127.0.0.1:" + std::to_string(port) + "/cdr");
        record_leg(true);
        ctrl_run_mutex.lock();
        cdr_record record;
        gather_cdr_record(cobjs.last_row_id(), legs.last_row_id(), walltime_now(), record);
        int envelope_length = soap_envelope(cdr_soap_body(record)).length();
        ctrl_run_mutex.unlock();
        // The decrypted application data the server logs, summed until the
        // request's body has come or the server reports the end of the
        // handshake it could not finish.
        const std::string head = "Decrypted Packet[";
        const std::string data = "] Application Data(23) with length: ";
        int received = 0;
        bool rc4 = false;
        bool failed = false;
        std::string seen;
        for (int quiet = 0; quiet < 2 && received <= envelope_length && !failed;) {
            std::string line = serv.read_line(10000);
            quiet = line.empty() ? quiet + 1 : 0;
            seen += line + "\n";
            if (line.find("(RSA)-(ARCFOUR-128)") != std::string::npos)
                rc4 = true;
            if (line.find("Error in handshake") != std::string::npos)
                failed = true;
            size_t at = line.find(data);
            if (line.find(head) != std::string::npos && at != std::string::npos)
                received += std::stoi(line.substr(at + data.size()));
        }
        EXPECT_EQ(rc4, verified) << seen;
        if (verified) {
            EXPECT_GT(received, envelope_length);
        } else {
            EXPECT_EQ(received, 0);
            EXPECT_TRUE(wait_logged("not issued by a trusted authority"));
        }
    }
    certificate::certmap.clear();
    set_setting_raw(setting_tls_old_peers, str());
}

// "cdr:127.0.0.1" reaches a receiver on port 12000 (in a network of its
// own, where that port is free; the move lasts for the rest of the
// process, so this test comes last).
TEST_F(record_delivery, a_cdr_entry_without_a_port_reaches_12000)
{
    if (!enter_private_network())
        GTEST_SKIP() << "no network namespace";
    peer_process nc;
    ASSERT_TRUE(nc.start({"/bin/nc", "-d", "-k", "-l", "127.0.0.1", "12000"}));
    ASSERT_TRUE(wait_tcp_listening(12000, 10000));
    set_destinations("cdr:127.0.0.1");
    threads = std::make_unique<web_client_threads>();
    record_leg(false);
    EXPECT_EQ(nc.read_line(20000), "20261213233004  201   4930123    0\r");
}

}  // namespace record_delivery_test
