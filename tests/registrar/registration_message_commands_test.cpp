// SendMessage and SendNotify as registered phones get them: one request per
// distinct registration ID to its Contact with the application's Call-ID and
// a From tag, one header per OtherHeader name carrying the last value, the
// subscription state of the subscribed event; unknown IDs logged and
// skipped; a text that would break a header line, an OtherHeader name or a
// Method that is not a token: nothing sent, a log line.
#include "registrar/contact_requests.h"
#include "registrar/registration_store.h"
#include "tests/corebus/dialog_command_fixture.h"

#include <regex>

namespace registration_message_commands_test {

// Runs the two commands against two phones that stand behind three registrations: reg-a and reg-b
// have an empty event, sub-a is subscribed to "dialog". SetUp fills the globals reg_ins and
// contact_request_calls, a test then calls run_command, and the outcome is read from what the
// phones received and from the log. TearDown empties both globals, because they outlive the
// fixture and would leak into the next test.
class registration_messages : public dialog_command_test {
protected:
    // phone_a stands behind both reg-a and sub-a, so draining it covers a stray request to either
    // of them.
    std::unique_ptr<leg_peer> phone_a = std::make_unique<leg_peer>();
    std::unique_ptr<leg_peer> phone_b = std::make_unique<leg_peer>();

    void SetUp() override
    {
        dialog_command_test::SetUp();
        // Switches categories 0 to 14 on, so that a log line a test counts is not lost to a
        // category that is off.
        for (int category = 0; category <= 14; category++)
            set_log_category(category, true);
        reg_ins.clear();
        // The real send functions are hooked in, so a command ends in a packet at a phone's port.
        // TearDown puts an empty set back.
        contact_request_calls = {contact_send_notify, contact_send_request, contact_route_request};
        add_registration("reg-a@phone", *phone_a, "<sip:2001@pbx.example>;tag=pa", "");
        add_registration("reg-b@phone", *phone_b, "<sip:2002@pbx.example>;tag=pb", "");
        add_registration("sub-a@phone", *phone_a, "<sip:2001@pbx.example>;tag=sa", "dialog");
    }
    void TearDown() override
    {
        reg_ins.clear();
        contact_request_calls = {};
        dialog_command_test::TearDown();
    }

