// Transfers over the real call tables: a REFER record given to the call
// model's dispatcher, with what it orders the core (in order), the rows it
// changes and the lines it logs. Routing is the real one (extensions 41, 43
// and 44 exist, none registered); parking is the test's entry in the park
// table, which logs its call and answers park_answer.
//
// Domain 1 "localhost" (park code "*8"), domain 2 "other.org".
// Call 1: 41 (leg 1, port 5, account 1) talks to 42 (leg 2, port 6).
// Call 2: 41's second call (leg 3, port 7, SIP Call-ID "c41b") to 43 (leg 4,
//         port 8), placed by 41: leg 3 is its primary leg.
// Call 3: 44's call (leg 5, port 9, account 4, "c44") with leg 6 (port 10).
// Call 4 in domain 2: a leg with SIP Call-ID "c41b" of account 1 (leg 7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_ending_fixture.h"
#include "accounts/alias_index.h"
#include "calls/call_routing.h"
#include "calls/command_builders.h"
#include "calls/transfers.h"
#include "calls/park_pickup_hooks.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/bus_line.h"
#include "tests/common/bus_replay.h"
#include "tests/common/ivr_wiring.h"

namespace call_transfer_test {

// What the park entry answers: the orbit account, 0 for not parked.
int park_answer = 0;

int park_entry(int account_id, int leg, const str& orbit)
{
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("park_call account %d leg %d orbit %s", account_id, leg, orbit), str::null);
    return park_answer;
}

class call_transfer : public call_ending_test {
protected:
    void SetUp() override
    {
        call_ending_test::SetUp();
        // The transferred party meets the real attendant.
        wire_ivr_helpers();
        park_pickup_calls.park_call = park_entry;
        make_calls();
    }
    void TearDown() override
    {
        park_answer = 0;
        park_pickup_calls = park_pickup_hooks();
        call_ending_test::TearDown();
    }

    // The fixture's calls again, as at the start of a case.
    void reset()
    {
        for (table* t : {&cobjs, &legs, &trunks}) {
            t->clear();
            t->next_id = 1;
        }
        park_answer = 0;
        make_calls();
    }

    void make_calls()
    {
        set("domains", 1, "name", "localhost");
        set("domains", 1, "code_park", "*8");
        set("domains", 2, "name", "other.org");
        // Extensions 41, 43 and 44 of localhost (accounts 1, 3 and 4), none
        // registered and without mailbox: routing to 43 finds it, rings no
        // phone and refuses the call.
        for (int account : {1, 3, 4}) {
            set("users", account, "alias", std::to_string(account));
            set("users", account, "domain", "1");
            set("users", account, "type", "extensions");
            set("users", account, "id", std::to_string(account));
            set("extensions", account, "cfa", "");
            set("extensions", account, "mb_enable", "false");
            set("user_alias", account, "user", std::to_string(account));
            set("user_alias", account, "domain", "1");
            set("user_alias", account, "name", std::to_string(40 + account));
        }
        set("domain_alias", 1, "domain", "1");
        set("domain_alias", 1, "name", "localhost");
        rebuild_all_domain_indexes();
        call(1, 1, "<sip:41@localhost>;tag=a", "<sip:42@localhost>", 1);
        leg(1, 1, "5", "c41a", "1", "connected");
        leg(2, 1, "6", "c42", "", "connected");
        call(2, 1, "<sip:41@localhost>;tag=b", "\"Carol\" <sip:43@localhost>", 3);
        leg(3, 2, "7", "c41b", "1", "connected");
        leg(4, 2, "8", "c43", "3", "connected");
        call(3, 1, "<sip:44@localhost>", "<sip:45@localhost>", 5);
        leg(5, 3, "9", "c44", "4", "connected");
        leg(6, 3, "10", "c45", "", "connected");
        call(4, 2, "<sip:41@other.org>", "<sip:50@other.org>", 7);
        leg(7, 4, "11", "c41b", "1", "connected");
        leg(8, 4, "12", "c50", "", "connected");
        take_queued();
        forget_log();
    }

