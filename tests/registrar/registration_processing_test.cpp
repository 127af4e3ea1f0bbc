// The application's answers to RegisterRequest and GetRegisterPolicy, and the
// `registrations` rows they keep, on a table of accounts loaded as at start-up.
#include <gtest/gtest.h>

#include "registrar/registration_processing.h"
#include "db/column_names.h"
#include "tests/common/console_recorder.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"
#include "tests/registrar/registration_fixture.h"

namespace registration_processing_test {

using registration_fixture::answers;
using registration_fixture::policies;

// One request and the answer expected for it. An empty event asks for a binding, any other text
// for a subscription to that package. "why" is free text here, as the name generator below turns
// it into a valid test name.
struct admission_case {
    const char* why;
    const char* from;
    const char* to;
    const char* event;
    const char* user_agent;
    int code;
    const char* explanation;
};

// Read the rows in pairs that differ in one value: x-tapi for 41 gives 403 to 42 but 200 to the
// admin 43. "dialog;id=1" shows that a parameter behind the package name does not matter, and
// "ORVA-1" and "orva" that a known phone is recognised in either case of letters.
const admission_case admission_cases[] = {
    {"an unknown package", "<sip:41@localhost>", "<sip:41@localhost>", "foo", "", 489, "Bad Event"},
    {"dialog only for known phones", "<sip:41@localhost>", "<sip:42@localhost>", "dialog", "X", 489, "Bad Event"},
    {"dialog from a known phone", "<sip:41@localhost>", "<sip:42@localhost>", "dialog;id=1", "ORVA-1", 200, "Ok"},
    {"feature events only for known phones", "<sip:41@localhost>", "<sip:41@localhost>", "as-feature-event", "X",
     489, "Bad Event"},
    {"presence from any phone", "<sip:41@localhost>", "<sip:42@localhost>", "presence", "X", 200, "Ok"},
    {"an unknown From", "<sip:99@localhost>", "<sip:41@localhost>", "", "", 404, "Not Found"},
    {"an unknown To", "<sip:41@localhost>", "<sip:99@localhost>", "", "", 404, "Not Found"},
    {"a From that is no extension", "<sip:sales@localhost>", "<sip:41@localhost>", "presence", "", 404,
     "Registration Not Possible"},
    {"a To in another domain", "<sip:41@localhost>", "<sip:51@other.org>", "presence", "", 403, "Forbidden"},
    {"a binding of another account", "<sip:41@localhost>", "<sip:42@localhost>", "", "", 403, "Forbidden"},
    {"a binding of another account by an admin", "<sip:43@localhost>", "<sip:42@localhost>", "", "", 200, "Ok"},
    {"x-tapi of another account", "<sip:42@localhost>", "<sip:41@localhost>", "x-tapi", "", 403, "Forbidden"},
    {"x-tapi of another account by an admin", "<sip:43@localhost>", "<sip:41@localhost>", "x-tapi", "", 200, "Ok"},
    {"a park orbit behind the park code", "<sip:41@localhost>", "<sip:*87@localhost>", "dialog", "orva", 200,
     "Ok"},
};

// gtest builds a fresh fixture for each row of the table, so the counts of answers and rows start
// from nothing for every case.
class admission : public registration_test, public ::testing::WithParamInterface<admission_case> {};

TEST_P(admission, the_request_is_answered_as_the_table_says)
{
    const admission_case& c = GetParam();
    process_register_request(request(c.from, c.to, c.event, c.user_agent));
    // Checked with ASSERT because the lines below index answers[0], which must exist. It also
    // rules out a second answer to the same request.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, c.code);
    EXPECT_EQ(answers[0].explanation, c.explanation);
    // The request carries "c1" when no Call-ID is passed to request().
    EXPECT_EQ(answers[0].call_id, "c1");
    EXPECT_EQ(registrations.row_count(), c.code == 200 ? 1 : 0) << "a refusal leaves the table as it was";
}

INSTANTIATE_TEST_SUITE_P(cases, admission, ::testing::ValuesIn(admission_cases),
                         [](const ::testing::TestParamInfo<admission_case>& info) {
                             std::string name;
                             // gtest takes letters, digits and underscores in a name, so "x-tapi
                             // of another account" becomes "x_tapi_of_another_account". Two
                             // reasons that differ just in punctuation would collide. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* p = info.param.why; *p; p++)
                                 name += isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

TEST_F(registration_test, watching_needs_the_watched_accounts_permission_for_every_package)
{
    // Row 2 is account 42, the one being watched. Its list names 43, and that is what refuses 41,
    // who may otherwise watch 42, as the table above shows.
    users.set(2, column::dialog_subscribe, "43", false, false);
    const char* packages[] = {"dialog", "message-summary", "presence", "presence.winfo", "as-feature-event"};
    for (const char* package : packages) {
        answers.clear();
        // The user agent is a known phone, so that "dialog" and "as-feature-event" get as far as
        // the permission instead of ending with 489.
        process_register_request(request("<sip:41@localhost>", "<sip:42@localhost>", package, "orva"));
        ASSERT_EQ(answers.size(), 1u) << package;
        EXPECT_EQ(answers[0].code, 403) << package;
        answers.clear();
        // The package doubles as the Call-ID, so every accepted subscription is a new one and not
        // a refresh of the one before.
        process_register_request(request("<sip:43@localhost>", "<sip:42@localhost>", package, "orva", package));
        EXPECT_EQ(answers[0].code, 200) << package << ": 43 is listed";
    }
}

TEST_F(registration_test, the_park_orbit_is_the_subscribed_account)
{
    process_register_request(request("<sip:41@localhost>", "<sip:*87@localhost>", "dialog", "orva"));
    int row = registrations.find_row(column::callid, "c1");
    // find_row gives 0 when nothing matches, so 0 is no valid row.
    ASSERT_NE(row, 0);
    // Row 5 is the orbit: "*87" has been split into the park code and the orbit 7, and the
    // subscription is filed under the latter. The subscriber stays account 41, row 1.
    EXPECT_EQ(registration_fixture::text(registrations.get(row, column::tuser)), "5");
    EXPECT_EQ(registration_fixture::text(registrations.get(row, column::fuser)), "1");
}

TEST_F(registration_test, a_binding_is_written_refreshed_and_removed)
{
    // Both clocks are pinned because the row holds the expiry twice: "date" on the running clock
    // in nanoseconds and "ad" as wall time in seconds. The wall clock is pinned in milliseconds,
    // so it stands at 1700000000 seconds.
    rtimestamp_pin(1000000000000);
    walltime_pin(1700000000000);
    set(setting_save_registration, "true");
    register_request_event e = request("<sip:41@localhost>", "<sip:41@localhost>;tag=7", "", "Phone/1");
    process_register_request(e);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 200);
    EXPECT_EQ(answers[0].expires, 60);
    int row = registrations.find_row(column::callid, "c1");
    ASSERT_NE(row, 0);
    // The cells expected for the new binding. "ad" is 1700000000 plus the 60 seconds granted plus
    // a margin of 15. An empty "event" marks the row as a binding and not a subscription.
    const std::pair<const char*, const char*> cells[] = {
        {"tuser", "1"}, {"fuser", "1"}, {"domain", "1"}, {"event", ""}, {"to", "<sip:41@localhost>;tag=7"},
        {"contact", "<sip:41@127.0.0.1:5070>"}, {"adr", "udp:127.0.0.1:5070"}, {"user_agent", "Phone/1"},
        {"ad", "1700000075.0"}};
    for (auto& c : cells)
        EXPECT_EQ(registration_fixture::text(registrations.get(row, c.first)), c.second) << c.first;
    // "date" is stored as hexadecimal text and has to be converted before it is compared: 1000
    // seconds pinned plus 75.
    EXPECT_EQ((int64_t)u64_from_hex(registrations.get(row, column::date)), 1000000000000 + 75 * 1000000000ll);
    EXPECT_NE(slurp("registrations/" + std::to_string(row) + ".xml").find("<callid>c1</callid>"), std::string::npos)
        << "the write of ad stores the row";
    // A refresh by Call-ID keeps the row.
    e.expires = "120";
    // The event object is reused with its Call-ID unchanged, so this finds the row written above,
    // and the count stays at one.
    process_register_request(e);
    EXPECT_EQ(registrations.row_count(), 1);
    EXPECT_EQ(answers.back().expires, 120);
    e.expires = "0";
    process_register_request(e);
    EXPECT_EQ(answers.back().code, 200);
    EXPECT_EQ(answers.back().expires, 0);
    // Expires 0 removes the row and is still answered with 200, the answer carrying 0 as the
    // granted time.
    EXPECT_EQ(registrations.row_count(), 0);
    // Removing a binding that has no row answers 200 with 0 and changes nothing.
    process_register_request(e);
    EXPECT_EQ(answers.back().code, 200);
    EXPECT_EQ(answers.back().expires, 0);
    EXPECT_EQ(registrations.row_count(), 0);
}

// The web consoles hear of a new binding and of its removal (the refresh
// between tells them nothing), through the console table.
TEST_F(registration_test, a_new_and_a_removed_binding_post_the_register_update)
{
    // The recorder has to be in place before the first request, as the entries are compared as a
    // complete list.
    record_console_entries();
    set(setting_web_console_disabled, "false");
    register_request_event e = request("<sip:41@localhost>", "<sip:41@localhost>;tag=7", "", "Phone/1");
    process_register_request(e);
    e.expires = "120";
    process_register_request(e);
    e.expires = "0";
    process_register_request(e);
    // Three requests, two entries: comparing the whole list shows that the refresh to 120 posted
    // nothing and that the order is right.
    EXPECT_EQ(console_recorder::posted(), (std::vector<std::string>{"1 1 extensions [extension 1 REGISTER true]",
                                                "1 1 extensions [extension 1 REGISTER false]"}));
    // The hooks are global, so they are emptied again; otherwise later tests would go on posting
    // into the recorder.
    console_postings = console_posting_hooks{};
}

TEST_F(registration_test, expires_are_clamped_into_the_limits)
{
    // With the clock held still, the saved expiry can be compared exactly.
    rtimestamp_pin(5000000000000);
    set(setting_min_expires, "30");
    set(setting_max_expires, "100");
    // One value below the lower limit of 30, one between the limits and one above the upper limit
    // of 100.
    struct clamp_case {
        const char* asked;
        int granted;
    } cases[] = {{"3", 30}, {"50", 50}, {"500", 100}};
    int n = 0;
    for (const clamp_case& c : cases) {
        std::string call_id = "clamp" + std::to_string(n++);
        // A new Call-ID and contact for each case make a new row instead of a refresh. n has
        // already been raised here, so "clamp0" goes with 10.0.0.1.
        process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", call_id.c_str(),
                                         ("<sip:41@10.0.0." + std::to_string(n) + ">").c_str(), c.asked));
        EXPECT_EQ(answers.back().expires, c.granted) << c.asked;
        int row = registrations.find_row(column::callid, call_id.c_str());
        // The row follows the granted time and not the one asked for: for "3" that is 30 plus 15,
        // so 45 seconds after the pinned 5000.
        EXPECT_EQ((int64_t)u64_from_hex(registrations.get(row, column::date)),
                  5000000000000 + (c.granted + 15) * 1000000000ll)
            << c.asked;
    }
}

