// Publishing an account's state: the lamps comparison that keeps unchanged
// snapshots from being sent again, the per-subscription versions, the PIDF
// note, an extension's count of active calls and the callbacks at its fall
// to 0, CO lines freed and republished.
#include <gtest/gtest.h>

#include <vector>

#include "registrar/acd_directory_hooks.h"
#include "db/column_names.h"
#include "registrar/auto_callback_hooks.h"
#include "registrar/presence_publishing.h"
#include "tests/common/console_recorder.h"
#include "tests/registrar/publishing_fixture.h"

namespace presence_publishing_test {

// The accounts whose callbacks were started, in call order.
std::vector<int> auto_callback_accounts;

// Takes the place of the real callback run, so a test sees which accounts would have been called
// without any call being made.
void record_auto_callback(int account_id)
{
    auto_callback_accounts.push_back(account_id);
}

// The display name holds an escaped quote and a "<", so it must be unescaped from SIP and escaped
// again for XML: a"<b becomes a&quot;&lt;b. The tag must not show up in the published addresses.
const char* const caller = "\"a\\\"<b\" <sip:43@localhost>;tag=x1";
const char* const callee = "\"Bob\" <sip:42@localhost>";

// Fixture for update_account_blf: tests write call and leg rows, publish an account, then compare
// the sent documents, the `lamps` rows and each subscription's dv counter.
class presence_publishing : public publishing_test {
protected:
    void SetUp() override
    {
        publishing_test::SetUp();
        // The vector is global and would otherwise carry accounts over from the previous test.
        auto_callback_accounts.clear();
        auto_callback_calls.run = record_auto_callback;
        // Starts each test with no directory builder, a state the queue test checks before it
        // installs its own.
        acd_directory_calls = acd_directory_hooks{};
    }

    void TearDown() override
    {
        auto_callback_calls.run = nullptr;
        publishing_test::TearDown();
    }

    // Call 1 from 43 (leg 1) to 42 (leg 2) in the state.
    static void two_party_call(const char* state, bool connected)
    {
        // The state word belongs to the call and the connected flag to each leg. They are set
        // separately, so a test can later change one without the other.
        call(1, state, caller, callee, 1);
        leg(1, 1, 3, "c-1", connected);
        leg(2, 1, 2, "c-2", connected);
    }

    // Gives one "state from to" text per stored lamp, the stored snapshot that the next
    // publication is compared with.
    static std::vector<std::string> lamp_rows(int account)
    {
        std::vector<std::string> out;
        for (int row : lamps.select_rows(column::user, str(account, 0), 100, 0, false))
            out.push_back(text_of(lamps.get(row, column::state)) + " " + text_of(lamps.get(row, column::from)) + " " +
                          text_of(lamps.get(row, column::to)));
        return out;
    }
};

// With 0 as second argument a publication goes out only if the snapshot changed; a registration
// row is served regardless. So dv goes 1, stays 1, rises to 3 after two direct requests, and
// reaches 4 on a real change.
TEST_F(presence_publishing, an_unchanged_snapshot_is_sent_once_and_a_registration_row_always)
{
    int watcher = subscription(2, "dialog");
    two_party_call("alerting", false);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(watcher), "1");
    EXPECT_EQ(take_sent().size(), 1u);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(watcher), "1") << "nothing changed: nothing sent";
    EXPECT_EQ(take_sent().size(), 0u);
    update_account_blf(2, watcher);
    update_account_blf(2, watcher);
    EXPECT_EQ(dv(watcher), "3") << "one subscription is always served";
    EXPECT_EQ(take_sent().size(), 2u);
    EXPECT_EQ(lamp_rows(2), std::vector<std::string>{"pickup sip:43@localhost sip:42@localhost"});
    // Only the state word changes, and the parties stay. The lamp turns from "pickup" to "on" and
    // is replaced, not joined by a second row.
    cobjs.set(1, column::state, "connected", false, false);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(watcher), "4") << "the state word changed";
    EXPECT_EQ(lamp_rows(2), std::vector<std::string>{"on sip:43@localhost sip:42@localhost"});
}