    static void set(const char* table_name, int row, const char* column, const std::string& value)
    {
        // find_table leaves out legs, which only the call model writes.
        table& t = std::string(table_name) == "legs" ? legs : find_table(table_name);
        // The volatile tables make rows only by new_row, numbered from 1.
        while (!t.has_row(row) && t.new_row(false) != 0 && t.next_id <= row) {
        }
        ASSERT_TRUE(t.has_row(row)) << table_name;
        t.set(row, column, s(value), false, false);
    }
    static void call(int id, int domain, const char* from, const char* to, int primary)
    {
        set("cobjs", id, "domain", std::to_string(domain));
        set("cobjs", id, "from", from);
        set("cobjs", id, "to", to);
        set("cobjs", id, "leg", std::to_string(primary));
    }
    static void leg(int id, int call_object, const char* port, const char* cid, const char* ext, const char* state)
    {
        set("legs", id, "ref", std::to_string(call_object));
        set("legs", id, "id", port);
        set("legs", id, "cid", cid);
        set("legs", id, "ext", ext);
        set("legs", id, "state", state);
    }

    static void refer(const char* port, const char* refer_to, const char* user_agent)
    {
        dialog_refer_event e;
        e.call_id = port;
        e.refer_to = refer_to;
        e.referred_by = "<sip:41@localhost>";
        e.user_agent = user_agent;
        dispatch_call_refer(e);
    }

    // What 42 (port 6) gets when routed to 43, found but without a phone.
    static std::string unreachable_43()
    {
        return body(set_dialog_state_body("6", str(), false, false, false, str(), false, 480,
                                          "Temporarily Unavailable", str(), false));
    }

    static std::string hangup(const char* port)
    {
        return body(set_dialog_state_body(port, str(), false, false, false, str(), false, 486, "Busy Here", str(),
                                          false));
    }

    // The recorded calls and the lines of the categories 1 and 3 logged since the last call.
    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (const std::string& line : logged())
            if (line.rfind("Test case", 0) != 0)
                out.push_back(line);
        forget_log();
        return out;
    }
    static bool has_line(const std::vector<std::string>& all, const std::string& line)
    {
        for (const std::string& l : all)
            if (l == line)
                return true;
        return false;
    }
};

TEST_F(call_transfer, devices_other_than_the_products_own_have_their_call_hung_up)
{
    const char* const refused[] = {"Foo", "", "orv", "XORVA"};
    for (const char* agent : refused) {
        SCOPED_TRACE(agent);
        set("legs", 1, "state", "connected");
        set("legs", 2, "state", "connected");
        refer("5", "<sip:43@localhost>", agent);
        EXPECT_EQ(joined(bodies()), joined({hangup("5"), hangup("6")}));
        EXPECT_TRUE(has_line(lines(), std::string("REFER from device type \"") + agent +
                                          "\" is not supported in this product"));
    }
    reset();
    refer("5", "<sip:43@localhost>", "ORVA-x");
    std::vector<std::string> sent = bodies();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), hangup("5")) << "capitals pass";
}

TEST_F(call_transfer, blind_transfer_by_an_extension_routes_the_other_party)
{
    // Each form names 43 of the call's domain (headers dropped, no host: the
    // call's domain).
    const char* const cases[] = {"<sip:43@localhost>", "sip:43@localhost", "sip:43", "\"Carol\" <sip:43>",
                                 "<sip:43@localhost;user=phone?Subject=x>"};
    for (const char* refer_to : cases) {
        SCOPED_TRACE(refer_to);
        reset();
        refer("5", refer_to, "orva-phone");
        // 41 gets BYE; 42's call is routed to 43, which is found (no 404)
        // but has no phone registered: 480 to 42.
        std::vector<std::string> sent = bodies();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), hangup("5"));
        EXPECT_EQ(sent.back(), unreachable_43()) << joined(sent);
        std::vector<std::string> got = lines();
        EXPECT_TRUE(has_line(got, "Redirecting call to 43")) << joined(got);
        EXPECT_EQ(cell(cobjs, 1, "leg"), "2") << "42 is now the primary leg";
        EXPECT_EQ(cell(legs, 1, "state"), "terminated");
    }
}

