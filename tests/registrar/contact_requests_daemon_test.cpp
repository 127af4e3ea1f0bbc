// Requests the daemon sends to registered phones on the application's behalf
// (SendNotify, SendMessage), as sipp or a phone socket of the test gets them:
// along the route set of the registration (Path, then Contact), through the
// kept flow of an outbound registration, in NOTIFY dialogs of our own that
// keep their Call-ID as long as the registration, inside the phone's own
// subscription while it runs; a phone's challenge answered with the
// registration's credentials; TAPI requests of an x-tapi subscription
// answered and reported, those of another subscription left to the router.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/registrar/register_daemon_fixture.h"

namespace contact_requests_daemon_test {

using namespace register_daemon_fixture;

// How often the header appears, its name compared without case.
int header_count(const std::string& message, const std::string& name)
{
    // The name has to start a line, so counting "Route" skips a "Record-Route:" line. The name
    // goes into the pattern unescaped, which suits the letters and hyphens of header names. A
    // match ends at the colon and leaves the next line break for the header after it.
    std::regex line("(^|\n)" + name + ":", std::regex::icase);
    return (int)std::distance(std::sregex_iterator(message.begin(), message.end(), line), std::sregex_iterator());
}

// The number of a CSeq value ("4711 NOTIFY" -> 4711), -1 when none.
int cseq_number(const std::string& cseq)
{
    // The check keeps std::stoi from throwing on a missing header or on text without a leading
    // number; it stops by itself at the blank before the method. The cast is needed because
    // isdigit is undefined for negative char values.
    return cseq.empty() || !isdigit((unsigned char)cseq[0]) ? -1 : std::stoi(cseq);
}

// Each test registers or subscribes a phone, has the application ask for a request over the bus,
// and checks what arrives at the phone's socket or at sipp. The Call-ID of the registration is the
// key that ties the command to the phone.
class contact_requests : public register_daemon {
protected:
    void SetUp() override
    {
        // daemon_test's SetUp is named directly, and the daemon is then started here with the two
        // policy rules joined into one text. Both steps have to come before a test registers a
        // phone.
        daemon_test::SetUp();
        start_with(std::string(found_policy_rule) + grant_asked_rule);
    }

    // Drops the last part of dir, so "/a/b/c" gives "/a/b". Without a slash rfind returns npos and
    // the whole of dir comes back.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    void send_notify(const std::string& call_id, const std::string& event)
    {
        // CallID names the registration or subscription to reach, not the dialog the NOTIFY will
        // use. The values go into the XML as they are, so they must not contain markup characters.
        // The body stays the same for each event; the tests look at headers.
        bus.send_command("<sns:SendNotify><CallID>" + call_id + "</CallID><Event>" + event +
                         "</Event><Type>application/simple-message-summary</Type>"
                         "<Body>Messages-Waiting: yes</Body></sns:SendNotify>");
    }

