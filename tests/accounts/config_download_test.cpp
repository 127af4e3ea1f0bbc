// Downloading a configuration document with the web client thread of this
// process, the completion running on the HTTP worker as in the daemon: from
// python3's http.server, two Config elements apply in order and the accounts
// they write are in their domain's account list at once; a 404 is logged and
// applies nothing; an https server whose certificate is not trusted ends the
// job with status 0, which applies nothing either.
#include <memory>
#include <thread>

#include "../db/schema_test_support.h"
#include "accounts/alias_index.h"
#include "accounts/config_download.h"
#include "db/column_names.h"
#include "security/certificate.h"
#include "security/certificate_table.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/web_client_threads.h"
#include "tests/net/peer_process.h"
#include "tests/security/cert_fixtures.h"

namespace config_download_test {

const char* const two_configs =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
    "<Config><DeleteTable table=\"domains\"/><SetEntry table=\"domains\" row=\"3\"><Column name=\"name\">"
    "example.org</Column></SetEntry><SetEntry table=\"users\" row=\"7\"><Column name=\"alias\">first</Column>"
    "<Column name=\"domain\">3</Column><Column name=\"type\">extensions</Column></SetEntry>"
    "<SetEntry table=\"user_alias\" row=\"2\"><Column name=\"user\">7</Column><Column name=\"domain\">3</Column>"
    "<Column name=\"name\">alice</Column></SetEntry></Config>\r\n"
    "<Config><SetEntry table=\"users\" row=\"7\"><Column name=\"alias\">second</Column></SetEntry></Config>";

class config_download : public schema_test {
protected:
    std::unique_ptr<web_client_threads> threads;
    int port = 0;

    void SetUp() override
    {
        schema_test::SetUp();
        load_table_schema();
        domain_alias_index.clear();
        set_log_category(5, true);
        threads = std::make_unique<web_client_threads>();
    }
    void TearDown() override
    {
        threads.reset();
        domain_alias_index.clear();
        schema_test::TearDown();
    }
    void download(const std::string& url)
    {
        ctrl_run_mutex.lock();
        download_configuration(str(url.c_str()));
        ctrl_run_mutex.unlock();
    }
    // Waits for a completion that applied the document or logged its status.
    bool wait_done(int seconds, bool applied_only = false)
    {
        for (int i = 0; i < seconds * 50; i++) {
            ctrl_run_mutex.lock();
            bool done = users.has_row(7) || (!applied_only && count_lines_starting("Loading Configuration: ") > 0);
            ctrl_run_mutex.unlock();
            if (done)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void start_http_server(peer_process& server)
    {
        write_text("www/config.xml", two_configs);
        port = free_port(SOCK_STREAM);
        ASSERT_TRUE(server.start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind",
                                  "127.0.0.1", "--directory", dir + "/www"}));
        ASSERT_TRUE(wait_tcp_listening(port, 20000));
    }
    void download_from_http_server(peer_process& server, const std::string& path)
    {
        start_http_server(server);
        download("http://127.0.0.1:" + std::to_string(port) + path);
        ASSERT_TRUE(wait_done(30));
    }
};

TEST_F(config_download, both_config_elements_apply_in_order_and_accounts_are_listed)
{
    peer_process server;
    download_from_http_server(server, "/config.xml");
    ctrl_run_mutex.lock();
    EXPECT_EQ(sec_test::to_std(domains.get(3, column::name)), "example.org");
    EXPECT_EQ(sec_test::to_std(users.get(7, column::alias)), "second");
    EXPECT_EQ(sec_test::to_std(users.get(7, column::type)), "extensions");
    EXPECT_EQ(count_domain_accounts(3, "all"), 1);
    EXPECT_EQ(count_lines_starting("Loading Configuration: "), 0);
    ctrl_run_mutex.unlock();
    EXPECT_NE(slurp("users/7.xml").find("<alias>second</alias>"), std::string::npos);
}

TEST_F(config_download, not_found_is_logged_and_applies_nothing)
{
    peer_process server;
    download_from_http_server(server, "/missing.xml");
    ctrl_run_mutex.lock();
    EXPECT_EQ(count_lines_starting("Loading Configuration: Server returned 404"), 1);
    EXPECT_EQ(domains.row_count(), 0);
    EXPECT_EQ(users.row_count(), 0);
    ctrl_run_mutex.unlock();
}

// gnutls-serv answers with its own page, not a document, so what shows is the
// status: the untrusted server's job ends with 0 (logged), the trusted one's
// gets a 2xx (not logged). Jobs run one at a time in order, so a document
// fetched next from http.server marks the end of the https job.
TEST_F(config_download, https_gets_through_only_to_a_verified_server)
{
    sec_test::cert_fixtures fx;
    fx.make_authority("ca", "Config Test Authority");
    fx.make_signed("trusted", "127.0.0.1", "ca");
    fx.make_authority("stranger", "Unknown Authority");
    fx.make_signed("untrusted", "127.0.0.1", "stranger");
    certificate::certmap.clear();
    add_certificate(certificate::c_server, "Config Test Authority", fx.pem("ca.crt"), str());
    // gnutls-serv speaks only TLS 1.0 with RC4 here: the client reaches it
    // with the old engine once the setting names it.
    set_setting_raw(setting_tls_old_peers, str("127.0.0.1"));
    peer_process server;
    start_http_server(server);
    int http_port = port;
    struct case_t {
        const char* name;
        int status_lines;
    } cases[] = {{"untrusted", 1}, {"trusted", 0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl_run_mutex.lock();
        domains.clear();
        users.clear();
        ctrl_run_mutex.unlock();
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        int https_port = free_port(SOCK_STREAM);
        peer_process serv;
        ASSERT_TRUE(serv.start({"/usr/bin/gnutls-serv", "--x509keyfile", fx.path(std::string(c.name) + ".key"),
                                "--x509certfile", fx.path(std::string(c.name) + ".crt"), "-p",
                                std::to_string(https_port), "--priority",
                                "NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT"}));
        ASSERT_TRUE(wait_tcp_listening(https_port, 20000));
        download("https://127.0.0.1:" + std::to_string(https_port) + "/config.xml");
        download("http://127.0.0.1:" + std::to_string(http_port) + "/config.xml");
        ASSERT_TRUE(wait_done(30, true));
        ctrl_run_mutex.lock();
        EXPECT_TRUE(users.has_row(7));
        EXPECT_EQ(count_lines_starting("Loading Configuration: Server returned 0"), c.status_lines);
        EXPECT_EQ(count_lines_starting("Loading Configuration: "), c.status_lines);
        ctrl_run_mutex.unlock();
    }
    certificate::certmap.clear();
    set_setting_raw(setting_tls_old_peers, str());
}

}  // namespace config_download_test
