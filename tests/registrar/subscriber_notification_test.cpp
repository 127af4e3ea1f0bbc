// Notification bodies to an account's phones over the real registration rows:
// which rows get a SendNotify (subscribers of the event, the plain
// registrations for message summaries and exact "check-sync"), a given row
// whatever it subscribed to, nothing for soap contacts, and a POST with the
// body to a python3 listener for an http contact, sent by the web client
// thread of this process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "registrar/notify_sending_hooks.h"
#include "db/column_names.h"
#include "registrar/subscriber_notification.h"
#include "registration_fixture.h"
#include "tests/common/web_client_threads.h"
#include "tests/net/peer_process.h"

namespace subscriber_notification_test {

// Checks which rows of an account's phones a notification body goes to and by which way it leaves.
// A test makes rows with binding and calls notify_account_subscribers, which picks the rows, or
// send_notify_to_registration for one known row. What would go out as SendNotify passes through a
// hook to record_notify, which adds it to the shared list sent. An http contact instead goes
// through the web client to a listener process. Because sent outlives a test, SetUp clears it, and
// tests that notify several times clear it in between.
struct sent_notify {
    std::string call_id, event, content_type, body;
};
std::vector<sent_notify> sent;

// Stands in for the real sender. The texts are turned into std::string, so the records can be
// compared after the call has returned.
void record_notify(const str& call_id, const str& event, const str& content_type, const str& body)
{
    sent.push_back({text_of(call_id), text_of(event), text_of(content_type), text_of(body)});
}

class subscriber_notification : public registration_test {
protected:
    void SetUp() override
    {
        registration_test::SetUp();
        // Turned on because several tests count log lines about the message indication.
        set_log_category(3, true);
        sent.clear();
        notify_sending_calls.send_notify = record_notify;
        // This value appears in the log lines that the tests look for; it is not part of the
        // notification.
        extensions.set(1, column::vm_indicator, "*97", false, false);
    }
    void TearDown() override
    {
        // The hook is global, so it is taken out again and later tests in the process do not
        // record into this list.
        notify_sending_calls.send_notify = nullptr;
        registration_test::TearDown();
    }

    // A registration (empty event) or subscription of the account's phone.
    static int binding(int account, const char* event, const char* call_id,
                       const char* contact = "<sip:41@127.0.0.1:5070>")
    {
        int row = registrations.new_row(false);
        // Both user columns get the account's row number, so the row belongs to that account
        // whichever of the two a lookup uses.
        registrations.set(row, column::tuser, str(account, 0), false, false);
        registrations.set(row, column::fuser, str(account, 0), false, false);
        registrations.set(row, column::event, event, false, false);
        registrations.set(row, column::callid, call_id, false, false);
        registrations.set(row, column::contact, contact, false, false);
        return row;
    }

    // Joins the Call-IDs in sending order with a space after each, the last one too. Expected
    // texts therefore end in a space, and an empty text means nothing was sent.
    static std::string call_ids()
    {
        std::string out;
        for (const sent_notify& n : sent)
            out += n.call_id + " ";
        return out;
    }
};

TEST_F(subscriber_notification, message_summary_reaches_plain_registrations_unsolicited)
{
    int phone = binding(1, "", "reg-41@phone");
    binding(2, "", "reg-42@phone");   // another account's phone
    // The 0 names no particular row, so the rows are chosen by account and event. A row number
    // here would limit the call to that row.
    notify_account_subscribers(1, 0, "message-summary", "application/simple-message-summary",
                               "Messages-Waiting: yes\r\n");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "reg-41@phone");
    EXPECT_EQ(sent[0].event, "message-summary");
    EXPECT_EQ(sent[0].content_type, "application/simple-message-summary");
    EXPECT_EQ(sent[0].body, "Messages-Waiting: yes\r\n");
    // The line names the registration row and has *97 without quotes. The lines for a missing
    // phone and for a given row put it in quotes.
    EXPECT_EQ(logged_with("Reg " + std::to_string(phone) + ", Sent MWI notification *97 to user 41@localhost"), 1);
}

TEST_F(subscriber_notification, message_summary_without_any_phone_is_logged_and_sent_nowhere)
{
    binding(2, "", "reg-42@phone");
    // A subscription to another event does not count as a plain registration, so account 1 has
    // nothing to fall back on.
    binding(1, "dialog", "dialog-41@phone");
    notify_account_subscribers(1, 0, "message-summary", "application/simple-message-summary", "x");
    EXPECT_TRUE(sent.empty()) << call_ids();
    EXPECT_EQ(logged_with("No Reg, not sending MWI notification \"*97\" to user 41@localhost"), 1);
}

TEST_F(subscriber_notification, subscribers_first_then_plain_registrations_only_for_exact_words)
{
    struct fallback_case {
        const char* event;
        const char* reached;   // Call-IDs in ascending row id
    };
    // Three rows of one account, differing in their event: with an exact fallback word only the
    // row with the empty event may be reached.
    int plain = binding(1, "", "plain@phone");
    int dialog = binding(1, "dialog", "dialog@phone");
    binding(1, "presence", "presence@phone");
    (void)plain;
    (void)dialog;
    const fallback_case cases[] = {
        {"dialog", "dialog@phone "},             // subscribers only, registered phones left alone
        {"message-summary", "plain@phone "},     // nobody subscribed: the plain registrations
        {"check-sync", "plain@phone "},
        {"check-sync;reboot=false", ""},         // with parameters: no fallback
        {"as-feature-event", ""},                // not a fallback event
    };
    for (const fallback_case& c : cases) {
        sent.clear();
        notify_account_subscribers(1, 0, c.event, "", "body");
        EXPECT_EQ(call_ids(), c.reached) << c.event;
        // The NOTIFY carries the event the caller asked for, also when the row it goes to has an
        // empty event.
        for (const sent_notify& n : sent)
            EXPECT_EQ(n.event, c.event);
    }
    // With a real subscriber present the plain registration gets nothing, although the same call
    // reached it in the table above.
    binding(1, "message-summary", "mwi@phone");
    sent.clear();
    notify_account_subscribers(1, 0, "message-summary", "", "body");
    EXPECT_EQ(call_ids(), "mwi@phone ") << "a subscriber takes the place of the fallback";
}