    // A message-waiting NOTIFY to the registration, as the phone got it.
    std::string message_summary_notify(udp_phone& phone, const std::string& call_id)
    {
        // Takes the request from the phone before returning, so a following call can't pick up
        // this NOTIFY by mistake. The callers compare the result with an empty string before they
        // read headers from it.
        send_notify(call_id, "message-summary");
        return take_request(phone, "NOTIFY");
    }
};

// One way of registering and the Route header expected from it. In either case sipp receives the
// NOTIFY, once in the role of the proxy and once as the Contact itself.
struct route_case {
    const char* why;
    bool path;              // sipp is a loose-routing proxy on the Path, the Contact the phone's own
    bool route_expected;    // the NOTIFY keeps one Route: the proxy
};

TEST_F(contact_requests, the_notify_follows_the_route_set_of_the_registration)
{
    const route_case rows[] = {
        {"a loose-routing Path: the Contact is the Request-URI, the proxy the one Route", true, true},
        {"no Path, a Contact without lr: the Contact is the Request-URI, no Route left", false, false},
    };
    int n = 0;
    for (const route_case& r : rows) {
        SCOPED_TRACE(r.why);
        // Each row gets its own folder, so the trace read below holds the messages of this run
        // alone and the check for exactly one message stays meaningful.
        std::string sipp_folder = folder() + "/sipp" + std::to_string(n);
        ASSERT_EQ(mkdir(sipp_folder.c_str(), 0700), 0);
        int sipp_port = free_tcp_udp_port();
        udp_phone phone;
        register_message m;
        // The counter moves on here, after the folder name has used it: row one has sipp0 and
        // reg-route-0, row two sipp1 and reg-route-1. Different Call-IDs keep the two
        // registrations apart.
        m.call_id = "reg-route-" + std::to_string(n++);
        std::string proxy = "<sip:127.0.0.1:" + std::to_string(sipp_port) + ";lr>";
        // With a Path the message keeps its default Contact, and this string has to match it;
        // without one it is set as the Contact and points to sipp's port.
        std::string contact = "sip:alice@127.0.0.1:" + std::to_string(r.path ? phone.port : sipp_port);
        if (r.path)
            m.extra = "Supported: path\r\nPath: " + proxy + "\r\n";
        else
            m.contact = contact;
        ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok");
        // sipp must be started before the command is sent, since it is the receiver in both rows.
        pid_t sipp = sipp_start("tests/registrar/scenarios/answer_notify_uas.xml", sipp_port, sipp_folder);
        send_notify(m.call_id, "message-summary");
        // Waiting for sipp to end comes before reading its trace, which is complete only then. On
        // failure both its output and the daemon's log are shown.
        ASSERT_EQ(sipp_exit_code(sipp, 30), 0) << slurp_file(sipp_folder + "/sipp.txt") << log_text();
        std::vector<std::string> got = sipp_received_messages(sipp_messages(sipp_folder));
        ASSERT_EQ(got.size(), 1u);
        // The proxy is a loose router (lr), so the Request-URI stays the Contact even when the
        // request is sent to the proxy first.
        EXPECT_EQ(sip_first_line(got[0]), "NOTIFY " + contact + " SIP/2.0") << got[0];
        if (r.route_expected) {
            // The count is checked apart from the value, because a second Route header could go
            // unnoticed when one value is looked up.
            EXPECT_EQ(header_count(got[0], "Route"), 1) << got[0];
            EXPECT_EQ(sip_header_of(got[0], "Route"), proxy) << got[0];
        } else {
            EXPECT_EQ(header_count(got[0], "Route"), 0) << got[0];
        }
    }
}

TEST_F(contact_requests, an_outbound_registration_is_reached_through_its_flow)
{
    udp_phone phone;
    register_message m;
    // A Contact nobody listens on: only the flow reaches the phone.
    m.contact = "sip:alice@192.0.2.1:5060";
    // This option tag is what makes the daemon keep the flow the REGISTER came in on. The Contact
    // lies in a range reserved for documentation, so a NOTIFY sent there would not reach the
    // phone's socket.
    m.extra = "Supported: outbound\r\n";
    ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok");
    std::string notify = message_summary_notify(phone, m.call_id);
    ASSERT_NE(notify, "") << log_text();
    // The flow changes where the request is sent, not whom it addresses: the Request-URI is still
    // the unreachable Contact.
    EXPECT_EQ(sip_first_line(notify), "NOTIFY sip:alice@192.0.2.1:5060 SIP/2.0");
    EXPECT_TRUE(wait_log("Using outbound proxy sip:127.0.0.1:" + std::to_string(phone.port) +
                             ";transport=udp because of flow-label",
                         5))
        << log_text();
}

TEST_F(contact_requests, message_waiting_notifies_keep_their_call_id_until_the_registration_goes)
{
    udp_phone phone;
    register_message m;
    std::string answer = register_with_digest(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok");
    // This To carries the tag the daemon gave the registration. The NOTIFYs are expected to use
    // the same value as their From.
    std::string our_to = header(answer, "To");
    std::string first = message_summary_notify(phone, m.call_id);
    std::string second = message_summary_notify(phone, m.call_id);
    ASSERT_NE(first, "") << log_text();
    ASSERT_NE(second, "") << log_text();
    std::string call_id = header(first, "Call-ID");
    EXPECT_TRUE(std::regex_match(call_id, std::regex("[0-9a-z]{8}@pbx"))) << call_id;
    EXPECT_EQ(header(second, "Call-ID"), call_id);
    // The same Call-ID with a CSeq one higher shows that the second NOTIFY continues the first
    // one's dialog and doesn't open another.
    EXPECT_EQ(cseq_number(header(second, "CSeq")), cseq_number(header(first, "CSeq")) + 1);
    EXPECT_EQ(header(first, "CSeq").substr(header(first, "CSeq").find(' ')), " NOTIFY");
    for (const std::string& notify : {first, second}) {
        EXPECT_EQ(header(notify, "Subscription-State"), "terminated;reason=noresource");
        // No tag here: the phone never set up this dialog, so there is no tag of its to repeat.
        EXPECT_EQ(header(notify, "To"), "<sip:alice@127.0.0.1>");
        EXPECT_EQ(header(notify, "From"), our_to);
        EXPECT_EQ(header(notify, "Event"), "message-summary");
        EXPECT_EQ(header(notify, "Contact"), "<sip:127.0.0.1:" + std::to_string(sip_port) + ";transport=udp>");
    }

    // Gone (Expires 0), then registered again: a new record, a new dialog.
    m.cseq += 1;
    // Adding 4 skips "tag=" and the rest of the header is taken, so the tag has to be the last
    // parameter. It places the removal in the dialog of the registration.
    m.to_tag = our_to.substr(our_to.find("tag=") + 4);
    m.expires = "0";
    ASSERT_EQ(status_line(exchange(phone, m)), "SIP/2.0 200 Ok");
    // The record has to be gone before the phone registers again. Without this wait the second
    // REGISTER could meet the old record and keep its NOTIFY dialog.
    ASSERT_NE(bus.wait_for("<sns:RegisterExpires><Call-ID>reg-1</Call-ID>", 5), "");
    m.cseq += 1;
    // The tag is emptied so that this REGISTER starts afresh, while its Call-ID stays the same.
    // The new NOTIFY Call-ID checked below therefore comes from the new record and not from a new
    // registration Call-ID.
    m.to_tag = "";
    m.expires = "60";
    ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok");
    std::string renewed = message_summary_notify(phone, m.call_id);
    ASSERT_NE(renewed, "") << log_text();
    EXPECT_TRUE(std::regex_match(header(renewed, "Call-ID"), std::regex("[0-9a-z]{8}@pbx")));
    EXPECT_NE(header(renewed, "Call-ID"), call_id);
}

TEST_F(contact_requests, a_notify_of_the_subscribed_event_goes_inside_the_running_subscription)
{
    udp_phone phone;
    register_message m;
    m.method = "SUBSCRIBE";
    m.call_id = "sub-1";
    // The record's timer runs 15 s past the grant: 100 s left.
    m.expires = "85";
    m.extra = "Event: dialog\r\n";
    std::string answer = register_with_digest(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    // The event matches the one subscribed to, so this NOTIFY belongs in the subscription's
    // dialog. The message-summary one that follows doesn't match and has to get a dialog of its
    // own.
    send_notify("sub-1", "dialog");
    std::string own = take_request(phone, "NOTIFY");
    std::string other = message_summary_notify(phone, "sub-1");
    ASSERT_NE(own, "") << log_text();
    ASSERT_NE(other, "") << log_text();
    EXPECT_EQ(header(own, "Call-ID"), "sub-1");
    // 100 s left a moment ago: rounded to whole seconds, 99 once half a
    // second went by on a slow machine.
    EXPECT_TRUE(std::regex_match(header(own, "Subscription-State"), std::regex("active;expires=(100|99)")))
        << own;
    // Inside the subscription both tags are present, with the sides swapped: the phone's From tag
    // comes back in To, and the To of the daemon's answer becomes From.
    EXPECT_EQ(header(own, "To"), "<sip:alice@127.0.0.1>;tag=phone");
    EXPECT_EQ(header(own, "From"), header(answer, "To"));
    EXPECT_NE(header(other, "Call-ID"), "sub-1");
    // The same subscription is the way to the phone, but it was not made for this event, so the
    // NOTIFY claims no running subscription and has no To tag.
    EXPECT_EQ(header(other, "Subscription-State"), "terminated;reason=noresource");
    EXPECT_EQ(header(other, "To"), "<sip:alice@127.0.0.1>");
}

TEST_F(contact_requests, a_message_gets_a_from_tag_one_header_per_name_and_answers_the_phones_challenge)
{
    int sipp_port = free_tcp_udp_port();
    udp_phone phone;
    register_message m;
    // The Contact leads to sipp, which plays the phone for the MESSAGE; the udp_phone socket is
    // used just to register.
    m.contact = "sip:alice@127.0.0.1:" + std::to_string(sipp_port);
    ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok");
    pid_t sipp = sipp_start("tests/registrar/scenarios/challenge_message_uas.xml", sipp_port, folder());
    // ID picks the registration, CallID becomes the Call-ID of the MESSAGE itself. From is given
    // without a tag, and the two OtherHeader names differ only in case, to see what the daemon
    // makes of both.
    bus.send_command("<sns:SendMessage><CallID>app-msg@pbx</CallID><ID>reg-1</ID>"
                     "<From>&lt;sip:100@127.0.0.1&gt;</From><To>&lt;sip:alice@127.0.0.1&gt;</To>"
                     "<Method>MESSAGE</Method><Type>text/plain</Type><Body>hello</Body>"
                     "<OtherHeader name=\"x-info\">first</OtherHeader>"
                     "<OtherHeader name=\"X-Info\">second</OtherHeader></sns:SendMessage>");
    ASSERT_EQ(sipp_exit_code(sipp, 30), 0) << slurp_file(folder() + "/sipp.txt") << log_text();
    std::vector<std::string> got = sipp_received_messages(sipp_messages(folder()));
    // Two messages are expected: the one sipp challenges and the repeat with credentials.
    ASSERT_EQ(got.size(), 2u);
    for (const std::string& message : got) {
        EXPECT_EQ(sip_first_line(message), "MESSAGE " + m.contact + " SIP/2.0");
        EXPECT_EQ(sip_header_of(message, "Call-ID"), "app-msg@pbx");
        EXPECT_TRUE(std::regex_match(sip_header_of(message, "From"), std::regex("<sip:100@127\\.0\\.0\\.1>;tag=\\d+")))
            << message;
        // Header names are compared without case, so x-info and X-Info are one header and the
        // later value, "second", replaces the first.
        EXPECT_EQ(header_count(message, "X-Info"), 1) << message;
        EXPECT_EQ(sip_header_of(message, "X-Info"), "second");
        EXPECT_EQ(sip_header_of(message, "Contact"),
                  "<sip:127.0.0.1:" + std::to_string(sip_port) + ";transport=udp>");
        // sipp's trace ends each message with a line break of its own.
        EXPECT_EQ(sip_body_of(message).substr(0, 6), "hello\n");
    }
    // The first request must go out without credentials; they are added in reply to the challenge,
    // under the user name of the registration. The password must not turn up in the log either.
    EXPECT_EQ(header_count(got[0], "Authorization"), 0);
    EXPECT_NE(sip_header_of(got[1], "Authorization").find("username=\"alice\""), std::string::npos) << got[1];
    EXPECT_EQ(log_text().find("alice-secret"), std::string::npos);
}

// One INFO request and its outcome. Dialog and content type vary separately, so the rows show that
// both have to fit before the daemon takes the request.
struct tapi_case {
    const char* why;
    const char* call_id;        // the subscription it comes in
    const char* content_type;
    const char* answer;
    bool reported;              // a TAPI event with the body
};

TEST_F(contact_requests, a_tapi_request_is_taken_only_inside_an_x_tapi_subscription)
{
    udp_phone phone;
    std::map<std::string, std::string> to_of;
    for (const char* event : {"x-tapi", "dialog"}) {
        register_message m;
        m.method = "SUBSCRIBE";
        m.call_id = std::string("sub-") + event;
        m.extra = std::string("Event: ") + event + "\r\n";
        std::string answer = register_with_digest(phone, m);
        ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
        // The To of each answer holds the daemon's tag. The INFO requests need it to fall inside
        // the right subscription's dialog.
        to_of[m.call_id] = header(answer, "To");
    }
    const tapi_case rows[] = {
        {"an x-tapi body in the x-tapi subscription", "sub-x-tapi", "application/x-tapi", "SIP/2.0 200 Ok", true},
        {"an x-tapi body in a dialog subscription", "sub-dialog", "application/x-tapi",
         "SIP/2.0 500 Not Implemented", false},
        {"another body in the x-tapi subscription", "sub-x-tapi", "text/plain", "SIP/2.0 500 Not Implemented",
         false},
    };
    // Used for both the CSeq and the Via branch, so each INFO is a new transaction and can't be
    // taken for a repeat of the one before.
    int cseq = 10;
    for (const tapi_case& r : rows) {
        SCOPED_TRACE(r.why);
        std::string own = "127.0.0.1:" + std::to_string(phone.port);
        std::string body = "line1 offhook";
        phone.send(sip_port, "INFO sip:127.0.0.1 SIP/2.0\r\n"
                             "Via: SIP/2.0/UDP " + own + ";branch=z9hG4bK-tapi-" + std::to_string(cseq) + "\r\n"
                             "From: <sip:alice@127.0.0.1>;tag=phone\r\n"
                             "To: " + to_of[r.call_id] + "\r\n"
                             "Call-ID: " + r.call_id + "\r\n"
                             "CSeq: " + std::to_string(cseq) + " INFO\r\n"
                             "Max-Forwards: 70\r\n"
                             "Content-Type: " + r.content_type + "\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        std::string answer;
        // Other messages may reach the socket before the answer, so up to 20 are read until one
        // carries this INFO's CSeq, for instance "10 INFO". The limit keeps a missing answer from
        // looping forever.
        for (int i = 0; i < 20 && header(answer, "CSeq") != std::to_string(cseq) + " INFO"; i++)
            answer = phone.receive();
        cseq++;
        EXPECT_EQ(status_line(answer), r.answer) << answer;
        // An expected event gets up to 5 seconds. Where none should come, the wait always runs its
        // full length, so it is kept to 1.
        std::string event = bus.wait_for("<sns:TAPI>", r.reported ? 5 : 1);
        if (r.reported) {
            EXPECT_EQ(event_field(event, "Call-ID"), r.call_id) << event;
            EXPECT_EQ(event_field(event, "State"), body) << event;
        } else {
            EXPECT_EQ(event, "");
        }
        // Clears what the bus has collected, so the event of the first row can't be found again in
        // the rows that expect none.
        bus.seen.clear();
    }
}

} // namespace contact_requests_daemon_test
