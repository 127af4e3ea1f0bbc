// The auto attendant's page in headless Chromium (attendant_page_browser.py)
// on a daemon started from doc/first.xml: the system administrator adds the
// caller 41, the auto attendant 500 and the queue 510 and makes 202 a domain
// administrator with a CSV text; 202 uploads an 8 kHz mono WAV of a 1 kHz
// tone as the welcome recording on dom_att.htm. A sipp call of 41 to 500 is
// answered (200), and the RTP the daemon sends it (tshark) holds the 1 kHz
// tone (sox), which the call before the upload did not.
#include <signal.h>
#include <sys/stat.h>

#include <map>
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/tshark_capture.h"
#include "tests/common/wait_until.h"
#include "tests/ivr/tone_bands.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace attendant_page_browser_daemon_test {

// The same call is placed twice, before and after the upload, and the band powers of the two are
// compared, so a tone heard afterwards can be put down to the upload. The helpers post CSV texts,
// look up account numbers in the row files and turn one sipp call into four powers. The accounts
// have to exist before the first call, and that call has to end before the browser runs. The
// attendant's account number then leads to the page, to the stored recording and to its table row.
class attendant_page_browser_daemon : public login_daemon_test::login_daemon {
protected:
    // The parent of the daemon's data directory, so the test's own files stay out of the tables:
    // "/tmp/x/data" gives "/tmp/x".
    std::string scratch() const { return dir.substr(0, dir.rfind('/')); }

    void post_csv(const std::string& session, const std::string& field, const std::string& text,
                  const std::string& type)
    {
        std::string file = scratch() + "/posted.csv";
        write_text_file(file, text);
        // With "=<" curl sends the file's content as an ordinary form field, not as a file upload,
        // which also keeps the CSV's line breaks off the shell command line.
        answer_status(curl("-H 'Cookie: session=" + session + "' -F addacc=true -F 'type=" + type + "' -F '" + field +
                           "=<" + file + "' '" + url("/dom_acclist.htm") + "'"));
    }
    static void answer_status(const login_daemon_test::answer& a)
    {
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << a.text;
    }

    // The account of the name (row files of user_alias), 0 when none.
    int account_of(const std::string& name)
    {
        // The tags are part of the pattern, so 500 does not match 1500 or 5001; -F takes the name
        // literally.
        std::string found = command_output("grep -l -F '<name>" + name + "</name>' '" + dir +
                                           "'/user_alias/*.xml 2>/dev/null | head -1");
        if (found.empty())
            return 0;
        // From ".../user_alias/7.xml" stoi reads "7.xml" up to the dot, giving row 7. The leading
        // "0" turns an empty cell into 0, where stoi would otherwise throw.
        return std::stoi("0" + row_file_cell(dir, "user_alias",
                                             std::stoi(found.substr(found.rfind('/') + 1)), "user"));
    }

    // 41 calls 500: the powers near 1000, 500, 1500 and 2000 Hz of the first
    // three seconds of what the daemon sends to 41's media port.
    std::vector<double> call_and_listen(const std::string& name)
    {
        std::string folder = scratch() + "/" + name;
        mkdir(folder.c_str(), 0700);
        int media = free_media_port();
        tshark_capture capture;
        // The capture runs before sipp starts, so the first RTP packets are not missed.
        EXPECT_TRUE(capture.start(folder, "heard", media)) << slurp_file(capture.log);
        pid_t caller = sipp_start("tests/webadmin/scenarios/uac_digest_call_waiting.xml", free_tcp_udp_port(), folder,
                                  sip_port,
                                  {"-key", "to", "500", "-au", "41", "-ap", "pw41", "-auth_uri", "500@localhost",
                                   "-mi", "127.0.0.1", "-mp", std::to_string(media)});
        EXPECT_GT(caller, 0);
        // The ACK to the digest challenge carries CSeq 1; CSeq 2 belongs to the INVITE repeated
        // with credentials.
        bool answered = wait_until(
            [&] { return sipp_messages(folder).find("CSeq: 2 ACK") != std::string::npos; }, 30);
        EXPECT_TRUE(answered) << name << ": no 200\n" << sipp_messages(folder) << log_text();
        // 160 packets leave ten to spare over the 150 used below. Without an answer the second
        // wait is skipped.
        bool heard = answered && wait_until([&] { return tshark_rtp_packets(capture).size() >= 160; }, 30);
        capture.stop();
        kill(caller, SIGTERM);
        // The exit code is ignored because the test itself ended sipp with SIGTERM.
        sipp_exit_code(caller, 10);
        EXPECT_TRUE(heard) << name << ": too little RTP";
        std::string ulaw;
        int taken = 0;
        // Payload type 0 is PCMU. Other types are skipped without being counted, since taken++
        // runs only after the type matches. At 160 bytes a packet, 150 packets are 24000 samples,
        // or three seconds at 8000 Hz.
        for (const tshark_rtp_packet& p : tshark_rtp_packets(capture))
            if (p.payload_type == 0 && taken++ < 150)
                ulaw += p.payload;
        std::string raw = folder + "/heard.ul";
        write_text_file(raw, ulaw);
        // The raw file has no header, so type, rate and channels must be given. Index 0 of the
        // result is the 1000 Hz band.
        return band_powers("-t ul -r 8000 -c 1 '" + raw + "'", {1000, 500, 1500, 2000});
    }
};

