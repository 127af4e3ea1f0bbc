// Message from the core: a configuration message loads a configuration only
// for an administrator's registered phone while message_management is
// "true"; a button press carries out its feature code for the account of
// its registration; an instant message from the account that registered the
// sending phone goes out as one SendMessage to every registration of the
// recipient, and one whose From names another account is dropped.
#include <gtest/gtest.h>

#include "calls/sns_bus.h"
#include "db/column_names.h"
#include "settings/process_state.h"
#include "tests/calls/system_events_fixture.h"

namespace message_event_test {

// Filled by record_load in place of a real load; SetUp and each configuration case empty it, so
// what it holds belongs to the case being checked.
std::vector<std::string> loaded_urls;

void record_load(const str& url)
{
    loaded_urls.push_back(text_of(url));
}

// Puts record_load into the process-wide hook table, so a configuration message that is accepted
// leaves its URL in loaded_urls and no domain is created. The tests look at rows, commands and log
// straight after message() returns, without waiting, so they rely on the event being handled
// within that call.
class message_event : public system_events_test {
protected:
    // A copy of the whole table, so TearDown brings back the other hooks too and later tests don't
    // inherit record_load.
    process_hooks saved_hooks;
    void SetUp() override
    {
        system_events_test::SetUp();
        saved_hooks = process_hook_table;
        process_hook_table.create_default_domain = record_load;
        loaded_urls.clear();
    }
    void TearDown() override
    {
        process_hook_table = saved_hooks;
        system_events_test::TearDown();
    }
    // A line of its own between two cases: the log counts an immediate
    // repeat of a line instead of storing it again.
    static void mark_case(const char* why) { log_message(0, 1, str::format("case %s", why), str::null); }
    // The fields go in as raw XML: a test that wants angle brackets in an address has to write
    // them as &lt; and &gt; itself.
    void message(const std::string& fields) { dispatch_sns_event(str_of(event_text("Message", fields))); }
};

TEST_F(message_event, a_configuration_message_loads_only_for_an_admins_phone_with_message_management_true)
{
    struct config_case {
        const char* why;
        const char* management;
        const char* id_element;
        const char* body;
        const char* loaded;     // the URL handed to the load, empty: none
        bool denied;            // "Permission denied for configuration message"
    } cases[] = {
        {"the admin's phone", "true", "<Id>reg-43</Id>", "http://127.0.0.1:8080/c.xml\r\nrest",
         "http://127.0.0.1:8080/c.xml", false},
        {"https as well, after blanks", "true", "<Id>reg-43</Id>", "  https://cfg.example/c.xml more",
         "https://cfg.example/c.xml", false},
        {"a phone of an account that is no admin", "true", "<Id>reg-41</Id>", "http://127.0.0.1:8080/c.xml", "",
         true},
        {"message_management false", "false", "<Id>reg-43</Id>", "http://127.0.0.1:8080/c.xml", "", true},
        {"message_management must be exactly true", "TRUE", "<Id>reg-43</Id>", "http://127.0.0.1:8080/c.xml", "",
         true},
        {"no Id", "true", "", "http://127.0.0.1:8080/c.xml", "", true},
        {"an Id of no registration", "true", "<Id>reg-99</Id>", "http://127.0.0.1:8080/c.xml", "", true},
        {"an empty address would restore the defaults", "true", "<Id>reg-43</Id>", " \r\n", "", false},
        {"only the web client's schemes", "true", "<Id>reg-43</Id>", "file:///etc/passwd", "", false},
    };
    for (const config_case& c : cases) {
        mark_case(c.why);
        loaded_urls.clear();
        // The log keeps its lines from case to case, so only the difference counts: the first
        // refused case goes from 0 to 1, the next from 1 to 2.
        int denied_before = count_lines_containing("Permission denied for configuration message");
        set(setting_message_management, c.management);
        // From names 43 in every case, even with reg-41, which is refused: the registration behind
        // the Id decides, not the address the message claims.
        message(std::string("<From>sip:43@localhost</From><To>sip:pbx@localhost</To><Type>x-pbx-config</Type>") +
                c.id_element + "<Body>" + c.body + "</Body>");
        // The expected text is the URL with one newline, so a second load of the same URL would
        // fail here as well.
        EXPECT_EQ(joined(loaded_urls), *c.loaded ? std::string(c.loaded) + "\n" : "") << c.why;
        EXPECT_EQ(count_lines_containing("Permission denied for configuration message") - denied_before,
                  c.denied ? 1 : 0)
            << c.why;
        // This count is absolute, unlike the one above, and holds because no two accepted cases
        // share a URL. Another accepted case with the same address would find 2 lines.
        if (*c.loaded) {
            EXPECT_EQ(count_lines_containing(std::string("Received configuration message for PBX: ") + c.loaded), 1)
                << c.why;
        }
    }
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(message_event, a_button_press_carries_out_the_feature_code_for_its_registration_only)
{
    // The two codes have opposite effects, *71 setting dnd to "true" and *72 to "false", so each
    // press below shows by the value it leaves whether it was carried out, and for whom.
    domains.set(1, column::code_dnde, "*71", false, false);
    domains.set(1, column::code_dndd, "*72", false, false);
    registrations.set(2, column::domain, "1", false, false);
    registrations.set(3, column::domain, "1", false, false);
    // The type carries a parameter, ";x=1", which must not keep the press from being recognised.
    message("<From>&lt;sip:41@localhost&gt;</From><To>&lt;sip:*71@localhost&gt;</To>"
            "<Type>application/x-buttons;x=1</Type><Body>key=3</Body><Id>reg-41</Id>");
    EXPECT_EQ(cell(extensions, 1, "dnd"), "true");
    EXPECT_EQ(cell(extensions, 2, "dnd"), "");
    // A press whose Id names no registration changes nothing.
    message("<From>&lt;sip:41@localhost&gt;</From><To>&lt;sip:*72@localhost&gt;</To>"
            "<Type>application/x-buttons</Type><Body>key=3</Body><Id>reg-unknown</Id>");
    // *72 would have turned this to "false"; the From naming 41 is not enough without a known
    // registration.
    EXPECT_EQ(cell(extensions, 1, "dnd"), "true");
    // 42's phone switches off 42's, not 41's.
    message("<From>&lt;sip:42@localhost&gt;</From><To>&lt;sip:*72@localhost&gt;</To>"
            "<Type>application/x-buttons</Type><Body>key=3</Body><Id>reg-42</Id>");
    EXPECT_EQ(cell(extensions, 1, "dnd"), "true");
    // From empty to "false": the press was carried out for 42, while row 1 keeps its "true".
    EXPECT_EQ(cell(extensions, 2, "dnd"), "false");
    EXPECT_TRUE(tapi_recorder::requests.empty());
}

TEST_F(message_event, an_instant_message_goes_to_every_registration_of_the_recipient)
{
    message("<From>&lt;sip:41@localhost&gt;;tag=a</From><To>&lt;sip:42@localhost&gt;</To><Type>text/plain</Type>"
            "<Body>hello &amp; bye</Body><Subject>Hi</Subject><Id>reg-41</Id>");
    std::vector<std::string> sent = take_commands();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& c = sent[0];
    // CallID follows directly after the one ID, so this also shows that the sender's reg-41 is not
    // among the targets.
    size_t id = c.find("<sns:SendMessage><ID>reg-42</ID><CallID>");
    EXPECT_NE(id, std::string::npos) << c;
    // Only the end of the Call-ID is compared; the part before it is left open.
    EXPECT_NE(c.find("@pbx</CallID><From>"), std::string::npos) << c;
    EXPECT_NE(c.find("sip:41@localhost"), std::string::npos) << c;
    EXPECT_NE(c.find("sip:42@localhost"), std::string::npos) << c;
    // One unbroken string, so it fixes the order of the elements too. The ampersand must leave
    // escaped as it came, and the Subject becomes an OtherHeader.
    EXPECT_NE(c.find("<Method>MESSAGE</Method><Type>text/plain</Type><Body>hello &amp; bye</Body>"
                     "<OtherHeader name=\"Subject\">Hi</OtherHeader></sns:SendMessage>"),
              std::string::npos)
        << c;
}

TEST_F(message_event, a_recipient_without_registrations_still_gets_the_command_and_no_subject_no_header)
{
    message("<From>sip:41@localhost</From><To>sip:51@other.org</To><Type>text/plain</Type><Body>x</Body>"
            "<Id>reg-41</Id>");
    std::vector<std::string> sent = take_commands();
    ASSERT_EQ(sent.size(), 1u);
    // CallID right after the opening tag means that no ID element was written.
    EXPECT_NE(sent[0].find("<sns:SendMessage><CallID>"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("OtherHeader"), std::string::npos) << sent[0];
}

TEST_F(message_event, an_instant_message_not_from_the_account_of_its_registration_is_dropped)
{
    // In the first four cases the sender fails the check and the line says "Message from"; in the
    // last the sender is in order and only the recipient is unknown, so it says "Message to".
    struct drop_case {
        const char* why;
        const char* from;
        const char* to;
        const char* id_element;
        const char* logged;
    } cases[] = {
        {"From names another account than the phone registered", "sip:42@localhost", "sip:41@localhost",
         "<Id>reg-41</Id>", "Message from sip:42@localhost dropped"},
        {"no Id", "sip:41@localhost", "sip:42@localhost", "", "Message from sip:41@localhost dropped"},
        {"an Id of no registration", "sip:41@localhost", "sip:42@localhost", "<Id>reg-99</Id>",
         "Message from sip:41@localhost dropped"},
        {"an unknown sender", "sip:99@localhost", "sip:42@localhost", "<Id>reg-41</Id>",
         "Message from sip:99@localhost dropped"},
        {"an unknown recipient", "sip:41@localhost", "sip:99@localhost", "<Id>reg-41</Id>",
         "Message to sip:99@localhost dropped"},
    };
    for (const drop_case& c : cases) {
        mark_case(c.why);
        message(std::string("<From>") + c.from + "</From><To>" + c.to + "</To><Type>text/plain</Type><Body>x</Body>" +
                c.id_element);
        // A dropped message sends nothing at all, not even a command without an ID.
        EXPECT_TRUE(take_commands().empty()) << c.why;
        EXPECT_EQ(count_lines_containing(c.logged), 1) << c.why;
        // Three cases expect a line about sip:41@localhost or a similar one, and two of them the
        // very same text; without emptying the log, the third case would count 2 instead of 1. The
        // entries are cleared under the log's own mutex.
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }
}

}  // namespace message_event_test