TEST_F(call_transfer, the_park_code_parks_and_a_failed_park_redirects)
{
    refer("5", "<sip:*87@localhost>", "orva");
    std::vector<std::string> got = lines();
    std::vector<std::string> sent = bodies();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), hangup("5")) << "not parked: redirected to the whole text";
    EXPECT_TRUE(has_line(got, "park_call account 1 leg 1 orbit 7")) << joined(got);
    EXPECT_TRUE(has_line(got, "Redirecting call to *87")) << joined(got);

    reset();
    park_answer = 1;
    refer("5", "<sip:*87@localhost>", "orva");
    got = lines();
    EXPECT_TRUE(bodies().empty());
    EXPECT_TRUE(has_line(got, "park_call account 1 leg 1 orbit 7")) << joined(got);
    EXPECT_FALSE(has_line(got, "Redirecting call to *87")) << joined(got);
    EXPECT_EQ(cell(cobjs, 1, "leg"), "1");
    EXPECT_EQ(cell(legs, 1, "state"), "connected");
    EXPECT_EQ(cell(legs, 1, "ref"), "1");
}

// The parked call's primary leg is the parked party; right after a park its
// first leg is still the parker's ended leg. The retrieve joins the retriever
// with the parked party and leaves that party's leg up.
TEST_F(call_transfer, the_retriever_joins_the_parked_party)
{
    set("domains", 1, "code_retrieve", "*86");
    park_pickup_calls.find_parked_call = [](int, int, const str& orbit) { return orbit == "701" ? 1 : 0; };
    set("cobjs", 1, "type", "orbit");
    set("cobjs", 1, "leg", "2");
    set("legs", 1, "state", "terminated");
    take_queued();

    ASSERT_TRUE(handle_call_feature_code(3, 5, 4, 1, s("*86701")));
    std::vector<std::string> sent = bodies();
    for (const std::string& b : sent)
        EXPECT_NE(b, hangup("6")) << "the parked party stays\n" << joined(sent);
    EXPECT_EQ(cell(legs, 5, "ref"), "1");
    EXPECT_EQ(cell(legs, 2, "ref"), "1");
    EXPECT_EQ(cell(legs, 2, "state"), "connected");
    bool joined_parked = false;
    for (const std::string& b : sent)
        joined_parked = joined_parked || (b.find("ConnectCalls") != std::string::npos &&
                                          b.find(">6<") != std::string::npos && b.find(">9<") != std::string::npos);
    EXPECT_TRUE(joined_parked) << joined(sent);
}

// The retrieve wakes the consoles watching the orbit: its empty orbit update,
// posted once under kind "orbit" for the orbit account.
TEST_F(call_transfer, the_retrieve_posts_the_orbit_update_of_the_orbit)
{
    set("domains", 1, "code_retrieve", "*86");
    set("users", 9, "domain", "1");
    set("users", 9, "type", "orbits");
    set("user_alias", 9, "user", "9");
    set("user_alias", 9, "domain", "1");
    set("user_alias", 9, "name", "701");
    rebuild_all_domain_indexes();
    set_setting_raw(setting_web_console_disabled, str("false"));
    park_pickup_calls.find_parked_call = [](int, int, const str& orbit) { return orbit == "701" ? 1 : 0; };
    set("cobjs", 1, "type", "orbit");
    set("cobjs", 1, "leg", "2");

    ASSERT_TRUE(handle_call_feature_code(3, 5, 4, 1, s("*86701")));
    EXPECT_EQ(console_recorder::posted("orbit"), std::vector<std::string>{"9 1 orbit []"});
}