    // Fills the entry for the key, creating it if need be, and returns a reference into reg_ins so
    // that a test can alter it afterwards, such as clearing its route. A second call with the same
    // key overwrites the fields but appends another route entry.
    static reg_in& add_registration(const char* key, const leg_peer& phone, const char* from, const char* event)
    {
        reg_in& r = reg_ins[str(key)];
        r.call_id = str(key);
        r.source = ip_adr(string_to_ip(str("127.0.0.1")), phone.port);
        r.transport = sip_transport(sip_transport::udp);
        r.from = name_addr(str(from));
        // This is our side of the dialog as the phone addressed it. A NOTIFY goes the other way,
        // so this value with its tag "ours" comes back as the From of the request.
        r.to = name_addr(str("<sip:2001@pbx.example>;tag=ours"));
        r.event = str(event);
        // The request follows this route entry to the phone. With an empty route nothing is sent,
        // as the last test shows.
        r.route.push_back(name_addr(str_of(contact_of(phone))));
        return r;
    }
    // The Contact a phone registered with: where the requests go.
    static std::string contact_of(const leg_peer& phone)
    {
        return "<sip:2001@127.0.0.1:" + std::to_string(phone.port) + ">";
    }
    // The ids come in as finished ID fields, so a test can give several or repeat one. The extra
    // fields come last: the refusal table adds a second, broken From, To or Type behind the good
    // one and relies on the later one being looked at.
    static std::string message_fields(const std::string& ids, const std::string& extra = "")
    {
        return field("CallID", "app-call@pbx") + ids + field("From", "&lt;sip:100@pbx.example&gt;") +
               field("To", "&lt;sip:2001@pbx.example&gt;") + field("Method", "MESSAGE") +
               field("Type", "text/plain") + field("Body", "hello") + extra;
    }
};

TEST_F(registration_messages, each_distinct_id_gets_one_request_with_the_call_id_and_a_from_tag)
{
    // reg-b is named twice and before reg-a, so the test fails if the repeated ID is sent again or
    // if the list stops at the repetition.
    run_command("SendMessage", message_fields(field("ID", "reg-b@phone") + field("ID", "reg-a@phone") +
                                              field("ID", "reg-b@phone")));
    // The same values are expected at both phones: From and To are those of the command and not of
    // the registration. phone_b registered as 2002, yet its To is 2001.
    for (leg_peer* phone : {phone_a.get(), phone_b.get()}) {
        std::vector<std::string> got = phone->drain();
        ASSERT_EQ(got.size(), 1u);
        const std::string& m = got.front();
        std::string contact = contact_of(*phone);
        EXPECT_EQ(start_line(m), "MESSAGE " + contact.substr(1, contact.size() - 2) + " SIP/2.0");
        EXPECT_EQ(header(m, "Call-ID"), "app-call@pbx");
        std::string from = header(m, "From");
        // The command gave no tag, so its value is not known beforehand. The part up to the first
        // semicolon is compared exactly, and the tag just has to be there.
        EXPECT_EQ(from.substr(0, from.find(';')), "<sip:100@pbx.example>");
        EXPECT_NE(from.find(";tag="), std::string::npos) << from;
        EXPECT_EQ(header(m, "To"), "<sip:2001@pbx.example>");
        EXPECT_EQ(header(m, "Content-Type"), "text/plain");
        EXPECT_EQ(body_of(m), "hello");
        EXPECT_EQ(header(m, "Contact").substr(0, 15), "<sip:127.0.0.1:");
    }
    // No registration here points to callee, so a request arriving there would have gone to the
    // wrong place.
    EXPECT_TRUE(callee->drain().empty());
}

TEST_F(registration_messages, a_from_tag_of_the_application_is_kept)
{
    run_command("SendMessage", field("CallID", "c@pbx") + field("ID", "reg-a@phone") +
                                   field("From", "&lt;sip:100@pbx.example&gt;;tag=app") +
                                   field("To", "&lt;sip:2001@pbx.example&gt;") + field("Method", "OPTIONS"));
    std::string m = phone_a->receive_method("OPTIONS");
    ASSERT_FALSE(m.empty());
    // Comparing the whole header also catches a second tag appended behind the one given.
    EXPECT_EQ(header(m, "From"), "<sip:100@pbx.example>;tag=app");
}

TEST_F(registration_messages, other_headers_go_once_per_name_with_the_last_value)
{
    run_command("SendMessage",
                message_fields(field("ID", "reg-a@phone"),
                               "<OtherHeader name=\"X-Info\">first</OtherHeader>"
                               "<OtherHeader name=\"Alert-Info\">&lt;http://pbx.example/ring&gt;</OtherHeader>"
                               "<OtherHeader name=\"X-Info\">second</OtherHeader>"));
    std::string m = phone_a->receive_method("MESSAGE");
    ASSERT_FALSE(m.empty());
    // header_values is compared as a list, so this checks both that X-Info occurs once and that
    // "second" has replaced "first".
    EXPECT_EQ(header_values(m, "X-Info"), std::vector<std::string>{"second"});
    EXPECT_EQ(header(m, "Alert-Info"), "<http://pbx.example/ring>");
}

TEST_F(registration_messages, an_unknown_id_is_logged_and_the_others_still_go)
{
    forget_log();
    // The unknown ID stands first, so the test fails if the command gives up there instead of
    // going on to reg-a.
    run_command("SendMessage", message_fields(field("ID", "gone@phone") + field("ID", "reg-a@phone")));
    EXPECT_EQ(phone_a->drain().size(), 1u);
    EXPECT_EQ(logged_with("Send Message: Did not find call-id gone@phone").size(), 1u);
}

TEST_F(registration_messages, header_bound_texts_that_break_a_line_refuse_the_whole_message)
{
    // Each row uses an ID that exists. An empty drain therefore comes from the refusal and not
    // from an unknown registration.
    const std::string to_a = field("ID", "reg-a@phone");
    // Two kinds of refusal are expected: a line break or NUL in a value, and a name or method that
    // is not a token. "MESSAGE\r\nX-Injected: 1" is both and is reported as the line break, so
    // that check has to come first.
    const struct {
        const char* why;
        std::string fields;
        const char* logged;
    } rows[] = {
        {"a header name with a blank", message_fields(to_a, "<OtherHeader name=\"X Info\">v</OtherHeader>"),
         "SendMessage refused: OtherHeader name \"X Info\" is not a token"},
        {"a header name with a colon", message_fields(to_a, "<OtherHeader name=\"X-A:b\">v</OtherHeader>"),
         "SendMessage refused: OtherHeader name \"X-A:b\" is not a token"},
        {"a header without a name", message_fields(to_a, "<OtherHeader>v</OtherHeader>"),
         "SendMessage refused: OtherHeader name \"\" is not a token"},
        {"a header value with CR LF",
         message_fields(to_a, "<OtherHeader name=\"X-Info\">v\r\nX-Injected: 1</OtherHeader>"),
         "SendMessage refused: OtherHeader holds a line break or NUL"},
        {"a method with CR LF",
         field("CallID", "c@pbx") + to_a + field("From", "&lt;sip:1@x&gt;") + field("To", "&lt;sip:2@x&gt;") +
             field("Method", "MESSAGE\r\nX-Injected: 1"),
         "SendMessage refused: Method holds a line break or NUL"},
        {"a method with a blank",
         field("CallID", "c@pbx") + to_a + field("From", "&lt;sip:1@x&gt;") + field("To", "&lt;sip:2@x&gt;") +
             field("Method", "MESSAGE sip:x"),
         "SendMessage refused: method \"MESSAGE sip:x\" is not a token"},
        {"a From with LF", message_fields(to_a, field("From", "&lt;sip:1@x&gt;\nX-Injected: 1")),
         "SendMessage refused: From holds a line break or NUL"},
        {"a To with CR", message_fields(to_a, field("To", "&lt;sip:1@x&gt;\rX")),
         "SendMessage refused: To holds a line break or NUL"},
        {"a Type with CR LF", message_fields(to_a, field("Type", "text/plain\r\nX-Injected: 1")),
         "SendMessage refused: Type holds a line break or NUL"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // The log is emptied per row, so that the count of one below belongs to this row's command
        // alone.
        forget_log();
        run_command("SendMessage", r.fields);
        EXPECT_TRUE(phone_a->drain().empty());
        EXPECT_EQ(logged_with(r.logged).size(), 1u);
    }
}

TEST_F(registration_messages, notify_states_the_subscription_of_its_event)
{
    // A reference to the live entry, so that the rows below can start and stop the subscription's
    // timer between commands.
    reg_in& subscription = reg_ins[str("sub-a@phone")];
    const struct {
        const char* why;
        const char* event;
        bool timer_runs;
        bool own_dialog;    // inside the phone's subscription, else a NOTIFY dialog of ours
        const char* state;
        // Kept apart from own_dialog, because the phone's tag "sa" is expected in the first row
        // alone.
        const char* to;
    } rows[] = {
        {"the subscribed event while its timer runs", "dialog", true, true, "active;expires=300",
         "<sip:2001@pbx.example>;tag=sa"},
        {"another event", "presence", true, false, "terminated;reason=noresource", "<sip:2001@pbx.example>"},
        {"the subscribed event with its timer stopped", "dialog", false, true, "terminated;reason=noresource",
         "<sip:2001@pbx.example>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // The 300 seconds set here are the number the first row expects in "active;expires=300".
        // The second row has the timer running too, yet its event is not the subscribed one and
        // the state is "terminated".
        if (r.timer_runs)
            subscription.expiry.set(&sip_thread_queue, rtimestamp::from_seconds(300), callback());
        else
            subscription.expiry.cancel();
        run_command("SendNotify", field("CallID", "sub-a@phone") + field("Event", r.event) +
                                      field("Type", "application/dialog-info+xml") + field("Body", "&lt;x/&gt;"));
        std::string m = phone_a->receive_method("NOTIFY");
        ASSERT_FALSE(m.empty());
        // A Call-ID of our own cannot be known in advance, so its form is checked: eight digits or
        // small letters and then "@pbx", as in "k3f09a2z@pbx".
        if (r.own_dialog)
            EXPECT_EQ(header(m, "Call-ID"), "sub-a@phone");
        else
            EXPECT_TRUE(std::regex_match(header(m, "Call-ID"), std::regex("[0-9a-z]{8}@pbx"))) << m;
        EXPECT_EQ(header(m, "From"), "<sip:2001@pbx.example>;tag=ours");
        EXPECT_EQ(header(m, "To"), r.to);
        EXPECT_EQ(header(m, "Event"), r.event);
        EXPECT_EQ(header(m, "Subscription-State"), r.state);
        EXPECT_EQ(header(m, "Content-Type"), "application/dialog-info+xml");
        EXPECT_EQ(body_of(m), "<x/>");
    }
    // The last row already leaves the timer stopped. This line keeps that true if the rows are
    // reordered, so that TearDown does not clear an entry whose timer is still queued.
    subscription.expiry.cancel();
}

TEST_F(registration_messages, notify_to_an_unknown_subscription_or_with_a_broken_text_sends_nothing)
{
    // The first row fails on the ID, the other two name the existing sub-a and fail on their text,
    // so the expected log lines tell the causes apart.
    const struct {
        const char* why;
        std::string fields;
        const char* logged;
    } rows[] = {
        {"unknown", field("CallID", "nobody@phone") + field("Event", "dialog"), "Did not find call-id nobody@phone"},
        {"Event with CR LF", field("CallID", "sub-a@phone") + field("Event", "dialog\r\nX-Injected: 1"),
         "SendNotify refused: Event holds a line break or NUL"},
        {"Type with LF", field("CallID", "sub-a@phone") + field("Event", "dialog") + field("Type", "a/b\nX: 1"),
         "SendNotify refused: Type holds a line break or NUL"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        forget_log();
        run_command("SendNotify", r.fields);
        EXPECT_TRUE(phone_a->drain().empty());
        EXPECT_EQ(logged_with(r.logged).size(), 1u);
    }
}

TEST_F(registration_messages, a_registration_without_a_route_set_gets_nothing)
{
    // The entry stays in reg_ins and loses just its route, so this is a known ID with nowhere to
    // send to, not the unknown ID of the earlier tests.
    add_registration("bare@phone", *phone_a, "<sip:2001@pbx.example>;tag=pz", "").route.clear();
    const struct {
        const char* why;
        const char* command;
        std::string fields;
    } rows[] = {
        {"a NOTIFY", "SendNotify", field("CallID", "bare@phone") + field("Event", "message-summary")},
        {"a MESSAGE", "SendMessage", message_fields(field("ID", "bare@phone"))},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        forget_log();
        run_command(r.command, r.fields);
        EXPECT_TRUE(phone_a->drain().empty());
        // The same text is expected for both commands, so the word NOTIFY in this log line does
        // not tell which one was run.
        EXPECT_EQ(logged_with("Empty Route set, not sending NOTIFY").size(), 1u);
    }
}

}  // namespace registration_message_commands_test