TEST_F(registration_test, max_regs_refuses_a_new_contact_but_not_a_refresh)
{
    set(setting_max_regs, "1");
    register_request_event first = request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "a",
                                           "<sip:41@10.0.0.1>");
    // The instance is what the first refresh step below is recognised by, so it must be set before
    // this request is processed.
    first.instance = "<urn:uuid:1>";
    process_register_request(first);
    EXPECT_EQ(answers.back().code, 200);
    // Differs from the first phone in Call-ID and contact and has no instance, so nothing ties it
    // to the existing row and the limit applies.
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "b", "<sip:41@10.0.0.2>"));
    EXPECT_EQ(answers.back().code, 403);
    EXPECT_EQ(answers.back().explanation, "Too Many Registrations");
    // The same phone found by its instance, then by its Call-ID, then by its
    // contact: each refresh writes what the next one is found by.
    struct refresh_step {
        const char* why;
        const char* call_id;
        const char* instance;
        const char* contact;
    } steps[] = {{"by instance", "a2", "<urn:uuid:1>", "<sip:41@10.0.0.9>"},
                 {"by Call-ID", "a2", "", "<sip:41@10.0.0.7>"},
                 {"by contact", "a3", "", "<sip:41@10.0.0.7>"}};
    for (const refresh_step& step : steps) {
        register_request_event refresh =
            request("<sip:41@localhost>", "<sip:41@localhost>", "", "", step.call_id, step.contact);
        refresh.instance = step.instance;
        process_register_request(refresh);
        EXPECT_EQ(answers.back().code, 200) << step.why;
    }
    // Still one row: the three steps rewrote the first phone's binding, and the refused phone left
    // none.
    EXPECT_EQ(registrations.row_count(), 1);
}