TEST_F(attendant_page_browser_daemon, a_welcome_uploaded_on_the_page_is_what_callers_hear)
{
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    ASSERT_TRUE(start_with_first_document()) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    answer_status(curl("-H 'Cookie: session=" + admin + "' --data-raw 'gotodomain=1' '" + url("/dom_index.htm") + "'"));
    post_csv(admin, "csv", "type,alias,password\nextensions,41,pw41\nattendants,500,\nacds,510,\n", "");
    // 202 exists already, so this post uses the type "modify". The web password set here is the
    // one the browser logs in with.
    post_csv(admin, "csv1", "type,alias,web_pass,admin\nextensions,202,pw202,true\n", "modify");
    int attendant = account_of("500");
    ASSERT_NE(attendant, 0) << log_text();
    ASSERT_NE(account_of("510"), 0);
    ASSERT_NE(account_of("41"), 0);
    // Two numbers are in play: the account number names the page and the recording, while the
    // account's id cell gives the row in attendants.
    int row = std::stoi("0" + row_file_cell(dir, "users", attendant, "id"));
    ASSERT_NE(row, 0);

    std::vector<double> before = call_and_listen("before");
    // The 1 lets pure silence pass: with all powers 0 the check is 0 < 1.
    EXPECT_LT(before[0], 100 * (before[1] + before[2] + before[3]) + 1) << "a 1 kHz tone before the upload";

    std::string wav = scratch() + "/tone.wav";
    command_output("sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + wav + "' synth 6 sine 1000 2>&1");
    // Six seconds of 16-bit mono at 8000 Hz are 96000 bytes, so a smaller file means that sox
    // failed. The tone also outlasts the three seconds measured.
    ASSERT_GT(slurp_file(wav).size(), 90000u);
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/attendant_page_browser.py' --base '" +
        base + "' --account 202@pbx.example.org --password pw202 --id " + std::to_string(attendant) + " --wav '" + wav +
        "' --screenshot '" + test_output_directory() + "/dom_att.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    // Checked first, because reading a key the script did not print gives an empty string.
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["tabs"], "Greetings and keys|Dialling and languages") << output;
    EXPECT_EQ(lines["names"], "500") << output;
    EXPECT_EQ(lines["saved"], "500") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string file = "recordings/att" + std::to_string(attendant) + ".wav";
    EXPECT_EQ(row_file_cell(dir, "attendants", row, "wavfile"), file) << log_text();
    // The upload has to be stored as it came, without conversion.
    EXPECT_EQ(slurp_file(dir + "/" + file), slurp_file(wav)) << "byte-exact";

    std::vector<double> after = call_and_listen("after");
    // A factor of 100 in power is 20 dB. Silence fails here, as 0 is not greater than 0.
    EXPECT_GT(after[0], 100 * after[1]) << after[0] << " " << after[1];
    EXPECT_GT(after[0], 100 * after[2]) << after[0] << " " << after[2];
    EXPECT_GT(after[0], 100 * after[3]) << after[0] << " " << after[3];
    EXPECT_GT(after[0], 100 * before[0]) << "the tone is new";
}

}  // namespace attendant_page_browser_daemon_test
