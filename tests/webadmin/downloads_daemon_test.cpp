// The downloads of a logged-in session and the level bars, from outside with
// curl: a message for its owner only (marked heard once fetched), the
// account's own greeting by one of the names that may be played back, the
// status graphs for the system administrator only, and the bar image for
// anyone. PIL (tests/webadmin/bmp_facts.py) and soxi read what was served.
#include <map>

#include "tests/webadmin/login_daemon_fixture.h"

namespace downloads_daemon_test {

using login_daemon_test::answer;

// Serves recordings, status graphs and level bars from a running daemon and checks who gets them
// and what arrives. The recordings and message rows are laid down first, then the daemon is
// started and three roles log in; each download then goes through curl into a file, with the
// response head kept apart for the status and type checks. The files are compared byte for byte or
// described by an outside image reader whose output facts() turns into a map. The bars need
// neither recordings nor sessions, so their test starts the daemon alone.
class downloads_daemon : public login_daemon_test::login_daemon {
protected:
    std::string admin, domain_admin, user;
    std::string message_wav, greeting_wav;

    // Two recordings made by sox; message 1 is 201's (new), message 2 is
    // 301's; 201 has personal greeting 1.
    void start_with_recordings()
    {
        // Everything up to start_web() prepares the data directory, so the daemon finds the files
        // and rows when it starts.
        command_output("mkdir -p '" + dir + "/recordings'");
        message_wav = dir + "/recordings/msg1.wav";
        // The name is built from the account's row number and the greeting's number: account 11,
        // greeting 1. A request names only "personal1"; the account comes from the session.
        greeting_wav = dir + "/recordings/personal11-1.wav";
        command_output("sox -n -r 8000 -c 1 -b 16 '" + message_wav + "' synth 0.3 sine 440");
        // Another pitch and length than the message, so serving the wrong recording fails the byte
        // comparison.
        command_output("sox -n -r 8000 -c 1 -b 16 '" + greeting_wav + "' synth 0.2 sine 660");
        // Message 2 has a real file behind it, so a refusal cannot come from a missing recording.
        command_output("cp '" + message_wav + "' '" + dir + "/recordings/msg2.wav'");
        // The file name in the row is relative to the data directory, while the sox command above
        // used the full path.
        write_row_file(dir, "messages", 1,
                       {{"user", "11"}, {"filename", "recordings/msg1.wav"}, {"new", "true"}, {"callid", "c-1"}});
        write_row_file(dir, "messages", 2,
                       {{"user", "21"}, {"filename", "recordings/msg2.wav"}, {"new", "true"}, {"callid", "c-2"}});
        start_web();
        admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                       "reg_index.htm");
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
        user = log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                      "usr_index.htm");
    }

    // Fetches into a file; the head is returned.
    std::string fetch(const std::string& path, const std::string& session, const std::string& file)
    {
        // Without a session no Cookie header is sent at all, which is not the same as sending an
        // empty one.
        std::string cookie = session.empty() ? "" : "-H 'Cookie: session=" + session + "' ";
        // Curl writes the head to standard output and the body to the file, so binary data never
        // mixes with the text that is searched.
        return command_output("curl -s -D - -o '" + file + "' " + cookie + "'" + url(path) + "'");
    }

    // Turns lines of the form "key value" into a map, so "size 3 3" becomes size with the value "3
    // 3". Pixel rows are asked for separately, as only the bars compare them.
    static std::map<std::string, std::string> facts(const std::string& file, bool pixels = false)
    {
        std::string out = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                         "/tests/webadmin/bmp_facts.py' '" + file + "'" + (pixels ? " --pixels" : "") +
                                         " 2>&1");
        std::map<std::string, std::string> lines;
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
            size_t blank = line.find(' ');
            // A pixel row has a number in its key, so it is split at the second blank: "row 0
            // 255,0,0 0,255,0" is stored under "row 0" with the two colours as its value.
            if (line.rfind("row ", 0) == 0) {
                size_t second = line.find(' ', 4);
                lines[line.substr(0, second)] = line.substr(second + 1);
            } else if (blank != std::string::npos) {
                lines[line.substr(0, blank)] = line.substr(blank + 1);
            } else {
                // A line without a blank is no fact; it is gathered under "error", which the tests
                // print when a check fails.
                lines["error"] += line;
            }
            // Steps past the line break, or to the end when the last line has none, so the loop
            // always finishes.
            at = end == std::string::npos ? out.size() : end + 1;
        }
        return lines;
    }
};

