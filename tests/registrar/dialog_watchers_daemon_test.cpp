// Phones that watch accounts through the running daemon: Net::SIP watchers
// subscribe to dialog and presence state, singly and as resource lists, and
// every NOTIFY they receive is checked, its body also with xmllint.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"
#include "tests/common/test_paths.h"

namespace dialog_watchers_daemon_test {

// Runs the daemon with four extensions, lets an external Perl script subscribe as extension 41,
// and checks the answer and the NOTIFY bodies it saved. A test calls start_daemon first, then
// watch, which runs the script to its end and reads its files into a watch_result; body_of then
// cuts off the headers and xml_errors passes the XML to xmllint. Single subscriptions are checked
// as one XML document, lists as multipart bodies from which the XML parts are cut out. The daemon,
// the watcher folders and the file for xmllint share the test's directory.
struct watch_result {
    std::string answer;                  // answer.txt: the code and the Require line
    std::vector<std::string> notifies;   // headers, a blank line, the body
};

// Splits at the first empty line, which relies on the saved headers ending in a bare line feed.
// The CRLF line ends inside a body do not match. Without an empty line the result is an empty
// string.
std::string body_of(const std::string& notify)
{
    size_t start = notify.find("\n\n");
    return start == std::string::npos ? std::string() : notify.substr(start + 2);
}

class dialog_watchers : public daemon_test {
protected:
    // Domain "localhost": extensions 41..44 (43 with the display a"<b);
    // extension 41's own lists in `buddies` and `presence`.
    void start_daemon(const std::string& buddies, const std::string& dnd_42 = "false")
    {
        // The rows are written before the daemon is started, so that it finds the domain and the
        // accounts when it comes up.
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 1, 1, "extensions", "41",
                           {{"password", "pw41"}, {"buddies", buddies}, {"presence", buddies}});
        write_account_rows(dir, 2, 1, "extensions", "42", {{"password", "pw42"}, {"dnd", dnd_42}});
        // The quote and the less-than sign in the first name test the escaping of display names in
        // the dialog list.
        write_account_rows(dir, 3, 1, "extensions", "43", {{"password", "pw43"}, {"first_name", "a\"<b"}});
        write_account_rows(dir, 4, 1, "extensions", "44", {{"password", "pw44"}});
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    }

    // 41 watches the target's event; the NOTIFYs that arrive within the time.
    watch_result watch(const std::string& target, const std::string& event, const std::string& supported,
                       int notifies)
    {
        // The counter is static, so each call gets a folder of its own and cannot read the answer
        // or the NOTIFYs of an earlier watch.
        static int round = 0;
        std::string folder = dir + "/watcher" + std::to_string(++round);
        mkdir(folder.c_str(), 0700);
        int port = free_tcp_udp_port();
        // Every argument is the test's own number or word: nothing from outside reaches the shell.
        std::string command = "perl " + std::string(PBX_SOURCE_DIR) + "/tests/registrar/scripts/sip_watcher.pl " +
                              std::to_string(port) + " " + std::to_string(sip_port) + " 41 pw41 " + target + " " +
                              event + " orva-test '" + supported + "' " + std::to_string(notifies) + " 10 " +
                              folder + " 2>&1";
        // Returns when the script has ended, so its files can be read right after. Error output is
        // merged in, and the check for empty output below catches it.
        std::string out = command_output(command);
        watch_result result;
        result.answer = slurp_file(folder + "/answer.txt");
        for (int n = 1; n <= notifies; n++) {
            std::string path = folder + "/notify-" + std::to_string(n) + ".txt";
            std::string notify = slurp_file(path);
            // The first empty file ends the list, so there may be fewer entries than asked for.
            // The tests therefore assert the size before they use an index.
            if (notify.empty())
                break;
            result.notifies.push_back(notify);
        }
        // EXPECT rather than ASSERT, because GoogleTest allows ASSERT only in functions that
        // return void. The result is still returned, so the test can show what did arrive.
        EXPECT_EQ(out, "");
        return result;
    }

    // With --noout xmllint prints only its complaints, so an empty string means a well-formed
    // document. The file is overwritten on each call.
    std::string xml_errors(const std::string& document)
    {
        std::string path = dir + "/check.xml";
        write_text_file(path, document);
        return command_output("xmllint --noout '" + path + "' 2>&1");
    }
};

TEST_F(dialog_watchers, a_dialog_watcher_gets_a_full_document_without_dialogs)
{
    start_daemon("");
    watch_result r = watch("42", "dialog", "", 1);
    // The first four characters are the code and its line feed, so the Require line that may
    // follow does not matter.
    EXPECT_EQ(r.answer.substr(0, 4), "200\n") << r.answer << log_text();
    ASSERT_EQ(r.notifies.size(), 1u) << log_text();
    EXPECT_NE(r.notifies[0].find("Content-Type: application/dialog-info+xml\n"), std::string::npos) << r.notifies[0];
    EXPECT_EQ(body_of(r.notifies[0]),
              "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"1\" "
              "state=\"full\" entity=\"sip:42@localhost\"></dialog-info>\r\n");
}

