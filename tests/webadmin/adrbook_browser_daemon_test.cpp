// The address books in headless Chromium (adrbook_browser.py) on a daemon
// started from doc/first.xml: the domain administrator imports 30 entries
// separated by semicolons into dom_adrbook.htm, which lists the ten smallest
// display numbers in byte order (100 before 20); "ali" filters; the entry of
// 100 is edited; a name with markup shows as text; two ticked entries go on
// the black list, and a call from one of them through the trunk "provider"
// to 202 is refused with 486 "Black listed Number". Then 201 adds, edits and
// deletes a personal entry whose call link carries the number encoded.
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/webadmin/adrbook_daemon_fixture.h"

namespace adrbook_browser_daemon_test {

const char* const first_names[] = {"Alice", "Bert",  "Carl",    "Dora", "Alina", "Egon", "Frida", "Gus",
                                   "Hugo",  "Ines",  "Natalie", "Jan",  "Kurt",  "Lisa", "Max",   "Nora",
                                   "Otto",  "Paula", "Quinn",   "Rosa", "Sven",  "Tina", "<script>alert(1)</script>", "Vera",
                                   "Willi", "Xaver", "Yvonne",  "Zoe",  "Anton", "Uwe"};

class adrbook_browser_daemon : public adrbook_daemon_test::adrbook_daemon {};

TEST_F(adrbook_browser_daemon, import_search_edit_black_list_and_a_refused_call)
{
    // Line 22 (2125550112, listed) has a name with markup. One entry of the
    // second domain, which nothing here shows.
    start_book(1, [&] {
        write_row_file(dir, "adrbook", 1, {{"domain", "2"}, {"number", "2125550110"}, {"first", "Elsewhere"}});
    });
    // 20, 100 and 2125550110 to 2125550137, in no sorted order.
    std::string csv;
    for (int i = 0; i < 30; i++) {
        std::string number = i == 7 ? "20" : i == 23 ? "100" : "2125550" + std::to_string(110 + (i * 11) % 30);
        csv += std::string(first_names[i]) + ";Name" + std::to_string(i) + ";" + number + ";;\n";
    }
    std::string csv_file = folder() + "/book.csv";
    std::ofstream(csv_file) << csv;
    std::string shots = test_output_directory();
    mkdir(shots.c_str(), 0700);
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/adrbook_browser.py' --base '" + base + "' --csv '" + csv_file +
                                        "' --black 2125550110 --black 2125550111 --shots '" + shots + "' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["numbers"], "100 20 2125550110 2125550111 2125550112 2125550113 2125550114 2125550115 "
                                "2125550116 2125550117")
        << output;
    EXPECT_EQ(lines["search"], "Alice Alina Natalie") << output;
    EXPECT_EQ(lines["edited"], "Edited") << output;
    EXPECT_EQ(lines["markup"], "<script>alert(1)</script> 0") << output;
    EXPECT_EQ(lines["black"], "2125550110 2125550111") << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
    EXPECT_NE(lines["call_href"].find("/remote_call.htm?user=201%40"), std::string::npos) << output;
    EXPECT_NE(lines["call_href"].find("&dest=%2B49%26123"), std::string::npos) << output;
    EXPECT_EQ(lines["user_edit"], "Plus2") << output;
    EXPECT_EQ(lines["user_rows"], "0") << output;

    int black = 0;
    for (const dumped_row& r : shared_rows(1))
        black += cell(r, "type") == "black";
    EXPECT_EQ(black, 2);
    EXPECT_EQ(cell(row(1), "type"), "") << "the other domain's entry of the same number";
    EXPECT_EQ(personal_rows(1).size(), 0u);

    // The provider calls 202 from a black-listed number.
    std::string peer = folder() + "/provider";
    mkdir(peer.c_str(), 0700);
    pid_t provider = sipp_start("tests/ivr/scenarios/uac_extension_call_refused.xml", provider_port, peer, sip_port,
                                {"-key", "from", "2125550110", "-key", "to", "202", "-mp",
                                 std::to_string(free_media_port())});
    ASSERT_GT(provider, 0);
    EXPECT_EQ(sipp_exit_code(provider, 40), 0) << slurp_file(peer + "/sipp.txt") << log_text();
    std::string refusal;
    for (const std::string& m : sipp_received_messages(sipp_messages(peer)))
        if (m.rfind("SIP/2.0 4", 0) == 0)
            refusal = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(refusal, "SIP/2.0 486 Black listed Number") << sipp_messages(peer) << log_text();
    EXPECT_TRUE(wait_log("is on black list, dropping the call", 10)) << log_text();
}

}  // namespace adrbook_browser_daemon_test