TEST_F(presence_publishing, dialog_watchers_get_dialog_info_and_presence_watchers_pidf)
{
    int dialog = subscription(2, "dialog");
    int presence = subscription(2, "presence");
    two_party_call("alerting", false);
    update_account_blf(2, 0);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(dialog));
    EXPECT_EQ(sent[0].event, "dialog");
    EXPECT_EQ(sent[0].content_type, "application/dialog-info+xml");
    // 42 is the called side, hence "recipient", and an alerting call is "early". Both ids are c-1,
    // the call id of the caller's leg, although the watched account's own leg has c-2.
    EXPECT_EQ(sent[0].body,
              "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"1\" "
              "state=\"full\" entity=\"sip:42@localhost\"><dialog id=\"c-1\" call-id=\"c-1\" "
              "direction=\"recipient\"><state>early</state><remote><identity display=\"a&quot;&lt;b\">"
              "sip:43@localhost</identity><target uri=\"sip:43@localhost\"/></remote><local><identity "
              "display=\"Bob\">sip:42@localhost</identity><target uri=\"sip:42@localhost\"/></local></dialog>\r\n"
              "</dialog-info>\r\n");
    EXPECT_EQ(sent[1].call_id, "sub-" + std::to_string(presence));
    EXPECT_EQ(sent[1].event, "presence");
    EXPECT_EQ(sent[1].content_type, "application/pidf+xml");
    EXPECT_NE(sent[1].body.find("<basic>open</basic>"), std::string::npos);
    // Both documents carry the caller's awkward display name, so a missed escape would show up
    // here as an XML error.
    for (auto& n : sent)
        EXPECT_EQ(xml_errors(n.body), "") << n.body;
    // An ended call is a change too: both watchers are told once more, and the dialog document
    // moves on to version 2 with no dialog in it.
    cobjs.set(1, column::state, "idle", false, false);
    update_account_blf(2, 0);
    sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].body.find("version=\"2\""), std::string::npos);
    EXPECT_EQ(sent[0].body.find("<dialog "), std::string::npos) << "an idle call shows no dialog element";
}

// The directory a test's queue builds: a document naming the queue and
// the domain while directory_text is set, else the empty text.
std::string directory_text;
// Puts its arguments into the text, so the body "<list/> 1 12" proves that domain 1 and queue
// account 12 were passed.
void test_directory(str& out, int domain_id, int queue_account_id)
{
    out = directory_text.empty() ? str()
                                 : str::format("%s %d %d", directory_text.c_str(), domain_id, queue_account_id);
}

TEST_F(presence_publishing, a_queue_sends_its_call_list_to_the_phones_of_the_known_names_in_im)
{
    // The first name belongs to no account and must be skipped without stopping the search, so
    // that 41 behind it is still found.
    acds.set(1, column::im, "nobody 41", false, false);
    int phone_41 = subscription(1, "");
    subscription(1, "dialog");          // 41's subscriptions are no phones of 41
    subscription(2, "");                // another account's phone
    call(1, "connected", "<sip:43@localhost>", "<sip:queue@localhost>", 1, "acd", 12);
    leg(1, 1, 3, "c-1");
    update_account_blf(12, 0);
    EXPECT_EQ(take_sent().size(), 0u) << "without distribution/ there is no directory to send";
    acd_directory_calls.build_directory = test_directory;
    directory_text = "<list/>";
    update_account_blf(12, 0);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(phone_41));
    EXPECT_EQ(sent[0].event, "xml");
    EXPECT_EQ(sent[0].content_type, "application/orvaxml");
    EXPECT_EQ(sent[0].body, "<list/> 1 12");
    directory_text.clear();
    update_account_blf(12, 0);
    EXPECT_EQ(take_sent().size(), 0u) << "a queue without calls sends no document";
}

TEST_F(presence_publishing, a_new_call_with_the_same_parties_and_state_sends_nothing)
{
    int watcher = subscription(2, "dialog");
    two_party_call("connected", true);
    update_account_blf(2, 0);
    // c-1 is the id a dialog document would show, but the comparison covers only state and
    // parties. The watcher therefore stays at version 1.
    legs.set(1, column::cid, "another-call", false, false);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(watcher), "1");
}

TEST_F(presence_publishing, without_watchers_the_lamps_go_and_the_next_watcher_gets_the_state)
{
    int watcher = subscription(2, "dialog");
    two_party_call("connected", true);
    update_account_blf(2, 0);
    EXPECT_EQ(lamp_rows(2).size(), 1u);
    registrations.delete_row(watcher);
    // Publishing with no watcher left removes the stored lamps. If they stayed, the unchanged call
    // would match them and the next subscriber would be told nothing.
    update_account_blf(2, 0);
    EXPECT_TRUE(lamp_rows(2).empty());
    int next = subscription(2, "dialog");
    update_account_blf(2, 0);
    EXPECT_EQ(dv(next), "1") << "nothing changed in the calls, yet the new watcher is told";
}