TEST_F(dialog_watchers, a_presence_watcher_gets_an_open_pidf_marked_dnd)
{
    start_daemon("", "true");
    watch_result r = watch("42", "presence", "", 1);
    ASSERT_EQ(r.notifies.size(), 1u) << log_text();
    EXPECT_NE(r.notifies[0].find("Content-Type: application/pidf+xml\n"), std::string::npos) << r.notifies[0];
    std::string body = body_of(r.notifies[0]);
    // The tuple id is 42's account row id, 2. Do-not-disturb leaves the basic status open and
    // shows up only in the note.
    EXPECT_NE(body.find("entity='sip:42@localhost'><tuple id='2'><status><basic>open</basic>"), std::string::npos)
        << body;
    EXPECT_NE(body.find("<dm:note>(DND)</dm:note>"), std::string::npos) << body;
    EXPECT_EQ(xml_errors(body), "") << body;
}

TEST_F(dialog_watchers, a_dialog_list_names_every_member_but_the_owner_in_name_order)
{
    // The pattern matches 41 to 44, so the owner 41 matches its own list too and has to be left
    // out of the body.
    start_daemon("4?");
    watch_result r = watch("41", "dialog", "eventlist", 1);
    EXPECT_NE(r.answer.find("Require: eventlist"), std::string::npos) << r.answer;
    ASSERT_EQ(r.notifies.size(), 1u) << log_text();
    EXPECT_NE(r.notifies[0].find(
                  "Content-Type: multipart/related;boundary=break;type=\"application/dialog-info+xml\"\n"),
              std::string::npos)
        << r.notifies[0];
    std::string body = body_of(r.notifies[0]);
    const char* members[] = {"42", "43", "44"};
    // Each search starts at the previous hit, so a member that is present but out of order is not
    // found. A miss leaves the position alone, and the remaining members are still checked.
    size_t at = 0;
    for (int i = 0; i < 3; i++) {
        // Versions count up through the list: 42 has version 1, 43 version 2 and 44 version 3.
        std::string entity = "version=\"" + std::to_string(i + 1) + "\" state=\"full\" entity=\"sip:" + members[i] +
                             "@localhost\"";
        size_t found = body.find(entity, at);
        EXPECT_NE(found, std::string::npos) << entity << "\n" << body;
        at = found == std::string::npos ? at : found;
        // The multipart body as a whole is not XML, so the member's own document is cut out: back
        // from the entity to the XML declaration, forward to the closing tag.
        size_t start = body.rfind("<?xml", found), end = body.find("</dialog-info>", found);
        if (found != std::string::npos && start != std::string::npos && end != std::string::npos) {
            // 14 is the length of the closing dialog-info tag, which has to be part of the cut.
            EXPECT_EQ(xml_errors(body.substr(start, end + 14 - start)), "") << body;
        }
    }
    EXPECT_EQ(body.find("sip:41@localhost"), std::string::npos) << "never the owner";
    // The display joins the extension's name and its first name in brackets, with the markup
    // characters escaped.
    EXPECT_NE(body.find("display=\"43 (a&quot;&lt;b)\""), std::string::npos) << body;
}

TEST_F(dialog_watchers, a_presence_list_is_one_rlmi_document)
{
    start_daemon("4?");
    watch_result r = watch("41", "presence", "eventlist", 1);
    ASSERT_EQ(r.notifies.size(), 1u) << log_text();
    EXPECT_NE(r.notifies[0].find("Content-Type: multipart/related;type=\"application/rlmi+xml\"; "
                                 "start=\"<sip:41@localhost>\"; boundary=\"break\"\n"),
              std::string::npos)
        << r.notifies[0];
    std::string body = body_of(r.notifies[0]);
    // The list document is the first XML in the body; the 7 added below is the length of its
    // closing tag.
    size_t start = body.find("<?xml"), end = body.find("</list>");
    ASSERT_NE(end, std::string::npos) << body;
    std::string list = body.substr(start, end + 7 - start);
    // 42 must follow directly after the start of the list, which leaves no room for the owner 41
    // before it.
    EXPECT_NE(list.find("version=\"1\" fullState=\"true\"><resource uri=\"sip:42@localhost\">"), std::string::npos)
        << list;
    EXPECT_EQ(xml_errors(list), "") << list;
}

}  // namespace dialog_watchers_daemon_test
