// Message lamps and feature events of phones through the running daemon:
// Net::SIP watchers subscribe to "message-summary" and "as-feature-event",
// the test bus recounts a mailbox as the mailbox code does, and every NOTIFY
// the phones receive is compared byte for byte (the XML parts also checked
// with xmllint).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <thread>

#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/registrar/register_daemon_fixture.h"

namespace message_waiting_daemon_test {

using namespace register_daemon_fixture;

// Watches the NOTIFYs of a running daemon from the phone's side. The fixture writes the rows,
// starts the daemon and runs a Perl watcher in a thread per phone; the watcher leaves numbered
// files in its folder, which the tests poll and split into headers and body. Bus lines trigger
// recounts, deletions and a plain NOTIFY in between. A watcher is told how many NOTIFYs to stay
// for, so a test has to cause that many before it joins the thread.
const char* const summary_none = "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\n";
// The counts are new/old. The lamp follows the new ones alone: 2/5 says yes, while 0/5 says no but
// keeps its Voice-Message line.
const char* const summary_new = "Messages-Waiting: yes\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 2/5 (0/0)\r\n";
const char* const summary_old = "Messages-Waiting: no\r\nMessage-Account: sip:741@localhost\r\nVoice-Message: 0/5 (0/0)\r\n";
const std::string csta = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";

// A Net::SIP phone of 41 or 43 watching an account in the background.
struct watcher {
    std::string folder;
    std::thread runner;
    std::string output;

    // An ASSERT that fails leaves the test early with the thread still running. Destroying a
    // joinable std::thread would end the whole test program, and the thread still writes to
    // output, so it is joined before the members go.
    ~watcher()
    {
        if (runner.joinable())
            runner.join();
    }

    // Numbers start at 1. wait_notify takes an empty text to mean that the NOTIFY has not come
    // yet.
    std::string notify(int n) const { return slurp_file(folder + "/notify-" + std::to_string(n) + ".txt"); }

    // The n-th NOTIFY, waited for up to 15 s.
    std::string wait_notify(int n) const
    {
        for (int i = 0; i < 150; i++) {
            std::string got = notify(n);
            if (!got.empty())
                return got;
            usleep(100000);
        }
        // Running out of time gives an empty text, so callers check for it or compare with a text
        // that is not empty.
        return std::string();
    }
};

std::string body_of(const std::string& notify)
{
    // The saved headers end in bare LF while the body keeps its CR LF, so the first empty line of
    // two LFs is the border and a CR LF pair inside the body cannot be mistaken for it.
    size_t start = notify.find("\n\n");
    return start == std::string::npos ? std::string() : notify.substr(start + 2);
}

std::string header_of(const std::string& notify, const std::string& name)
{
    size_t at = notify.find(name + ": ");
    if (at == std::string::npos)
        return std::string();
    size_t end = notify.find('\n', at);
    // Skips the name and the colon and blank after it: for "Event: message-summary" the value
    // starts 7 characters on and runs to the line end.
    return notify.substr(at + name.size() + 2, end - at - name.size() - 2);
}

class message_waiting_daemon : public register_daemon {
protected:
    void SetUp() override
    {
        // Calls the base of the base on purpose: the rows below must be on disk before start_with
        // starts the daemon at the end.
        daemon_test::SetUp();
        // The prefix 7 before the extension's number makes the mailbox accounts 741 and 743 in the
        // expected summaries.
        write_domain_rows(dir, 1, "localhost", {{"mb_prefix", "7"}});
        write_account_rows(dir, 1, 1, "extensions", "41",
                           {{"password", "pw41"}, {"cfn_timeout", "20"}, {"cfa", "<x>&"}, {"cfn", "42"}});
        // cfr naming 41 is the link between the two extensions that the lamp test relies on: 43 is
        // to be told of 41's messages.
        write_account_rows(dir, 3, 1, "extensions", "43", {{"password", "pw43"}, {"cfr", "41"}});
        mkdir((dir + "/recordings").c_str(), 0700);
        // 41's mailbox: two new messages (rows 1 and 2), five old ones.
        for (int row = 1; row <= 7; row++) {
            std::string file = "recordings/msg" + std::to_string(row) + ".wav";
            write_text_file(dir + "/" + file, "RIFF....WAVE");
            write_row_file(dir, "messages", row,
                           {{"user", "1"}, {"new", row <= 2 ? "true" : "false"}, {"filename", file},
                            {"start", std::to_string(time(nullptr)) + ".0"}});
        }
        start_with("");
    }

