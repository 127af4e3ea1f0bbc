// The three day graphs of a running daemon, from outside: usage_graph_daemon
// (pbx with a line hook) writes them as the web server will serve them; file(1)
// and python3-pil read the files; sipp holds ten calls through the daemon and
// Net::SIP registers five phones, and the graphs show the peaks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"
#include "tests/email/graph_file.h"

namespace usage_graphs_daemon_test_file {

const char* const graph_names[] = {"performance.bmp", "calls.bmp", "registrations.bmp"};

// The grid every graph is drawn on: grey hour lines and quarter rows, black
// six-hour lines and the rows 0, 50 and 100 over them, white elsewhere.
int grid_colour(int x, int y)
{
    if (x % 60 == 0 || y % 50 == 0)
        return 1;
    if (x % 10 == 0 || y % 25 == 0)
        return 2;
    return 0;
}

// The words of a line.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class usage_graphs_daemon : public line_daemon_test {
protected:
    std::string graphs;   // the folder the graphs are written to

    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("usage_graph_daemon", "PBX_GRAPH_DAEMON_PORT");
        graphs = folder() + "/graphs";
        mkdir(graphs.c_str(), 0700);
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        for (int user = 43; user <= 47; user++)
            write_account_rows(dir, user, 1, "extensions", std::to_string(user),
                               {{"password", "pw" + std::to_string(user)}});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference>");
        start(foreground_args());
        connect_control(20);
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }

    // Beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    std::string sub_folder(const std::string& name) const
    {
        std::string f = folder() + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }

    // Writes the graphs; the sampler's slot.
    int write_graphs()
    {
        std::vector<std::string> answer = words(ask("graphs " + graphs));
        EXPECT_EQ(answer.size(), 2u);
        EXPECT_EQ(answer.empty() ? "" : answer[0], "graphs");
        return answer.size() == 2 ? atoi(answer[1].c_str()) : -1;
    }

    std::string graph(const char* name) const { return slurp_file(graphs + "/" + name); }

    // "<slot> <first> <second>" of the history the command names.
    std::string last_values(const std::string& command)
    {
        std::string answer = ask(command);
        return answer.rfind(command + " ", 0) == 0 ? answer.substr(command.size() + 1) : "(" + answer + ")";
    }
};

TEST_F(usage_graphs_daemon, a_fresh_daemon_draws_the_grid_and_the_marker)
{
    int slot = write_graphs();
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 240);
    for (const char* name : graph_names) {
        std::string file = graph(name);
        EXPECT_EQ(file.size(), 12642u) << name;
        std::string described = command_output("file -b '" + graphs + "/" + name + "'");
        EXPECT_NE(described.find("PC bitmap, Windows 3.x format, 241 x 101 x 4"), std::string::npos)
            << name << ": " << described;
        for (int x = 0; x < 241; x++)
            for (int y = 0; y < 101; y++) {
                int expected = grid_colour(x, y);
                if (std::string(name) == "performance.bmp" && y == 50)
                    expected = 4;   // the limit line of performance_limit 50
                if (slot != 0 && x == slot + 1 && y >= 1 && y <= 99)
                    expected = 6;
                ASSERT_EQ(graph_file_pixel(file, x, y), expected) << name << " at " << x << "," << y;
            }
    }
    // Python's imaging library reads them as palette images; its rows count
    // from the top.
    std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "white = int(sys.argv[1])\n"
        "for name in sys.argv[2:]:\n"
        "    im = Image.open(name)\n"
        "    p = im.getpalette()[:21]\n"
        "    print(im.format, im.mode, im.size[0], im.size[1], p,\n"
        "          im.getpixel((60, 30)), im.getpixel((10, 30)), im.getpixel((33, 50)), im.getpixel((33, 75)),\n"
        "          im.getpixel((33, 100)), im.getpixel((white, 40)))\n";
    write_text_file(folder() + "/read_graphs.py", script);
    // A white pixel away from the marker.
    int white = slot + 1 == 35 ? 36 : 35;
    std::string out = command_output("/usr/bin/python3 '" + folder() + "/read_graphs.py' " + std::to_string(white) +
                                     " '" + graphs +
                                     "/calls.bmp' '" + graphs + "/registrations.bmp' 2>&1");
    const std::string expected_line =
        "BMP P 241 101 [255, 255, 255, 0, 0, 0, 192, 192, 192, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0] "
        "1 2 1 2 1 0\n";
    EXPECT_EQ(out, expected_line + expected_line);
}

