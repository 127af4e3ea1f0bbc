// From outside: MESSAGE requests of registered phones (sipp) through the
// running daemon. A configuration message from an administrator's phone makes
// the daemon fetch the configuration from python3's http.server; from another
// phone, or with message_management "false", it is refused and nothing is
// fetched. An instant message from 41's phone reaches 42's phone; one whose
// From names another account than the phone registered is refused.
#include <gtest/gtest.h>

#include "tests/calls/system_events_daemon_fixture.h"
#include "tests/common/ports.h"
#include "tests/net/peer_process.h"

namespace message_daemon_test {

class message_daemon : public system_events_daemon {
protected:
    peer_process http_server;
    int http_server_port = 0;

    // python3's http.server on an empty folder: every request is logged (a
    // 404 for the missing file) on its standard error, which we read.
    void start_http_server()
    {
        http_server_port = free_port(SOCK_STREAM);
        std::string folder = sipp_folder("www");
        // The command line holds only the test's own port and folder.
        ASSERT_TRUE(http_server.start({"/bin/sh", "-c",
                                       "exec python3 -u -m http.server " + std::to_string(http_server_port) +
                                           " --bind 127.0.0.1 --directory '" + folder + "' 2>&1"}));
        ASSERT_TRUE(wait_tcp_listening(http_server_port, 20000));
        // Its banner line; from here every line is a request.
        ASSERT_NE(http_server.read_line(10000).find("Serving HTTP"), std::string::npos);
    }

    // The request lines the server logged until ms passed without one.
    std::string server_requests(int ms)
    {
        std::string all;
        for (std::string line = http_server.read_line(ms); !line.empty(); line = http_server.read_line(ms))
            all += line + "\n";
        return all;
    }

    std::string config_url() const { return "http://127.0.0.1:" + std::to_string(http_server_port) + "/c.xml"; }

    // The phone of user registers from a port of its own; the port.
    int register_phone(const std::string& name, const std::string& user, const std::string& password)
    {
        int port = free_tcp_udp_port();
        pid_t p = run_sipp(name + "-register", "tests/calls/scenarios/register_phone.xml", "127.0.0.1", port, 1,
                           {"-key", "user", user, "-au", user, "-ap", password});
        EXPECT_EQ(p > 0 ? sipp_exit_code(p, 40) : -2, 0) << sipp_trace(name + "-register");
        return port;
    }

    // The phone of user registers and then, from the same port, sends its
    // MESSAGE; the exit code of the sending sipp.
    int send_message(const std::string& name, const std::string& user, const std::string& password,
                     const std::string& from_user, const std::string& to_user, const std::string& type,
                     const std::string& body)
    {
        int port = register_phone(name, user, password);
        pid_t p = run_sipp(name, "tests/calls/scenarios/send_message.xml", "127.0.0.1", port, 1,
                           {"-key", "from_user", from_user, "-key", "to_user", to_user, "-key", "content_type", type,
                            "-key", "body", body, "-au", user, "-ap", password});
        return p > 0 ? sipp_exit_code(p, 40) : -2;
    }
};

TEST_F(message_daemon, a_configuration_message_from_an_admins_phone_is_fetched_and_from_another_refused)
{
    start_with("<message_management>true</message_management>");
    start_http_server();
    EXPECT_EQ(send_message("admin", "43", "pw43", "43", "43", "x-pbx-config", config_url()), 0)
        << sipp_trace("admin");
    ASSERT_TRUE(wait_log("Received configuration message for PBX: " + config_url(), 20)) << log_text();
    std::string requests = server_requests(10000);
    EXPECT_NE(requests.find("\"GET /c.xml HTTP/1."), std::string::npos) << requests;

    EXPECT_EQ(send_message("user", "41", "pw41", "41", "41", "x-pbx-config", config_url()), 0) << sipp_trace("user");
    ASSERT_TRUE(wait_log("Permission denied for configuration message", 20)) << log_text();
    EXPECT_EQ(server_requests(1000), "") << "a refused message fetches nothing";
    EXPECT_EQ(log_text().find("pw43"), std::string::npos);
}

TEST_F(message_daemon, with_message_management_false_even_an_admins_configuration_message_is_refused)
{
    start_with("<message_management>false</message_management>");
    start_http_server();
    EXPECT_EQ(send_message("admin", "43", "pw43", "43", "43", "x-pbx-config", config_url()), 0)
        << sipp_trace("admin");
    ASSERT_TRUE(wait_log("Permission denied for configuration message", 20)) << log_text();
    EXPECT_EQ(log_text().find("Received configuration message"), std::string::npos);
    EXPECT_EQ(server_requests(1000), "");
}

TEST_F(message_daemon, an_instant_message_from_41_reaches_42s_phone_and_one_from_a_foreign_from_is_refused)
{
    start_with("");
    int phone_42 = register_phone("receiver", "42", "pw42");
    pid_t receiver = run_sipp("receiver", "tests/calls/scenarios/receive_message.xml", "127.0.0.1", phone_42, 1, {});
    ASSERT_GT(receiver, 0);
    EXPECT_EQ(send_message("sender", "41", "pw41", "41", "42", "text/plain", "hello-42"), 0) << sipp_trace("sender");
    EXPECT_EQ(sipp_exit_code(receiver, 20), 0) << sipp_trace("receiver") << log_text();
    std::string trace = sipp_trace("receiver");
    size_t message = trace.find("MESSAGE sip:42@");
    ASSERT_NE(message, std::string::npos) << trace;
    EXPECT_NE(trace.find("hello-42", message), std::string::npos) << trace;
    EXPECT_NE(trace.find("sip:41@localhost", message), std::string::npos) << trace;

    // 41's phone again, its MESSAGE claiming to come from 43: no line of
    // that phone is 43's, so no credentials may pass it and it is refused.
    int port = register_phone("forger-register", "41", "pw41");
    pid_t forger = run_sipp("forger", "tests/calls/scenarios/send_message_refused.xml", "127.0.0.1", port, 1,
                            {"-key", "from_user", "43", "-key", "to_user", "42", "-key", "content_type", "text/plain",
                             "-key", "body", "forged"});
    EXPECT_EQ(forger > 0 ? sipp_exit_code(forger, 40) : -2, 0) << sipp_trace("forger");
    EXPECT_EQ(log_text().find("Send Message"), log_text().rfind("Send Message")) << "one message went out";
    EXPECT_EQ(log_text().find("forged"), std::string::npos) << log_text();
}

}  // namespace message_daemon_test
