// The console's address book, call lists, mailbox, settings, messages, touch
// and administrator pages of a started pbx (click_to_dial_daemon with
// extensions 201 and 202 of localhost, tests/starcodes/caller_trunk_fixture.h)
// in headless Chromium (pac_pages_browser.py). Before the browser starts, a
// sipp caller as 202 leaves a message on 201's mailbox (201 has no phone
// yet; one more message lies in place) and calls 201 again, hanging up while 201's phone rings; then sipp
// phones register as 201 and 202 for the click-to-dial call that an
// address-book number starts. 210 is a domain administrator.
#include "tests/common/chromium_page.h"
#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/table_rows.h"
#include "tests/starcodes/caller_trunk_fixture.h"

namespace pac_pages_browser_daemon_test {

class pac_pages_browser_daemon : public caller_trunk_daemon {
protected:
    void prepare_directory() override
    {
        write_row_file(dir, "extensions", 201, {{"web_pass", "pw201"}, {"first_name", "Ann"}});
        write_row_file(dir, "extensions", 202, {{"web_pass", "pw202"}});
        write_account_rows(dir, 210, 1, "extensions", "210", {{"web_pass", "pw210"}, {"admin", "true"}});
        // 201's book in row order unlike its number order; one first name
        // holds markup.
        write_row_file(dir, "adrbook", 1,
                       {{"domain", "1"}, {"user", "201"}, {"number", "202"}, {"display_number", "202"},
                        {"first", "<b>x"}, {"name", "Adams"}});
        write_row_file(dir, "adrbook", 2,
                       {{"domain", "1"}, {"user", "201"}, {"number", "0301"}, {"display_number", "0301"},
                        {"first", "Bea"}, {"name", "Miller"}});
        write_row_file(dir, "adrbook", 3,
                       {{"domain", "1"}, {"user", "201"}, {"number", "0302"}, {"display_number", "0302"},
                        {"first", "Cy"}, {"name", "Zed"}});
        // A message in linear PCM, which a browser plays (the mailbox
        // records callers in GSM, which it does not).
        command_output("mkdir -p '" + dir + "/recordings' && sox -n -r 8000 -c 1 -b 16 '" + dir +
                       "/recordings/msg1.wav' synth 0.5 sine 440");
        write_row_file(dir, "messages", 1,
                       {{"user", "201"}, {"filename", "recordings/msg1.wav"}, {"new", "true"}, {"callid", "c-1"},
                        {"from", "<sip:202@localhost>"}, {"duration", "1"}});
    }

    // 202 calls 201, which has no phone, and speaks to the mailbox.
    void leave_message()
    {
        std::string voice = folder() + "/message.pcap";
        ASSERT_TRUE(write_rtp_pcap(voice, 250, 0x55));
        pid_t caller = start_peer("tests/starcodes/scenarios/uac_code_then_bye.xml", free_tcp_udp_port(), "caller",
                                  sip_port,
                                  {"-key", "from", "202", "-key", "to", "201", "-key", "pcap", voice, "-d", "8000"});
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 60), 0) << sipp_messages(peer_folder("caller")) << log_text();
        struct stat row;
        ASSERT_EQ(stat((dir + "/messages/2.xml").c_str(), &row), 0) << "the message was left\n" << log_text();
    }

    // 201's phone rings and 202 hangs up before it answers.
    void miss_a_call()
    {
        pid_t ringing = start_phone("201", "tests/ivr/scenarios/uas_ringing_until_cancel.xml", {"-timeout", "60s"},
                                    "ringing201");
        ASSERT_GT(ringing, 0);
        std::string text = slurp_file(std::string(PBX_SOURCE_DIR) + "/tests/ivr/scenarios/uac_extension_call_cancelled.xml");
        for (const char* pair : {"41", "42"})
            for (size_t at = text.find(std::string(pair) + "@"); at != std::string::npos;
                 at = text.find(std::string(pair) + "@", at))
                text.replace(at, 2, pair[1] == '1' ? "202" : "201");
        // The caller hears the ringing as early media (183).
        text.replace(text.find("<recv response=\"180\"/>"), 22, "<recv response=\"183\"/>");
        text.replace(text.find("<recv response=\"180\" optional=\"true\"/>"), 38,
                     "<recv response=\"183\" optional=\"true\"/>");
        std::string scenario = folder() + "/cancelled.xml";
        write_text_file(scenario, text);
        pid_t caller = start_peer(scenario, free_tcp_udp_port(), "cancelled", sip_port, {"-d", "1000"});
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 60), 0) << sipp_messages(peer_folder("cancelled")) << log_text();
        EXPECT_EQ(sipp_exit_code(ringing, 60), 0) << sipp_messages(peer_folder("ringing201")) << log_text();
    }
};