    void bus_line(const std::string& line) { send_all(bus.fd, line + "\n"); }

    // The phone of the user (password pw<user>) subscribes to the target's
    // event and stays for the number of NOTIFYs.
    void watch(watcher& w, const std::string& user, const std::string& target, const std::string& event,
               int notifies, const std::string& refresh_body = "")
    {
        // Static, so that watchers get different folders and never read each other's numbered
        // files.
        static int round = 0;
        w.folder = dir + "/watcher" + std::to_string(++round);
        mkdir(w.folder.c_str(), 0700);
        // Left empty without a body; being unquoted at the end of the command, it then adds no
        // argument.
        std::string refresh_file;
        if (!refresh_body.empty()) {
            refresh_file = w.folder + "-refresh.xml";
            write_text_file(refresh_file, refresh_body);
        }
        // Every argument is the test's own number, word or path: nothing
        // from outside reaches the shell.
        std::string command = "perl " + std::string(PBX_SOURCE_DIR) + "/tests/registrar/scripts/sip_watcher.pl " +
                              std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) + " " + user +
                              " pw" + user + " " + target + " " + event + " orva-test '' " +
                              std::to_string(notifies) + " 20 " + w.folder + " " + refresh_file + " 2>&1";
        // The thread keeps a pointer to the watcher, so the watcher must stay in place until it is
        // joined, and output may be read only after that. The command is captured by value because
        // the local ends with this call.
        watcher* out = &w;
        w.runner = std::thread([command, out] { out->output = command_output(command); });
    }

    std::string xml_errors(const std::string& document)
    {
        std::string path = dir + "/check.xml";
        write_text_file(path, document);
        // With --noout xmllint prints nothing for a well-formed document, so an empty result means
        // no errors. The one file is overwritten by the next check.
        return command_output("xmllint --noout '" + path + "' 2>&1");
    }
};

TEST_F(message_waiting_daemon, the_lamp_follows_the_mailbox_on_the_phone_and_on_the_extension_taking_its_calls)
{
    watcher taker, own;
    // The taker subscribes first and its first NOTIFY is awaited, so it is already listening when
    // 41's own subscription is answered.
    watch(taker, "43", "43", "message-summary", 2);
    std::string first_of_taker = taker.wait_notify(1);
    ASSERT_NE(first_of_taker, "") << log_text();
    EXPECT_EQ(body_of(first_of_taker), "Messages-Waiting: no\r\nMessage-Account: sip:743@localhost\r\n");

    watch(own, "41", "41", "message-summary", 3);
    std::string first = own.wait_notify(1);
    ASSERT_NE(first, "") << log_text();
    EXPECT_EQ(header_of(first, "Content-Type"), "application/simple-message-summary");
    EXPECT_EQ(header_of(first, "Event"), "message-summary");
    // The message rows exist, but no recount has run yet, so the first summary has no
    // Voice-Message line.
    EXPECT_EQ(body_of(first), summary_none);

    bus_line("!UpdateMwi\taccount=1");
    std::string counted = own.wait_notify(2);
    EXPECT_EQ(body_of(counted), summary_new) << log_text();
    bus_line("!UpdateMwi\taccount=1");
    // Waiting for the log line makes sure that the unchanged recount is over before rows are
    // deleted; otherwise it could count the new state.
    EXPECT_TRUE(wait_log("Nothing changed in the MWI state 2/5 (0/0) on user 41@localhost", 10)) << log_text();

    bus_line("!DeleteRow\ttable=messages\trow=1");
    bus_line("!DeleteRow\ttable=messages\trow=2");
    // One recount after both deletions, so the phone sees 0/5 directly and no 1/5 that would use
    // up its third NOTIFY.
    bus_line("!UpdateMwi\taccount=1");
    EXPECT_EQ(body_of(own.wait_notify(3)), summary_old)
        << "the third NOTIFY is the deletion: the unchanged recount sent nothing\n" << log_text();

    // The taker's second NOTIFY is 41's first count: the summary sent to
    // 41's new subscription alone did not reach it.
    EXPECT_EQ(body_of(taker.wait_notify(2)), summary_new) << log_text();
    // The joins come before output is read, since the threads write it. An empty output means the
    // script reported nothing, errors included because of 2>&1.
    taker.runner.join();
    own.runner.join();
    EXPECT_EQ(taker.output, "");
    EXPECT_EQ(own.output, "");
}

