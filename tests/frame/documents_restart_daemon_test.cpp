// The documents of doc/ over restarts, from outside: pbx started with
// --default naming doc/features.xml (and doc/first.xml) and then started
// twice more on the same working directory keeps every number of the
// document on its account (the start-up check derives the names of the
// aliases again from their display texts), and a phone still reaches the
// conference room and the auto attendant by number.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/common/baresip_peer.h"
#include "tests/common/features_scenario.h"

namespace documents_restart_daemon_test {

// name -> account of every user_alias row of the working directory.
std::map<std::string, std::string> account_of_name(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const std::string& r : dumped_table_rows(dir, "user_alias")) {
        size_t name = r.find(" name="), user = r.find(" user=");
        if (name != std::string::npos && user != std::string::npos)
            out[r.substr(name + 6, r.find(' ', name + 6) - name - 6)] =
                r.substr(user + 6, r.find(' ', user + 6) - user - 6);
    }
    return out;
}

class documents_restart : public features_scenario_test {
protected:
    baresip_peer phone;

    void TearDown() override
    {
        phone.stop();
        features_scenario_test::TearDown();
    }

    // Stops the daemon and starts it again without a document; false when
    // it did not stop or its web port did not open again (the start-up
    // check is over by then).
    bool restart()
    {
        stop(daemon_pid);
        if (running(daemon_pid))
            return false;
        daemon_pid = start(foreground_args());
        return wait_sip_ports(sip_port, 20) && wait_connect("127.0.0.1", http_port, 20);
    }

    // The names the document gave, compared after each of two restarts.
    void expect_names_kept(const std::vector<std::string>& numbers)
    {
        std::map<std::string, std::string> first = account_of_name(dir);
        for (const std::string& n : numbers)
            EXPECT_EQ(first.count(n), 1u) << n << " after the first start";
        for (int round = 1; round <= 2; round++) {
            ASSERT_TRUE(restart()) << round << err();
            EXPECT_EQ(account_of_name(dir), first) << "after restart " << round;
        }
    }

    // The phone of 201 calls the number; true once the daemon answered.
    bool answered(const std::string& number)
    {
        int before = events(phone, "CALL_ESTABLISHED");
        int closed = events(phone, "CALL_CLOSED");
        bool ok = phone.dial("sip:" + number + "@localhost") && wait_more(phone, "CALL_ESTABLISHED", before, 20);
        phone.hangup();
        wait_more(phone, "CALL_CLOSED", closed, 20);
        return ok;
    }
};

TEST_F(documents_restart, the_features_numbers_stay_over_two_restarts)
{
    ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    expect_names_kept({"201", "202", "203", "204", "100", "2125550100", "300", "400", "450", "500", "600", "700",
                       "900"});
    ASSERT_TRUE(start_phone(phone, "201")) << phone.output() << log_text();
    for (const char* number : {"300", "100"})
        EXPECT_TRUE(answered(number)) << number << "\n" << phone.control_text() << log_text();
}

TEST_F(documents_restart, the_first_calls_numbers_stay_over_two_restarts)
{
    copy_audio();
    write_settings("<log_level>9</log_level>");
    std::vector<std::string> args = foreground_args();
    args.insert(args.end(), {"--default", std::string(PBX_SOURCE_DIR) + "/doc/first.xml"});
    daemon_pid = start(args);
    ASSERT_TRUE(wait_sip_ports(sip_port, 20) && wait_log("Restoring default configuration", 20))
        << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    expect_names_kept({"201", "202", "2125550201"});
    ASSERT_TRUE(start_phone(phone, "202")) << phone.output() << log_text();
}

}  // namespace documents_restart_daemon_test
