// From outside: a trunks row of the running daemon registers at the
// provider's registrar (sipp) after start, a written `reg_user` reaches the
// next REGISTER, and a trunk whose name is emptied stops registering.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/sipp_trace.h"

namespace trunk_setup_registrar_daemon_test {

class trunk_setup_registrar_daemon : public bus_call_daemon_test {
protected:
    // REGISTERs sent and received are logged: a failure shows whether one left.
    std::string extra_settings() const override
    {
        return "<log_sip_register>true</log_sip_register><log_sip_level>5</log_sip_level>";
    }

    // The registrar runs before the daemon starts: the row registers at once.
    void prepare_directory() override
    {
        sipp = sipp_start("tests/calls/scenarios/registrar_two_seconds.xml", callee_port, folder());
        std::filesystem::create_directories(dir + "/trunks");
        write_text_file(dir + "/trunks/1.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>alpha</name>"
                        "<reg_account>acct</reg_account><reg_user>u1</reg_user><reg_registrar>127.0.0.1:" +
                            std::to_string(callee_port) + "</reg_registrar></row>");
    }

    std::vector<std::string> registers() const
    {
        std::vector<std::string> out;
        for (const std::string& m : sipp_received_messages(callee_messages()))
            if (m.rfind("REGISTER ", 0) == 0)
                out.push_back(m);
        return out;
    }

    // Waits until a REGISTER whose Contact names the user has arrived.
    bool wait_register_of(const std::string& user, int seconds) const
    {
        for (int i = 0; i < seconds * 10; i++) {
            for (const std::string& r : registers())
                if (sip_header_of(r, "Contact").find("<sip:" + user + "@") != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(trunk_setup_registrar_daemon, rows_register_follow_their_user_and_stop_when_the_name_goes)
{
    ASSERT_GT(sipp, 0);
    ASSERT_TRUE(wait_register_of("u1", 20)) << callee_messages() << callee_output() << log_text();

    int s = loopback_tcp_connect(bus_port);
    ASSERT_GE(s, 0);
    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=reg_user\tvalue=u2\n");
    EXPECT_TRUE(wait_register_of("u2", 20)) << "the written user reaches the next REGISTER" << callee_messages();

    // The two-second grant brings a refresh about every second...
    size_t before = registers().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    ASSERT_GT(registers().size(), before) << callee_messages();

    // ...until the name goes. A REGISTER already on its way may still
    // arrive; after that none comes.
    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=name\tvalue=\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    size_t after_delete = registers().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    EXPECT_EQ(registers().size(), after_delete) << "the deleted trunk registers no more" << callee_messages();
    close(s);
}

}  // namespace trunk_setup_registrar_daemon_test
