// An account's dialog snapshot read from the call tables, and the dialog
// elements rendered from it, over one table of call states and account types.
#include <gtest/gtest.h>

#include "registrar/dialog_info_body.h"
#include "db/column_names.h"
#include "registrar/dialog_snapshots.h"
#include "tests/registrar/publishing_fixture.h"

namespace dialog_snapshots_test {

// Writes calls, legs and account state into the tables of publishing_test, takes one account's
// snapshot from them, and compares its entries and the XML rendered from them with the expected
// words. Data runs one way: the tables feed collect_account_dialogs, its entries feed dialog_xml,
// and make_dialog_info wraps the joined elements into a document for the XML check. An entry can
// have an empty or "off" state and then renders to nothing, so entry count and rendered text are
// checked separately. Rows must be written before snapshot_of runs, and the tests take a new
// snapshot after they change a row.
const char* const caller = "\"a\\\"<b\" <sip:43@localhost>;tag=x1";
const char* const callee = "<sip:42@localhost>";

// The leg rows tie account 3 to the caller, extension 43, and account 2 to the callee, extension
// 42; the account numbers in the tests below rely on this.
class dialog_snapshots : public publishing_test {
protected:
    // Call 1 from 43 (primary leg 1, Call-ID c-1) to 42 (leg 2).
    void two_party_call(const char* state)
    {
        // The last argument makes leg 1 the primary leg. The expected words depend on it: "onhold"
        // puts the primary leg's side on hold, "holding" the other side.
        call(1, state, caller, callee, 1);
        leg(1, 1, 3, "c-1");
        leg(2, 1, 2, "c-2");
    }

    // Each call fills a new snapshot, so entries of an earlier account or state cannot mix with
    // the ones under test.
    static dialog_snapshot snapshot_of(int account)
    {
        dialog_snapshot s;
        collect_account_dialogs(s, account);
        return s;
    }

    // Joins the elements in snapshot order. An empty result means that no entry is shown, not that
    // the snapshot has no entries.
    static std::string rendered(const dialog_snapshot& s)
    {
        std::string out;
        for (const account_dialog& d : s)
            out += text_of(dialog_xml(d));
        return out;
    }
};

TEST_F(dialog_snapshots, each_call_state_gives_its_word_and_direction_to_each_side)
{
    // The direction decides where the from party goes: with "initiator" 43 is the local element,
    // with "recipient" the remote one. So in "onhold" for account 3 and in "holding" for account 2
    // the rendering parameter sits in a different element, but both times on 43. Direction is not
    // simply who called: account 3 is "recipient" in "ringback" and "connected".
    struct state_case {
        const char* call_state;
        int account;
        const char* state;       // snapshot word ("" no dialog shown)
        const char* direction;
        const char* element;     // part of the rendered element ("" nothing rendered)
    } cases[] = {
        {"alerting", 3, "on", "initiator", "<state>confirmed</state>"},
        {"alerting", 2, "pickup", "recipient", "<dialog id=\"c-1\" call-id=\"c-1\" direction=\"recipient\"><state>early"},
        {"ringback", 3, "on", "recipient", "direction=\"recipient\"><state>confirmed</state><remote>"},
        {"ringback", 2, "on", "recipient", "<state>confirmed</state>"},
        {"connected", 3, "on", "recipient", "<remote><identity display=\"a&quot;&lt;b\">sip:43@localhost</identity>"},
        {"connected", 2, "on", "recipient", "<local><identity display=\"\">sip:42@localhost</identity>"},
        {"onhold", 3, "hold", "initiator", "<param pname=\"sip.rendering\" pval=\"no\"/></target></local>"},
        {"onhold", 2, "on", "recipient", "<target uri=\"sip:42@localhost\"/></local>"},
        {"holding", 3, "on", "initiator", "<local><identity display=\"a&quot;&lt;b\">"},
        {"holding", 2, "hold", "recipient", "<param pname=\"sip.rendering\" pval=\"no\"/></target></remote>"},
        {"idle", 2, "", "", ""},
        {"", 2, "off", "recipient", ""},
        {"parked", 3, "off", "recipient", ""},
    };
    for (const state_case& c : cases) {
        two_party_call(c.call_state);
        dialog_snapshot s = snapshot_of(c.account);
        // Idle, empty and unknown states still give an entry. The assertion has to stop the test
        // on a wrong size, since the next lines index s[0].
        ASSERT_EQ(s.size(), 1u) << c.call_state;
        EXPECT_EQ(s[0].call_object, 1) << c.call_state;
        EXPECT_EQ(text_of(s[0].state), c.state) << c.call_state << " " << c.account;
        EXPECT_EQ(text_of(s[0].direction), c.direction) << c.call_state << " " << c.account;
        std::string xml = rendered(s);
        // Covers the empty state of "idle" as well as "off", which has a word in the snapshot but
        // no element.
        if (*c.element == 0) {
            EXPECT_EQ(xml, "") << c.call_state;
        } else {
            EXPECT_NE(xml.find(c.element), std::string::npos) << c.call_state << " " << c.account << "\n" << xml;
            // The elements alone are only a fragment, so they are checked inside a complete
            // document. The quote and the less-than sign in 43's display name would break it if
            // they were not escaped.
            EXPECT_EQ(xml_errors(text_of(make_dialog_info(1, "sip:42@localhost", str_of(xml)))), "") << xml;
        }
    }
}

TEST_F(dialog_snapshots, a_primary_leg_without_call_id_shows_nothing_but_stays_in_the_snapshot)
{
    two_party_call("connected");
    // Account 2 is on leg 2, which keeps its Call-ID c-2. The entry still loses its state, because
    // an extension's dialog is identified by the call's primary leg, here leg 1.
    legs.set(1, column::cid, "", false, false);
    dialog_snapshot s = snapshot_of(2);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].leg, 1);
    EXPECT_EQ(text_of(s[0].state), "");
    EXPECT_EQ(rendered(s), "");
}