TEST_F(pac_pages_browser_daemon, the_console_pages_as_a_person_uses_them)
{
    leave_message();
    miss_a_call();
    std::string voice = folder() + "/voice.pcap";
    ASSERT_TRUE(write_rtp_pcap(voice, 50, 0x55));
    pid_t callee = start_phone("202", "tests/starcodes/scenarios/uas_provider_answers_until_bye.xml",
                               {"-timeout", "90s"});
    ASSERT_GT(callee, 0);
    pid_t phone = start_phone("201", "tests/starcodes/scenarios/uas_phone_joined_hangs_up.xml",
                              {"-key", "pcap", voice, "-timeout", "90s"});
    ASSERT_GT(phone, 0);

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string shots = test_output_directory();
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/pac_pages_browser.py' --base '" + base + "' --shots '" +
                                        shots + "' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output << log_text();

    // Address book: number order, a letter group, the search, an edit; the
    // markup of a name is text.
    EXPECT_EQ(lines["admin menu for console"], "0") << output;
    EXPECT_EQ(lines["adrbook rows"], "Miller,Zed,Adams") << output;
    EXPECT_EQ(lines["markup name"], "<b>x 0") << output;
    EXPECT_EQ(lines["letter group mno"], "Miller") << output;
    EXPECT_EQ(lines["search zed"], "Zed") << output;
    EXPECT_EQ(lines["after edit"], "Millerson,Zed,Adams") << output;
    std::string edited;
    for (dumped_row& row : read_table_rows(dir, "adrbook"))
        if (row["#"] == "2")
            edited = row["name"] + " " + row["display_number"] + " " + row["user"];
    EXPECT_EQ(edited, "Millerson 0301 201");

    // The number 202 of Adams: the page, and 201's phone gets the call.
    EXPECT_EQ(lines["remote call"], "pac_remote_call.htm?dest=202 | Your phone rings now; when you answer, 202 is called.")
        << output;
    EXPECT_EQ(sipp_exit_code(phone, 60), 0) << sipp_messages(peer_folder("phone201")) << log_text();
    std::string invite = first_received("phone201", "INVITE ");
    EXPECT_NE(header_of(invite, "From").find("201"), std::string::npos) << invite;
    EXPECT_NE(header_of(invite, "To").find("202"), std::string::npos) << invite;

    // Mailbox and call lists.
    EXPECT_EQ(lines["mailbox rows"], "2") << output;
    EXPECT_EQ(lines["player 1"], "ready sound /pac_mailbox.htm") << output;
    EXPECT_EQ(lines["player 2"], "ready sound /pac_mailbox.htm") << "the caller's GSM message plays too\n" << output;
    EXPECT_EQ(row_file_cell(dir, "messages", 1, "new"), "false") << "heard";
    EXPECT_EQ(row_file_cell(dir, "messages", 2, "new"), "false") << "heard";
    EXPECT_EQ(lines["formats 2"], "49 1") << "GSM as recorded, linear PCM for the player\n" << output;
    EXPECT_NE(lines["missed"].find("202"), std::string::npos) << output;
    EXPECT_NE(lines["all calls"].find("202"), std::string::npos) << output;

    // Settings: the same fields as the user page, and what the forms stored.
    EXPECT_EQ(lines["settings same"], "yes") << output;
    EXPECT_EQ(row_file_cell(dir, "extensions", 201, "web_pass"), "pw201new");
    EXPECT_EQ(row_file_cell(dir, "extensions", 201, "cell_dis"), "+49 170 5550");
    EXPECT_EQ(lines["cell shown"], "+49 170 5550") << output;

    // Messages both ways (the receiver lists each within 10 s; the seconds
    // are printed, not judged: under load they vary); markup stays text; an
    // unknown name.
    EXPECT_EQ(lines["im received"], "201: hello <b>x 0") << output;
    EXPECT_EQ(lines["im sent status"], "Sent.") << output;
    EXPECT_EQ(lines["im back"], "202: hi back 0") << output;
    EXPECT_EQ(lines["im unknown"], "pac_im.htm | There is no extension nobody.") << output;

    // The touch-screen book at 320 px.
    EXPECT_EQ(lines["touch scroll"], "320 320") << output;
    EXPECT_EQ(lines["touch small targets"], "none") << output;
    EXPECT_EQ(lines["touch entries"], "A|<b>x Adams|M|Bea Millerson|Z|Cy Zed") << output;
    EXPECT_EQ(lines["touch summary"], "pac_adrbook_summary_iphone.htm?adrbook=1 202") << output;

    // Administrators only.
    for (const char* page : {"pac_trunks.htm", "pac_add_account.htm", "pac_trunk_edit.htm"})
        EXPECT_EQ(lines[std::string("console ") + page], "403 Permission Denied") << output;
    EXPECT_NE(lines["admin trunks"], "") << output;
    EXPECT_EQ(lines["admin menu"], "1") << output;
    EXPECT_NE(lines["admin trunk"], "") << output;
    EXPECT_NE(command_output("grep -l '<first_name>New</first_name>' '" + dir + "'/extensions/*.xml"), "")
        << log_text();

    EXPECT_EQ(lines["unlabelled"], "none") << output;
    EXPECT_EQ(lines["console errors"], "none") << output;
    EXPECT_EQ(lines["hosts"], "127.0.0.1") << output;
    for (const char* name : {"adrbook", "mailbox", "settings", "im", "touch_adrbook", "touch_summary", "trunks"}) {
        std::string png = slurp_file(lines[std::string("screenshot ") + name]);
        EXPECT_EQ(png.substr(1, 3), "PNG") << name << "\n" << output;
        printf("screenshot %s: %s\n", name, lines[std::string("screenshot ") + name].c_str());
    }
}