TEST_F(presence_publishing, each_dialog_subscription_counts_its_own_versions_and_presence_none)
{
    int first = subscription(2, "dialog");
    int presence = subscription(2, "presence");
    // A counter that already has a value goes on from it, 7 to 8, while the second subscription
    // starts at 1. The presence subscription's dv stays empty.
    registrations.set(first, column::dv, "7", false, false);
    int second = subscription(2, "dialog", 3);
    two_party_call("connected", true);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(first), "8");
    EXPECT_EQ(dv(second), "1");
    EXPECT_EQ(dv(presence), "");
    int listed = subscription(1, "dialog");
    // This row ties account 2 to a subscription held by account 1, making that subscription a
    // watcher of account 2 as well.
    int entry = regidx.new_row(false);
    regidx.set(entry, column::user, "2", false, false);
    regidx.set(entry, column::reg, str(listed, 0), false, false);
    regidx.set(entry, column::event, "dialog", false, false);
    // Some change is needed here, since an unchanged snapshot would reach neither the old watchers
    // nor the new one.
    cobjs.set(1, column::state, "alerting", false, false);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(first), "9");
    EXPECT_EQ(dv(listed), "1") << "a list subscription that holds the account is one of its watchers";
}

TEST_F(presence_publishing, the_presence_note_joins_the_displays_and_marks_do_not_disturb)
{
    struct note_case {
        const char* dnd;
        bool with_call;
        const char* note;
    } cases[] = {
        {"false", true, "<dm:note>a&quot;&lt;b (43)/Bob (42)</dm:note>"},
        {"true", true, "<dm:note>a&quot;&lt;b (43)/Bob (42) (DND)</dm:note>"},
        {"true", false, "<dm:note>(DND)</dm:note>"},
        {"", false, "<dm:note></dm:note>"},
    };
    for (const note_case& c : cases) {
        extensions.set(2, column::dnd, c.dnd, false, false);
        if (c.with_call)
            two_party_call("connected", true);
        else
            legs.clear();
        // Collects and formats directly, without publishing, so no watcher is needed and the
        // stored lamps play no part.
        dialog_snapshot s;
        collect_account_dialogs(s, 2);
        std::string pidf = text_of(presence_document(s, 2));
        EXPECT_NE(pidf.find(c.note), std::string::npos) << pidf;
        // Do-not-disturb appears in the note alone: the basic status stays open in all four cases.
        // The tuple id is the account id.
        EXPECT_NE(pidf.find("entity='sip:42@localhost'><tuple id='2'><status><basic>open</basic>"),
                  std::string::npos)
            << pidf;
        EXPECT_EQ(xml_errors(pidf), "") << pidf;
    }
}

TEST_F(presence_publishing, active_calls_follow_the_connected_legs_and_callbacks_start_at_the_fall_to_0)
{
    two_party_call("connected", true);
    update_account_blf(2, 0);
    EXPECT_EQ(text_of(extensions.get(2, column::active_calls)), "1");
    EXPECT_TRUE(auto_callback_accounts.empty());
    // Only 42's leg loses its connect mark, and the call still says "connected". The count falls
    // from 1 to 0, so it follows the legs and not the call's state. No subscription exists, so
    // counting does not depend on watchers.
    legs.set(2, column::connect, "", false, false);
    update_account_blf(2, 0);
    EXPECT_EQ(text_of(extensions.get(2, column::active_calls)), "0");
    EXPECT_EQ(auto_callback_accounts, std::vector<int>{2});
    update_account_blf(2, 0);
    EXPECT_EQ(auto_callback_accounts, std::vector<int>{2}) << "staying at 0 starts nothing";
}

TEST_F(presence_publishing, every_publication_wakes_the_call_state_waiters)
{
    record_console_entries();
    // The token must rise by one per publication, even here, where neither account has a call or a
    // watcher.
    int before = console_call_state_token().to_int();
    update_account_blf(2, 0);
    update_account_blf(4, 0);
    EXPECT_EQ(console_call_state_token().to_int(), before + 2);
}

TEST_F(presence_publishing, a_freed_co_line_loses_its_seizure_and_is_republished)
{
    int watcher = subscription(10, "dialog");
    call(1, "connected", caller, callee, 1);
    leg(1, 1, 0, "c-1", true);
    // Links the line to leg 1, which belongs to no account, so the line's dialog is found through
    // the line's own row.
    colines.set(1, column::leg, "1", false, false);
    colines.set(1, column::user, "2", false, false);
    colines.set(1, column::ts, "1797204600", false, false);
    update_account_blf(10, 0);
    EXPECT_EQ(dv(watcher), "1");
    colines.set(1, column::leg, "", false, false);
    // The test does not publish after this call, so the step from version 1 to 2 shows that
    // freeing the line publishes it.
    free_co_line_by_name(1, "line1");
    EXPECT_EQ(text_of(colines.get(1, column::user)), "");
    EXPECT_EQ(text_of(colines.get(1, column::ts)), "");
    EXPECT_EQ(dv(watcher), "2");
    EXPECT_TRUE(lamp_rows(10).empty()) << "the free line has no dialog";
    free_co_line(99);
    EXPECT_FALSE(colines.has_row(99)) << "a missing line is not created";
}

}  // namespace presence_publishing_test