TEST_F(dialog_snapshots, two_legs_of_one_extension_in_one_call_give_one_dialog)
{
    two_party_call("alerting");
    // Account 2 now has legs 2 and 3 in call 1 and leg 5 in call 2: three legs, but two dialogs,
    // one for each call.
    leg(3, 1, 2, "c-3");
    call(2, "connected", "<sip:41@localhost>", callee, 4);
    leg(4, 2, 1, "c-4");
    leg(5, 2, 2, "c-5");
    dialog_snapshot s = snapshot_of(2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].call_object, 1);
    EXPECT_EQ(s[1].call_object, 2);
    EXPECT_EQ(text_of(s[1].from), "sip:41@localhost");
}

TEST_F(dialog_snapshots, a_co_line_shows_the_call_of_the_leg_that_holds_it)
{
    // The call type matters while the call is being set up: "alerting" gives "on" for "extcall"
    // but "pickup" for an empty type.
    struct line_case {
        const char* call_state;
        const char* type;
        int holding_leg;         // 1 primary, 2 other, 0 free
        size_t dialogs;
        const char* state;
    } cases[] = {
        {"alerting", "extcall", 1, 1, "on"},
        {"ringback", "extcall", 2, 1, "on"},
        {"alerting", "", 1, 1, "pickup"},
        {"ringback", "attendant", 2, 1, "pickup"},
        {"onhold", "", 1, 1, "hold"},
        {"onhold", "", 2, 1, "on"},
        {"holding", "", 1, 1, "on"},
        {"holding", "", 2, 1, "hold"},
        {"connected", "", 2, 1, "on"},
        {"idle", "", 1, 1, ""},
        {"connected", "", 0, 0, ""},
    };
    for (const line_case& c : cases) {
        call(1, c.call_state, caller, callee, 1, c.type);
        leg(1, 1, 0, "c-1");
        leg(2, 1, 2, "c-2");
        // The co-line, account 10, is on neither leg; this cell alone links it to the call. A null
        // value frees the line, and the snapshot is then empty.
        colines.set(1, column::leg, c.holding_leg ? str(c.holding_leg, 0) : str(), false, false);
        dialog_snapshot s = snapshot_of(10);
        ASSERT_EQ(s.size(), c.dialogs) << c.call_state << " " << c.holding_leg;
        if (c.dialogs == 0)
            continue;
        // Unlike an extension's entry, this one carries the holding leg and its Call-ID: with leg
        // 2 holding, c-2 and not the primary leg's c-1.
        EXPECT_EQ(s[0].leg, c.holding_leg);
        EXPECT_EQ(text_of(s[0].state), c.state) << c.call_state << " " << c.type << " " << c.holding_leg;
        EXPECT_EQ(text_of(s[0].direction), "");
        if (*c.state) {
            EXPECT_EQ(text_of(s[0].call_id), c.holding_leg == 1 ? "c-1" : "c-2");
        }
    }
}