TEST_F(registration_test, contact_star_clears_only_with_expires_0)
{
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "a", "<sip:41@10.0.0.1>"));
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "b", "<sip:41@10.0.0.2>"));
    // A star with 60 seconds asks for a removal that takes effect later. It is logged and both
    // bindings stay.
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "c", "*", "60"));
    EXPECT_EQ(registrations.row_count(), 2);
    EXPECT_EQ(logged_with("Registration: Cannot remove all registrations after a duration"), 1);
    // The Call-ID "c" belongs to neither binding, so the star clears the account's rows regardless
    // of the Call-ID they were made with.
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "c", "*", "0"));
    EXPECT_EQ(registrations.row_count(), 0);
    EXPECT_EQ(answers.back().code, 200);
}

TEST_F(registration_test, an_expiry_that_is_no_number_is_logged_and_its_leading_number_used)
{
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>", "", "", "c1",
                                     "<sip:41@10.0.0.1>", "abc"));
    // "abc" has no leading digits, so the number used is 0. The request then counts as a removal:
    // it is answered with 200 and an expiry of 0, and no row is written.
    EXPECT_EQ(logged_with("Registration: Cannot handle expiration abc"), 1);
    EXPECT_EQ(answers.back().code, 200);
    EXPECT_EQ(answers.back().expires, 0);
    EXPECT_EQ(registrations.row_count(), 0);
}