TEST_F(call_transfer, blind_transfer_from_a_trunk_needs_redirect_and_a_charged_account)
{
    set("legs", 1, "ext", "");
    set("legs", 1, "trunk", "2");
    set("trunks", 2, "redirect", "false");
    set("legs", 2, "cu", "3");
    refer("5", "<sip:43@localhost>", "orva");
    std::vector<std::string> got = lines();
    EXPECT_TRUE(has_line(got, "REFER without a valid extension is not accepted on trunk 2 3")) << joined(got);
    EXPECT_TRUE(bodies().empty()) << "both legs stay";
    EXPECT_EQ(cell(legs, 1, "state"), "connected");
    EXPECT_EQ(cell(cobjs, 1, "leg"), "1");

    set("trunks", 2, "redirect", "true");
    set("legs", 2, "cu", "");
    refer("5", "<sip:43@localhost>", "orva");
    EXPECT_TRUE(has_line(lines(), "REFER without a valid extension is not accepted on trunk 2 0"));
    EXPECT_TRUE(bodies().empty());

    set("legs", 2, "cu", "3");
    refer("5", "<sip:43@localhost>", "orva");
    got = lines();
    EXPECT_TRUE(has_line(got, "Redirecting call to 43")) << joined(got);
    std::vector<std::string> sent = bodies();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), hangup("5"));
    EXPECT_EQ(sent.back(), unreachable_43()) << "routed to 43, which has no phone";

    reset();
    set("legs", 1, "ext", "");   // neither extension nor trunk
    refer("5", "<sip:43@localhost>", "orva");
    EXPECT_TRUE(has_line(lines(), "REFER without a valid extension is not accepted on trunk 0 0"));
    EXPECT_TRUE(bodies().empty());
}

TEST_F(call_transfer, unknown_legs_and_lone_legs_change_nothing)
{
    refer("99", "<sip:43@localhost>", "orva");
    EXPECT_TRUE(has_line(lines(), "Refer: Call 99 not found"));
    refer("", "<sip:43@localhost>", "orva");
    EXPECT_TRUE(has_line(lines(), "Refer: Call  not found"));
    legs.delete_row(2);
    refer("5", "<sip:43@localhost>", "orva");
    EXPECT_TRUE(has_line(lines(), "REFER without existing call"));
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(cell(legs, 1, "state"), "connected");
}

TEST_F(call_transfer, attended_transfer_joins_the_transferee_with_the_target)
{
    refer("5", "<sip:43@localhost?Replaces=c41b%3Bto-tag%3Dt1%3Bfrom-tag%3Df1>", "orva");
    EXPECT_EQ(joined(bodies()),
              joined({body(move_ivr_body("7", "6")), hangup("7"), hangup("5"),
                      body(set_moh_file_body("8", str(), 0, -512)), body(connect_calls_body("8", "6")),
                      body(set_dialog_cid_body("8", "<sip:41@localhost>;tag=a", "\"Carol\" <sip:43@localhost>",
                                               true)),
                      body(send_reinvite_body("8"))}));
    EXPECT_EQ(cell(legs, 2, "ref"), "2") << "42 moved into the target's call";
    EXPECT_EQ(cell(cobjs, 2, "leg"), "2") << "and took the place of 41's primary leg";
    EXPECT_EQ(cell(legs, 2, "state"), "connected");
    EXPECT_EQ(cell(legs, 4, "state"), "connected");
    EXPECT_EQ(cell(legs, 1, "state"), "terminated");
    EXPECT_EQ(cell(legs, 3, "state"), "terminated");
    EXPECT_EQ(cell(legs, 5, "state"), "connected");
}