TEST_F(dialog_snapshots, a_service_flag_that_is_on_shows_one_dialog_with_its_own_address)
{
    srvflags.set(1, column::state, "true", false, false);
    dialog_snapshot on = snapshot_of(11);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(text_of(on[0].call_id), "dummy");
    EXPECT_EQ(text_of(on[0].from), text_of(on[0].to));
    EXPECT_NE(text_of(on[0].from).find("sip:flag@localhost"), std::string::npos) << text_of(on[0].from);
    std::string xml = rendered(on);
    // A search with rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(xml.rfind("<dialog id=\"dummy\" call-id=\"dummy\" direction=\"recipient\"><state>confirmed</state>"
                        "<remote><identity display=\"\">sip:flag@localhost</identity>",
                        0),
              0u)
        << xml;
    srvflags.set(1, column::state, "false", false, false);
    dialog_snapshot off = snapshot_of(11);
    ASSERT_EQ(off.size(), 1u) << "an empty dialog is part of the snapshot";
    EXPECT_EQ(text_of(off[0].state), "");
    EXPECT_EQ(rendered(off), "");
}

TEST_F(dialog_snapshots, an_acd_queue_shows_its_calls_waiting_until_an_agent_has_them)
{
    call(1, "connected", caller, "<sip:queue@localhost>", 1, "acd", 12);
    leg(1, 1, 0, "c-1");
    call(2, "connected", "<sip:41@localhost>", "<sip:queue@localhost>", 2, "acd", 12);
    leg(2, 2, 1, "c-2");
    // Both acd calls are "connected" in their call state. Call 2 also has this cell set and a leg
    // of account 1, and shows "on" where call 1 shows "pickup".
    cobjs.set(2, column::is, "connected", false, false);
    call(3, "connected", "<sip:41@localhost>", "<sip:queue@localhost>", 3, "hunt", 12);
    dialog_snapshot s = snapshot_of(12);
    ASSERT_EQ(s.size(), 2u) << "only calls of type acd";
    EXPECT_EQ(text_of(s[0].state), "pickup");
    EXPECT_EQ(text_of(s[1].state), "on");
    EXPECT_EQ(text_of(s[1].direction), "recipient");
    EXPECT_EQ(text_of(s[1].call_id), "c-2");
}

TEST_F(dialog_snapshots, other_account_types_show_the_calls_whose_script_they_run)
{
    // Call 2 is written before call 1, so the order checked below cannot come from the order of
    // writing. Neither leg belongs to account 4; only the last argument of the calls names it.
    call(2, "connected", caller, "<sip:sales@localhost>", 2, "hunt", 4);
    leg(2, 2, 0, "c-2");
    call(1, "alerting", "<sip:41@localhost>", "<sip:sales@localhost>", 1, "hunt", 4);
    leg(1, 1, 1, "c-1");
    dialog_snapshot s = snapshot_of(4);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].call_object, 1) << "ascending row id";
    EXPECT_EQ(text_of(s[0].state), "pickup");
    EXPECT_EQ(text_of(s[1].state), "on");
}

TEST_F(dialog_snapshots, broken_parties_and_missing_rows_give_well_formed_bodies)
{
    // Besides unfinished and missing addresses, the list has markup characters, control
    // characters, which XML 1.0 forbids even when escaped, and bytes that are not valid UTF-8.
    const char* parties[] = {"no name-addr at all", "", "\"<&>'\" <sip:&<>@x>", "<", "\"unterminated <sip:1@x>",
                             "\"a\\\001\002b\" <sip:1@x>", "\"\xff\xc3(\xed\xa0\x80\" <sip:\x1f@x>"};
    for (const char* from : parties) {
        call(1, "alerting", from, from, 1);
        leg(1, 1, 3, "c<&\"'>");
        leg(2, 1, 2, "c-2");
        // Account 99 is on none of the legs, so its document must be well formed too.
        for (int account : {2, 3, 99}) {
            dialog_snapshot s = snapshot_of(account);
            std::string xml = rendered(s);
            EXPECT_EQ(xml_errors(text_of(make_dialog_info(1, "sip:\"x\"@localhost", str_of(xml)))), "")
                << from << "\n" << xml;
        }
    }
    // Legs 1 and 2 stay behind and still point to call 1, so account 2 keeps one entry, without a
    // state.
    cobjs.delete_row(1);
    dialog_snapshot s = snapshot_of(2);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(text_of(s[0].state), "") << "the call object of the leg is gone: no state";
    // An unknown account type gives no entry at all, unlike the missing call above.
    users.set(20, column::type, "nonsense", false, false);
    EXPECT_EQ(snapshot_of(20).size(), 0u);
}

TEST_F(dialog_snapshots, an_account_without_dialogs_gets_a_full_document_without_dialog_element)
{
    // A null element string still gives the root element with state "full", which tells a watcher
    // that no dialogs are left.
    EXPECT_EQ(text_of(make_dialog_info(1, "sip:42@localhost", str())),
              "<?xml version=\"1.0\"?>\r\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"1\" "
              "state=\"full\" entity=\"sip:42@localhost\"></dialog-info>\r\n");
}

}  // namespace dialog_snapshots_test