TEST_F(subscriber_notification, subscribers_in_ascending_row_order_with_list_members)
{
    binding(3, "dialog", "first@phone");
    // This subscription belongs to account 2, not 3. It is reached only through the regidx row
    // below, which makes account 3 a member of its list.
    int list = binding(2, "dialog", "list@phone");
    int own = binding(3, "dialog", "own@phone");
    int entry = regidx.new_row(false);
    regidx.set(entry, column::user, "3", false, false);
    regidx.set(entry, column::reg, str(list, 0), false, false);
    regidx.set(entry, column::event, "dialog", false, false);
    (void)own;
    notify_account_subscribers(3, 0, "dialog", "application/dialog-info+xml", "<dialog-info/>");
    // The list's row was made between the two direct subscriptions and has to appear between them,
    // so both kinds are merged by row id and not sent one after the other.
    EXPECT_EQ(call_ids(), "first@phone list@phone own@phone ");
}

TEST_F(subscriber_notification, a_given_row_gets_the_callers_event_text)
{
    int row = binding(1, "dialog", "dialog@phone");
    binding(1, "", "plain@phone");
    // The row is a dialog subscription and the event is message-summary: naming the row skips the
    // matching by event, and the plain registration, which would be the fallback, gets nothing.
    notify_account_subscribers(1, row, "message-summary", "application/simple-message-summary", "m");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "dialog@phone");
    EXPECT_EQ(sent[0].event, "message-summary");
    EXPECT_EQ(logged_with("Sent MWI notification \"*97\" to user 41@localhost"), 1);
    sent.clear();
    // Goes straight to one row without any choice by account. The event keeps its parameters,
    // which in the table above led to no row at all.
    send_notify_to_registration(row, "check-sync;reboot=false", "", "");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].event, "check-sync;reboot=false");
}

TEST_F(subscriber_notification, soap_contacts_get_nothing)
{
    int soap = binding(1, "", "soap@phone", "soap://127.0.0.1:8080/x");
    int soaps = binding(1, "", "soaps@phone", "soaps://127.0.0.1:8443/x");
    send_notify_to_registration(soap, "message-summary", "t", "b");
    send_notify_to_registration(soaps, "message-summary", "t", "b");
    EXPECT_TRUE(sent.empty()) << call_ids();
    // Checked besides the list of sent notifications, because a contact with a URL could also have
    // left a request for the web client.
    EXPECT_TRUE(web_requests.empty());
}

// A python3 listener that prints one line per request: method, path, the
// Content-Type header ("-" when absent), the body; then answers 200.
const char* const listener_program =
    "import http.server, sys\n"
    "class H(http.server.BaseHTTPRequestHandler):\n"
    "    def do_POST(self):\n"
    "        n = int(self.headers.get('Content-Length', '0'))\n"
    "        body = self.rfile.read(n).decode()\n"
    "        t = self.headers.get('Content-Type')\n"
    "        print(self.command, self.path, t if t is not None else '-', repr(body), flush=True)\n"
    "        self.send_response(200)\n"
    "        self.send_header('Content-Length', '0')\n"
    "        self.end_headers()\n"
    "    def log_message(self, *a):\n"
    "        pass\n"
    "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()\n";

TEST_F(subscriber_notification, an_http_contact_gets_the_body_as_a_post)
{
    peer_process listener;
    int port = free_port(SOCK_STREAM);
    ASSERT_TRUE(listener.start({"/usr/bin/python3", "-c", listener_program, std::to_string(port)}));
    // The listener is a separate process that needs time to start, so the first POST must wait
    // until the port accepts connections.
    ASSERT_TRUE(wait_tcp_listening(port, 20000));
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/n";
    int typed = binding(1, "", "http-1", url.c_str());
    // A second path tells the two requests apart in the listener's output.
    int untyped = binding(1, "", "http-2", (url + "/plain").c_str());
    auto threads = std::make_unique<web_client_threads>();
    // Both notifications are made while holding this mutex, and it is released before the test
    // blocks on the listener's output.
    ctrl_run_mutex.lock();
    notify_account_subscribers(1, typed, "message-summary", "application/simple-message-summary",
                               "Messages-Waiting: yes\r\nVoice-Message: 1/0\r\n");
    send_notify_to_registration(untyped, "message-summary", "", "no type");
    ctrl_run_mutex.unlock();
    // The listener prints the body with Python's repr, so its line breaks arrive as the visible
    // characters \r\n, and the whole request stays on one line for read_line.
    EXPECT_EQ(listener.read_line(20000),
              "POST /n application/simple-message-summary 'Messages-Waiting: yes\\r\\nVoice-Message: 1/0\\r\\n'");
    // An empty type leaves the Content-Type header out altogether, which the listener shows as
    // "-".
    EXPECT_EQ(listener.read_line(20000), "POST /n/plain - 'no type'");
    // Ends the web client here instead of at the end of the scope, before the last check and while
    // the listener still exists.
    threads.reset();
    EXPECT_TRUE(sent.empty()) << "nothing on the bus for an http contact";
}

}   // namespace subscriber_notification_test