TEST_F(downloads_daemon, messages_and_greetings_only_for_their_account)
{
    start_with_recordings();
    std::string got = dir + "/../got.wav";
    struct download_case {
        const char* why;
        std::string path;
        std::string session;
        std::string served;     // the file served byte for byte; empty: the page handling (404)
    } cases[] = {
        {"the owner's message", "/message.wav?msg=1", user, message_wav},
        {"another account's message", "/message.wav?msg=2", user, ""},
        {"a message id of no row", "/message.wav?msg=9", user, ""},
        {"the own greeting", "/playback.wav?file=personal1", user, greeting_wav},
        {"a name with path characters", "/playback.wav?file=../pbx.xml", user, ""},
        {"a path to the greeting", "/playback.wav?file=personal1/../../pbx.xml", user, ""},
        {"a name outside the list", "/playback.wav?file=x", user, ""},
        {"a greeting that does not exist", "/playback.wav?file=personal2", user, ""},
        {"no session", "/playback.wav?file=personal1", "", ""},
    };
    for (const download_case& c : cases) {
        // A file left by the previous case must not pass for this download.
        std::remove(got.c_str());
        std::string head = fetch(c.path, c.session, got);
        // For refused requests the loop only demands that neither a success status nor audio comes
        // back; the exact 404 is checked once below.
        if (c.served.empty()) {
            EXPECT_EQ(head.find("200 Ok"), std::string::npos) << c.why << "\n" << head;
            EXPECT_EQ(head.find("audio/wav"), std::string::npos) << c.why << "\n" << head;
            continue;
        }
        EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << c.why << "\n" << head;
        EXPECT_NE(head.find("Content-Type: audio/wav\r\n"), std::string::npos) << c.why << "\n" << head;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
        EXPECT_TRUE(slurp_file(got) == slurp_file(c.served)) << c.why;
        EXPECT_EQ(command_output("soxi -r '" + got + "'"), "8000\n") << c.why;
        EXPECT_EQ(command_output("soxi -c '" + got + "'"), "1\n") << c.why;
    }
    // Another account's message gets the same "not found" answer as a file that does not exist, so
    // the reply does not tell that the message is there.
    answer other = get("/message.wav?msg=2", user);
    EXPECT_EQ(other.status(), "HTTP/1.1 404 Not Found") << other.text;
    EXPECT_NE(other.body().find("File message.wav not found"), std::string::npos) << other.text;

    // Fetched by its owner, the message is heard; the other stays new.
    bool heard = false;
    // The flag may reach the disk after the download has ended, so the row is polled: 250 rounds
    // of 20 ms, about five seconds at most.
    for (int i = 0; i < 250 && !heard; i++) {
        heard = slurp_file(dir + "/messages/1.xml").find("<new>false</new>") != std::string::npos;
        if (!heard)
            usleep(20000);
    }
    EXPECT_TRUE(heard) << slurp_file(dir + "/messages/1.xml");
    // Account 201 has asked for message 2 twice by now; a refused request must not mark it heard.
    EXPECT_NE(slurp_file(dir + "/messages/2.xml").find("<new>true</new>"), std::string::npos);
}

TEST_F(downloads_daemon, the_graphs_for_the_system_administrator_only)
{
    start_with_recordings();
    std::string got = dir + "/../got.bmp";
    for (const char* graph : {"performance.bmp", "calls.bmp", "registrations.bmp", "mos.bmp"}) {
        std::remove(got.c_str());
        std::string head = fetch(std::string("/") + graph, admin, got);
        EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << graph << "\n" << head;
        EXPECT_NE(head.find("Content-Type: image/bmp\r\n"), std::string::npos) << graph << "\n" << head;
        std::map<std::string, std::string> f = facts(got);
        EXPECT_EQ(f["format"], "BMP") << graph << " " << f["error"];
        // The first three graphs share one size and colour depth. For mos.bmp only the format is
        // checked.
        if (std::string(graph) != "mos.bmp") {
            EXPECT_EQ(f["size"], "241 101") << graph;
            EXPECT_EQ(f["bits"], "4") << graph;
        }
        // Both lower roles are logged in, yet they get 404 here and not a 403.
        for (const std::string& session : {domain_admin, user}) {
            answer refused = get(std::string("/") + graph, session);
            EXPECT_EQ(refused.status(), "HTTP/1.1 404 Not Found") << graph << "\n" << refused.text;
        }
    }
}

TEST_F(downloads_daemon, level_bars_without_a_session)
{
    start_web();
    std::string got = dir + "/../bars.bmp";
    const std::string white = "255,255,255", red = "255,0,0", green = "0,255,0";
    // Each letter or digit of the name gives one column, so bdc is three wide. The expected
    // columns rise from the bottom: b one pixel in red, c two and d three in green, and the
    // highest sets the image height. With aaa nothing is filled, but one white row remains.
    struct bars_case {
        const char* path;
        const char* size;
        std::vector<std::string> rows;  // from the top of the image
    } cases[] = {
        {"/performance/bdc.bmp", "3 3",
         {white + " " + green + " " + white, white + " " + green + " " + green, red + " " + green + " " + green}},
        {"/performance/aaa.bmp", "3 1", {white + " " + white + " " + white}},
        {"/performance/B9.bmp", "2 1", {white + " " + white}},
    };
    for (const bars_case& c : cases) {
        std::remove(got.c_str());
        std::string head = fetch(c.path, "", got);
        EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << c.path << "\n" << head;
        EXPECT_NE(head.find("Content-Type: image/bmp\r\n"), std::string::npos) << c.path << "\n" << head;
        std::map<std::string, std::string> f = facts(got, true);
        // A fact the reader did not print comes out of the map as an empty string, so an
        // unreadable image fails here and its error text is shown.
        EXPECT_EQ(f["size"], c.size) << c.path << " " << f["error"];
        EXPECT_EQ(f["bits"], "4") << c.path;
        for (size_t y = 0; y < c.rows.size(); y++)
            EXPECT_EQ(f["row " + std::to_string(y)], c.rows[y]) << c.path << " row " << y;
    }
}

}  // namespace downloads_daemon_test
