// The running daemon gives a freed slot to the next call while the bus still
// names the ended leg: the commands that name the ended leg (a refusal that
// would send BYE, a re-INVITE, a caller-id update) reach nothing of the call
// now in the slot, which sipp answers and which ends only by its own name.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/bus_events.h"

namespace stale_port_daemon_test {

std::string start_dialog(const std::string& call_id, const std::string& target)
{
    std::string uri = target.empty() ? "" : "<URI>&lt;" + target + "&gt;</URI><To>&lt;" + target + "&gt;</To>";
    return "<sns:StartDialog><CallID>" + call_id + "</CallID>" + uri +
           "<From>&lt;sip:2001@pbx.example&gt;</From></sns:StartDialog>";
}

std::string set_state(const std::string& leg, int code)
{
    return "<sns:SetDialogState><CallID>" + leg + "</CallID><StateCode>" + std::to_string(code) +
           "</StateCode></sns:SetDialogState>";
}

std::string set_cid(const std::string& leg)
{
    return "<sns:SetDialogCID><CallID>" + leg + "</CallID><From>&lt;sip:2002@pbx.example&gt;</From>"
           "<To>&lt;sip:3001@pbx.example&gt;</To></sns:SetDialogCID>";
}

// The New field of an UpdateCID line; "" when it has none.
std::string new_name(const std::string& line)
{
    std::smatch m;
    return std::regex_search(line, m, std::regex("<New>([0-9]+)</New>")) ? std::string(m[1]) : "";
}

class stale_port_daemon : public bus_call_daemon_test {};

TEST_F(stale_port_daemon, commands_naming_an_ended_leg_reach_nothing_of_the_call_in_its_slot)
{
    start_callee("tests/corebus/scenarios/stale_port_uas.xml");
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    bus_event_reader bus;
    ASSERT_TRUE(bus.connect(bus_port));

    // A leg without a request, ended at once: its slot is free, its name known.
    bus.send_command(start_dialog("stale-old", ""));
    std::string ended = new_name(bus.wait_for("<Old>stale-old</Old>", 20));
    ASSERT_FALSE(ended.empty()) << log_text();
    bus.send_command(set_state(ended, 486));
    ASSERT_NE(bus.wait_for("<sns:DialogEND><Call-ID>" + ended + "</Call-ID>", 20), "") << log_text();

    // Every other slot once, each ended at once (named by its Call-ID), so
    // that the cursor comes round to the ended leg's slot again.
    std::string batch;
    for (int i = 1; i < 512; i++) {
        std::string call_id = "stale-fill-" + std::to_string(i);
        batch += bus_envelope(start_dialog(call_id, "")) + bus_envelope(set_state(call_id, 486));
    }
    send_all(bus.fd, batch);
    ASSERT_NE(bus.wait_for("<Old>stale-fill-511</Old>", 30), "") << log_text();

    std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee_port);
    bus.send_command(start_dialog("stale-live", target));
    std::string live = new_name(bus.wait_for("<Old>stale-live</Old>", 20));
    ASSERT_FALSE(live.empty()) << log_text();
    ASSERT_NE(live, ended);
    EXPECT_EQ(std::stoi(live) % 512, std::stoi(ended) % 512) << "the live call took the ended leg's slot";
    // Only the live call sends an INVITE: the one 200 is its answer.
    std::string answered = bus.wait_for("<Code>200</Code>", 20);
    ASSERT_NE(answered.find("<sns:DialogResponse><Call-ID>" + live + "</Call-ID>"), std::string::npos)
        << answered << log_text() << callee_messages();

    // The application still names the ended leg: nothing of it reaches the call.
    bus.send_command(set_state(ended, 200));
    bus.send_command(set_state(ended, 486));
    bus.send_command("<sns:SendReinvite><CallID>" + ended + "</CallID></sns:SendReinvite>");
    bus.send_command(set_cid(ended));
    EXPECT_TRUE(wait_log("Not setting dialog state of non-existing call port (call-id=" + ended + ")", 20))
        << log_text();
    // The call's own name: the INFO and then the BYE that sipp waits for.
    bus.send_command(set_cid(live));
    bus.send_command(set_state(live, 486));
    EXPECT_EQ(wait_exit(sipp, 20), 0) << callee_messages();
    sipp = -1;
    EXPECT_NE(bus.wait_for("<sns:DialogEND><Call-ID>" + live + "</Call-ID>", 20), "") << log_text();
}

} // namespace stale_port_daemon_test