TEST_F(registration_test, the_policy_gives_the_from_extensions_credentials_or_refuses_early)
{
    // The request reduced to From and To, and the policy expected for it. Where "found" is false
    // the remaining texts are empty. The credentials are those of the From account, so 42 watching
    // 41 yields pw42.
    struct policy_case {
        const char* why;
        const char* from;
        const char* to;
        bool found;
        const char* trusted;
        const char* username;
        const char* password;
    } cases[] = {
        {"own binding", "<sip:41@localhost>", "<sip:41@localhost>", true, "", "41", "pw41"},
        {"watching another account", "<sip:42@localhost>", "<sip:41@localhost>", true, "", "42", "pw42"},
        {"a park orbit", "<sip:41@localhost>", "<sip:*87@localhost>", true, "", "41", "pw41"},
        {"an unknown To", "<sip:41@localhost>", "<sip:99@localhost>", false, "", "", ""},
        {"an unknown From", "<sip:99@localhost>", "<sip:41@localhost>", false, "", "", ""},
        {"a From that is no extension", "<sip:sales@localhost>", "<sip:41@localhost>", false, "", "", ""},
        {"a watcher in another domain", "<sip:51@other.org>", "<sip:41@localhost>", true, "0.0.0.0/32", "", ""},
    };
    // The watcher from the other domain is the odd case: it is found, but gets an address range in
    // "trusted" and no user name or password.
    for (const policy_case& c : cases) {
        policies.clear();
        register_policy_event e;
        e.call_id = "p1";
        e.from = c.from;
        e.to = c.to;
        answer_register_policy(e);
        ASSERT_EQ(policies.size(), 1u) << c.why;
        EXPECT_EQ(policies[0].found, c.found) << c.why;
        EXPECT_EQ(policies[0].trusted, c.trusted) << c.why;
        EXPECT_EQ(policies[0].username, c.username) << c.why;
        EXPECT_EQ(policies[0].password, c.password) << c.why;
        // The realm goes with the credentials: "localhost" where there is a user name, empty where
        // there is none.
        EXPECT_EQ(policies[0].realm, c.username[0] ? "localhost" : "") << c.why;
    }
    // Searches for the common start of pw41 and pw42, after the policies of all rows have been
    // answered.
    EXPECT_EQ(logged_with("pw4"), 0) << "no password in a log line";
}

TEST_F(registration_test, header_lists_are_matched_by_item)
{
    // A comma separates items, and blanks around an item, its parameters and the case of letters
    // do not count, so " replaces, EventList ;q=1" matches. The whole item must be equal, which
    // rules out "eventlists". In "x;eventlist" the word is a parameter of x, and behind an empty
    // item it is not found.
    struct list_case {
        const char* text;
        bool found;
    } cases[] = {{"eventlist", true},         {" replaces, EventList ;q=1", true}, {"eventlists", false},
                 {"a,,eventlist", false},     {"", false},                         {"x;eventlist", false}};
    for (const list_case& c : cases)
        EXPECT_EQ(header_list_contains(c.text, "eventlist"), c.found) << c.text;
}