TEST_F(call_transfer, attended_transfer_to_a_ringing_target_bridges_later)
{
    set("legs", 4, "state", "alerting");
    set("cobjs", 2, "leg", "4");   // the target's call placed by 43: its primary leg stays
    refer("5", "<sip:43@localhost?Replaces=%20c41b%20>", "orva");
    EXPECT_EQ(joined(bodies()),
              joined({body(move_ivr_body("7", "6")), hangup("7"), hangup("5"),
                      body(set_dialog_cid_body("8", "<sip:41@localhost>;tag=a", "\"Carol\" <sip:43@localhost>",
                                               true)),
                      body(send_reinvite_body("8"))}));
    EXPECT_EQ(cell(legs, 4, "state"), "alerting");
    EXPECT_EQ(cell(cobjs, 2, "leg"), "4");
    EXPECT_EQ(cell(legs, 2, "ref"), "2");
}

TEST_F(call_transfer, replaces_must_name_one_of_the_transferors_own_legs)
{
    struct replaces_case {
        const char* refer_to;
        const char* logged;
    };
    const replaces_case cases[] = {
        {"<sip:44@localhost?Replaces=c44%3Bto-tag%3Dx>", "Replaces: Call-ID c44 not found"},   // 44's call
        {"<sip:43@localhost?Replaces=c50>", "Replaces: Call-ID c50 not found"},   // another domain
        {"<sip:43@localhost?Replaces=%3B>", "Replaces: Call-ID  not found"},
        {"<sip:43@localhost?Replaces=c41a>", "Replaces: Call-ID c41a not found"},   // the REFER's own leg
        {"<sip:43@localhost?Replaces=nothing>", "Replaces: Call-ID nothing not found"},
    };
    for (const replaces_case& c : cases) {
        SCOPED_TRACE(c.refer_to);
        reset();
        refer("5", c.refer_to, "orva");
        EXPECT_EQ(joined(bodies()), joined({hangup("5"), hangup("6")})) << "41 and 42 hung up";
        EXPECT_TRUE(has_line(lines(), c.logged));
        EXPECT_EQ(cell(legs, 5, "state"), "connected");
        EXPECT_EQ(cell(legs, 6, "state"), "connected");
        EXPECT_EQ(cell(legs, 3, "state"), "connected");
    }
}

TEST_F(call_transfer, broken_refer_to_texts_are_logged_without_harm)
{
    const char* const texts[] = {"x", "<>", "", ">", "<sip:@>", "sip:?Replaces=", "<sip:43@localhost?Replaces=;;>",
                                 "<<<>>>", "sip:43@localhost?Replaces=%00"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        reset();
        refer("5", text, "orva");
        bodies();
        lines();
    }
}

// The DialogRefer event reaches the dispatcher through the event handler.
TEST(call_transfer_replay, a_refer_event_reaches_the_dispatcher)
{
    std::vector<std::string> lines = bus_replay(
        {"!set\tdomains\t1\tname\tlocalhost", "!set\tcobjs\t1\tdomain\t1", "!set\tlegs\t1\tref\t1",
         "!set\tlegs\t1\tid\t5", "!set\tlegs\t1\text\t1", "!set\tlegs\t2\tref\t1", "!set\tlegs\t2\tid\t6",
         std::string(text_of(bus_event_envelope(
             "<sns:DialogRefer><Call-ID>5</Call-ID><ReferTo>&lt;sip:43@localhost&gt;</ReferTo><ReferredBy>"
             "</ReferredBy><UserAgent>ORVA-x</UserAgent></sns:DialogRefer>"))),
         std::string(text_of(bus_event_envelope("<sns:DialogRefer><Call-ID>77</Call-ID></sns:DialogRefer>"))),
         "!rows\tcobjs\tleg"},
        "--log 3:5");
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    EXPECT_NE(all.find("log 5 Redirecting call to 43\n"), std::string::npos) << all;
    EXPECT_NE(all.find("row cobjs 1 leg=2\n"), std::string::npos) << all;
    EXPECT_NE(all.find("srv " + bus_line_escape(text_of(bus_command_envelope(set_dialog_state_body(
                                    "5", str(), false, false, false, str(), false, 486, "Busy Here", str(), false))))),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("event DialogRefer"), std::string::npos) << "no dispatch in between";
}

}  // namespace call_transfer_test