// The same pages asked with curl, right after the console login: what a
// console session may open, and that its first form post is stored.
class pac_pages_forms_daemon : public daemon_test {};

TEST_F(pac_pages_forms_daemon, a_console_session_opens_its_pages_and_stores_its_forms)
{
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 201, 1, "extensions", "201", {{"web_pass", "pw201"}});
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string base = "'http://127.0.0.1:" + std::to_string(http_port) + "/";
    std::string session =
        curl_answer("-d 'login_account=201@localhost&login_password=pw201' " + base + "pac_login.htm'")
            .session_cookie();
    ASSERT_EQ(session.size(), 20u);
    std::string cookie = "-b session=" + session + " ";

    EXPECT_EQ(curl_answer(cookie + "--data-urlencode 'cell_dis=+49 170 1' -d 'cell_time=7&editaccount=true' " + base +
                          "pac_cellphone.htm'")
                  .status(),
              "HTTP/1.1 200 Ok");
    EXPECT_EQ(row_file_cell(dir, "extensions", 201, "cell_dis"), "+49 170 1") << log_text();
    EXPECT_EQ(row_file_cell(dir, "extensions", 201, "cell_time"), "7");

    const struct {
        const char* page;
        const char* status;
    } pages[] = {
        {"pac_adrbook.htm", "HTTP/1.1 200 Ok"},
        {"pac_adrbook_edit.htm?adrbook=0", "HTTP/1.1 200 Ok"},
        {"pac_mailbox.htm", "HTTP/1.1 200 Ok"},
        {"pac_missed.htm", "HTTP/1.1 200 Ok"},
        {"pac_callog.htm", "HTTP/1.1 200 Ok"},
        {"pac_im.htm", "HTTP/1.1 200 Ok"},
        {"pac_settings.htm", "HTTP/1.1 200 Ok"},
        {"pac_feature_codes.htm", "HTTP/1.1 200 Ok"},
        {"pac_cellphone.htm", "HTTP/1.1 200 Ok"},
        {"pac_iphone.htm", "HTTP/1.1 200 Ok"},
        {"pac_adrbook_iphone.htm", "HTTP/1.1 200 Ok"},
        {"pac_adrbook_summary_iphone.htm?adrbook=0", "HTTP/1.1 200 Ok"},
        {"pac_adrbook_edit_iphone.htm?adrbook=0", "HTTP/1.1 200 Ok"},
        {"pac_trunks.htm", "HTTP/1.1 403 Permission Denied"},
        {"pac_trunk_edit.htm", "HTTP/1.1 403 Permission Denied"},
        {"pac_add_account.htm", "HTTP/1.1 403 Permission Denied"},
        {"ajax.htm?action=sendim&im_dest=nobody&im_msg=x", "HTTP/1.1 404 Not Found"},
    };
    for (const auto& p : pages) {
        http_answer a = curl_answer(cookie + base + p.page + "'");
        EXPECT_EQ(a.status(), p.status) << p.page;
        EXPECT_EQ(a.body().find("{lng"), std::string::npos) << p.page;
    }
    // The cell phone page shows what was stored.
    EXPECT_NE(curl_answer(cookie + base + "pac_cellphone.htm'").body().find("value=\"+49 170 1\""),
              std::string::npos);
    // The form of a new extension, posted by the console: refused.
    curl_answer(cookie + "-d 'type=extensions&account1=230&addacc=true' " + base + "pac_add_account.htm'");
    EXPECT_EQ(command_output("ls '" + dir + "/extensions'"), "201.xml\nindex.txt\n");
}

}  // namespace pac_pages_browser_daemon_test