TEST_F(registration_test, changes_are_logged_or_mailed_as_the_extension_asks)
{
    rtimestamp_pin(1000000000000);
    // Row 1 is account 41. A number in log_register is the log level at which its changes are
    // written.
    extensions.set(1, column::log_register, "5", false, false);
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>"));
    EXPECT_EQ(logged_with("is registering a new contact (<sip:41@127.0.0.1:5070>)"), 1);
    // Expiry is reported by Call-ID alone. The contact in the log line comes from the row, so it
    // must be read before the row is removed.
    on_registration_expired("c1");
    EXPECT_EQ(logged_with("expired, removing contact <sip:41@127.0.0.1:5070>"), 1);
    EXPECT_EQ(registrations.row_count(), 0);

    // Mail is wired just for the second half. The expiry above has removed the row, so the next
    // request is a new contact again and worth a notice.
    wire_email_notices();
    set_setting_raw(setting_email_list_performance, "ops@localhost");
    extensions.set(1, column::email_address, "owner41@localhost", false, false);
    extensions.set(1, column::log_register, "email_both", false, false);
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>"));
    std::vector<spooled_mail> mails = spooled_mails(".");
    // The list is emptied before the ASSERT below, because a failing ASSERT leaves the test at
    // once and the setting would stay for the tests that follow.
    set_setting_raw(setting_email_list_performance, str());
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].to, "<ops@localhost>");
    EXPECT_EQ(mails[0].subject, "Registration status changed for 41@localhost");
    EXPECT_EQ(mails[0].body.rfind("Account ", 0), 0u) << mails[0].body;
    EXPECT_EQ(mails[1].to, "<owner41@localhost>") << "the status mail follows";
    EXPECT_EQ(mails[0].body.find("pw41"), std::string::npos);
}

// The text of a change is made only when it goes somewhere: a log_register
// level the log passes, or an email.
TEST_F(registration_test, a_change_is_logged_only_when_the_log_level_passes_it)
{
    // A change is logged when the number in log_register is not above the log level: 5 passes at 9
    // and at 5 but not at 4, and 2 passes at 3. An empty text and "no" log nothing even at level
    // 9.
    struct level_case {
        const char* log_register;
        int log_level;
        int lines;   // of each kind: the new contact and its expiry
    } cases[] = {{"5", 9, 1}, {"5", 5, 1}, {"5", 4, 0}, {"2", 3, 1}, {"", 9, 0}, {"no", 9, 0}};
    rtimestamp_pin(1000000000000);
    for (const level_case& c : cases) {
        extensions.set(1, column::log_register, c.log_register, false, false);
        set_log_level(c.log_level);
        // The log is not emptied between the cases, so the counts are taken beforehand and the
        // differences compared.
        int registering = logged_with("is registering a new contact");
        int expired = logged_with("expired, removing contact");
        // The question whether a change is wanted must agree with the lines really written; 1 is
        // the row of account 41.
        EXPECT_EQ(registration_change_wanted(1), c.lines == 1) << c.log_register << " at " << c.log_level;
        process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>"));
        // Besides logging, this removes the row. The next case needs that, because otherwise its
        // request would be a refresh and no new contact.
        on_registration_expired("c1");
        EXPECT_EQ(logged_with("is registering a new contact") - registering, c.lines)
            << c.log_register << " at " << c.log_level;
        EXPECT_EQ(logged_with("expired, removing contact") - expired, c.lines) << c.log_register << " at "
                                                                                 << c.log_level;
        EXPECT_EQ(registrations.row_count(), 0);
    }
    // The log level is global, so it is set back to 9 for the tests that follow.
    set_log_level(9);
}

TEST_F(registration_test, a_refresh_moves_the_expiry_and_an_unknown_call_id_changes_nothing)
{
    rtimestamp_pin(1000000000000);
    set(setting_min_expires, "30");
    process_register_request(request("<sip:41@localhost>", "<sip:41@localhost>"));
    int row = registrations.find_row(column::callid, "c1");
    // Moves the clock on by 1000 seconds, so that an expiry counted from the refresh differs from
    // one counted from the registration.
    rtimestamp_pin(2000000000000);
    // The 10 seconds are raised to the lower limit of 30, and the margin of 15 is added: the row
    // now ends 45 seconds after the new time.
    set_min_expires("c1", 2, "10", str());
    EXPECT_EQ((int64_t)u64_from_hex(registrations.get(row, column::date)), 2000000000000 + 45 * 1000000000ll);
    // No row has this Call-ID. The call must neither fail nor add one, so the count stays at one.
    set_min_expires("other", 2, "10", str());
    EXPECT_EQ(registrations.row_count(), 1);
}

}  // namespace registration_processing_test
