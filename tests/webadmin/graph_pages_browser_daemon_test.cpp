// The status graphs page and the click-to-dial page in headless Chromium
// (graph_pages_browser.py): the system administrator sees all four graphs
// loaded, Refresh reached with the keyboard loads them again; a logged-in
// user opening remote_call.htm with a number starts the call (201 has no
// phone: the call's failure line) and sees the page with its labelled field.
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace graph_pages_browser_daemon_test {

class graph_pages_browser_daemon : public login_daemon_test::login_daemon {};

TEST_F(graph_pages_browser_daemon, the_graphs_and_the_click_to_dial_page_in_a_browser)
{
    start_web();
    std::string out = test_output_directory();
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/graph_pages_browser.py' --base '" +
        url("") + "' --admin-password pw --user 201@a.test --user-password pw201 --graph-png '" + out +
        "/reg_graph.png' --call-png '" + out + "/remote_call.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["graph url"], url("/reg_graph.htm")) << output;
    EXPECT_EQ(lines["graph title"], "Graphs") << output;
    for (const char* id : {"graph_performance", "graph_calls", "graph_registrations"})
        EXPECT_EQ(lines[std::string("image ") + id], "241x101") << id << "\n" << output;
    EXPECT_NE(lines["image graph_mos"].substr(0, 2), "0x") << output;
    EXPECT_FALSE(lines["image graph_mos"].empty()) << output;
    EXPECT_EQ(lines["refreshed"], "4") << output;
    EXPECT_FALSE(lines["graph screenshot"].empty()) << output;
    EXPECT_EQ(lines["call url"], url("/remote_call.htm?dest=202")) << output;
    EXPECT_EQ(lines["call title"], "Click to dial") << output;
    EXPECT_EQ(lines["call state"], "Your phone rings now: answer it to be connected.") << output;
    EXPECT_EQ(lines["call fields"], "dest") << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_TRUE(wait_log("c2d2: create call failed", 10)) << log_text();
}

}  // namespace graph_pages_browser_daemon_test