TEST_F(usage_graphs_daemon, ten_held_calls_reach_the_top_of_the_calls_graph)
{
    // 42's phone answers ten calls, registered as 42's binding.
    std::string phone_folder = sub_folder("phone");
    int phone_port = free_tcp_udp_port();
    pid_t phone = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/tests/email/scenarios/uas_answering_held_calls.xml",
                              "-i", "127.0.0.1", "-p", std::to_string(phone_port), "-m", "10", "-nostdin",
                              "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()), "-trace_err",
                              "-error_file", "sipp-errors.txt"},
                             phone_port, phone_folder);
    ASSERT_GT(phone, 0);
    std::string register_folder = sub_folder("register");
    pid_t registering = sipp_start("tests/calls/scenarios/uac_register_callee.xml", free_tcp_udp_port(),
                                   register_folder, sip_port, {"-key", "phone_port", std::to_string(phone_port)});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();

    // 41 places ten calls at once and holds each for twenty seconds.
    std::string caller_folder = sub_folder("caller");
    int caller_port = free_tcp_udp_port();
    pid_t caller = sipp_spawn({"sipp", "-sf", std::string(PBX_SOURCE_DIR) + "/tests/email/scenarios/uac_call_held_twenty_seconds.xml",
                               "-i", "127.0.0.1", "-p", std::to_string(caller_port), "-m", "10", "-l", "10", "-r", "10",
                               "-nostdin", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                               "-timeout", "60s", "-trace_err", "-error_file", "sipp-errors.txt",
                               "127.0.0.1:" + std::to_string(sip_port)},
                              caller_port, caller_folder);
    ASSERT_GT(caller, 0);
    // All ten answered: 10 calls of 2 legs each.
    std::string values;
    for (int i = 0; i < 150; i++) {
        values = last_values("usage");
        std::vector<std::string> w = words(values);
        if (w.size() == 3 && w[2] == "20")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<std::string> w = words(values);
    ASSERT_EQ(w.size(), 3u) << values;
    int slot = atoi(w[0].c_str());
    EXPECT_EQ(w[1] + " " + w[2], "10 20") << log_text();
    write_graphs();
    std::string calls = graph("calls.bmp");
    ASSERT_EQ(calls.size(), 12642u);
    // Peak 20: the legs (red, drawn last) reach row 100 in the slot's column;
    // the calls (blue) reach row 50 there, under the red stroke that rises
    // past them from the level before.
    EXPECT_EQ(graph_file_pixel(calls, slot, 100), 5) << graph_file_rows(calls, slot, 5);
    EXPECT_EQ(graph_file_pixel(calls, slot, 50), 5);
    // The next column (or the closing one) strokes back down to row 0.
    EXPECT_EQ(graph_file_rows(calls, slot + 1, 5), "0-100");
    EXPECT_EQ(sipp_exit_code(caller, 60), 0) << slurp_file(caller_folder + "/sipp-errors.txt")
                                             << slurp_file(caller_folder + "/sipp.txt");
    EXPECT_EQ(sipp_exit_code(phone, 30), 0) << slurp_file(phone_folder + "/sipp-errors.txt");
}

TEST_F(usage_graphs_daemon, five_registrations_draw_the_registrations_curve)
{
    std::string out = command_output("perl '" + std::string(PBX_SOURCE_DIR) +
                                     "/tests/email/scripts/register_phones.pl' " + std::to_string(sip_port) +
                                     " 43 44 45 46 47 2>&1");
    EXPECT_EQ(out, "registered 43\nregistered 44\nregistered 45\nregistered 46\nregistered 47\n") << log_text();
    std::vector<std::string> w = words(last_values("registrations"));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1] + " " + w[2], "5 5");
    int slot = atoi(w[0].c_str());
    write_graphs();
    std::string registrations = graph("registrations.bmp");
    ASSERT_EQ(registrations.size(), 12642u);
    // Peak 5: both curves at row 100 in the slot's column, red over blue.
    EXPECT_EQ(graph_file_pixel(registrations, slot, 100), 5);
    EXPECT_EQ(graph_file_rows(registrations, slot, 5), "0-100");
    int curve_pixels = 0;
    for (int x = 0; x < 241; x++)
        for (int y = 0; y < 101; y++)
            curve_pixels += graph_file_pixel(registrations, x, y) == 5;
    EXPECT_GE(curve_pixels, 240 + 101) << "row 0 across and the strokes up and down";
}

}  // namespace usage_graphs_daemon_test_file