TEST_F(message_waiting_daemon, a_feature_subscription_gets_all_four_events_then_each_change_alone)
{
    watcher phone;
    // Three NOTIFYs are expected: the full state, the do-not-disturb change made by the refresh
    // body, and the text sent over the bus.
    watch(phone, "41", "41", "as-feature-event", 3,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SetDoNotDisturb xmlns=\"" + csta +
              "\"><device>41</device><doNotDisturbOn>true</doNotDisturbOn></SetDoNotDisturb>\r\n");
    std::string all = phone.wait_notify(1);
    ASSERT_NE(all, "") << log_text();
    std::smatch m;
    std::string type = header_of(all, "Content-Type");
    ASSERT_TRUE(std::regex_match(type, m, std::regex("multipart/mixed;boundary=\"(b-[0-9a-z]{26})\""))) << type;
    std::string b = m[1].str();
    auto event = [](const std::string& lines) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + lines;
    };
    // The values come from 41's row: "<x>&" escaped as the immediate target, no busy target and so
    // false, and 42 after 20 seconds, which is 4 rings.
    std::string parts[] = {
        event("<DoNotDisturbEvent xmlns=\"" + csta +
              "\">\r\n<device>41@localhost</device>\r\n<doNotDisturbOn>false</doNotDisturbOn>\r\n"
              "</DoNotDisturbEvent>\r\n"),
        event("<ForwardingEvent xmlns=\"" + csta +
              "\">\r\n<device>41@localhost</device>\r\n<forwardingType>forwardImmediate</forwardingType>\r\n"
              "<forwardStatus>true</forwardStatus>\r\n<forwardTo>&lt;x&gt;&amp;</forwardTo>\r\n"
              "</ForwardingEvent>\r\n"),
        event("<ForwardingEvent xmlns=\"" + csta +
              "\">\r\n<device>41@localhost</device>\r\n<forwardingType>forwardBusy</forwardingType>\r\n"
              "<forwardStatus>false</forwardStatus>\r\n<forwardTo></forwardTo>\r\n</ForwardingEvent>\r\n"),
        event("<ForwardingEvent xmlns=\"" + csta +
              "\">\r\n<device>41@localhost</device>\r\n<forwardingType>forwardNoAns</forwardingType>\r\n"
              "<forwardStatus>true</forwardStatus>\r\n<forwardTo>42</forwardTo>\r\n<ringCount>4</ringCount>\r\n"
              "</ForwardingEvent>\r\n"),
    };
    std::string expected = "This is a multi-part message in MIME format.\r\n\r\n";
    for (const std::string& part : parts) {
        expected += "--" + b + "\r\nContent-Type: application/x-as-feature-event+xml\r\n\r\n" + part + "\r\n";
        EXPECT_EQ(xml_errors(part), "") << part;
    }
    expected += "--" + b + "--\r\n";
    EXPECT_EQ(body_of(all), expected);

    std::string dnd = phone.wait_notify(2);
    ASSERT_NE(dnd, "") << log_text();
    // A single event is sent bare, without the multipart wrapping of the first NOTIFY.
    EXPECT_EQ(header_of(dnd, "Content-Type"), "application/x-as-feature-event+xml");
    std::string body = body_of(dnd);
    EXPECT_EQ(body, event("<DoNotDisturbEvent xmlns=\"" + csta +
                          "\">\r\n<device>41@localhost</device>\r\n<doNotDisturbOn>true</doNotDisturbOn>\r\n"
                          "</DoNotDisturbEvent>\r\n"));
    EXPECT_EQ(xml_errors(body), "") << body;
    // A body handed to the subscribers after the DND event is the next
    // NOTIFY: the refresh sent that one event and nothing more.
    bus_line("!Notify\taccount=1\tregistration=0\tevent=as-feature-event\ttype=text/plain\tbody=end");
    std::string next = phone.wait_notify(3);
    EXPECT_EQ(body_of(next), "end") << next << log_text();
    phone.runner.join();
    EXPECT_EQ(phone.output, "");
}

}  // namespace message_waiting_daemon_test
