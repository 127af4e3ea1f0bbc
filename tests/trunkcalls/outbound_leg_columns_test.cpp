// The legs start_outbound_call places, read from the call tables and the
// commands it sends: a trunk leg carries the rate's charge columns, the
// dial-plan position and the trunk's StartDialog fields (credentials,
// privacy, no Diversion towards an "msum" trunk) and arms the trunk's
// request timeout on the caller's leg; a "*" entry places a loopback leg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../calls/leg_events_fixture.h"
#include "accounts/alias_index.h"
#include "accounts/dial_plans.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "trunkcalls/outbound_call.h"

namespace outbound_leg_columns_test {

// Calls start_outbound_call directly on hand-filled tables and checks both things it leaves
// behind: the cells of the new leg row and the queued command texts. SetUp builds one caller, one
// domain, a priced trunk and a two-entry dial plan, and each test then dials a number that picks
// its path through them. Taking the queue empties it, so every check sees only the commands sent
// since the last take. Tests change single cells between calls to show which setting causes which
// result.
class outbound_leg_columns : public leg_events_test {
protected:
    call_under_test c;
    // Row of extension 201 in users: the account that is charged, expected again in the leg's cu.
    int account = 0;
    int trunk = 0;

    void SetUp() override
    {
        leg_events_test::SetUp();
        c = make_primary_call("extcall", "idle");
        domains.set(c.domain, column::country_code, "49", false, false);
        domains.set(c.domain, column::area_code, "030", false, false);
        account = make_named_account("extensions", "201", c.domain);
        int callee = make_named_account("extensions", "202", c.domain);
        // Points each account's alias row back at its account, for 202 as well, since the "*"
        // entry ends at that extension.
        for (int a : {account, callee})
            user_alias.set(users.get(a, column::alias).to_int(), column::user, decimal(a), false, false);
        // Well above the 0.15 that a first charge takes here, so credit stops a call only where a
        // test lowers it.
        users.set(account, column::credit, "10", false, false);
        int alias = domain_alias.new_row(false);
        domain_alias.set(alias, column::domain, decimal(c.domain), false, false);
        domain_alias.set(alias, column::name, "example.com", false, false);
        // Comes after the alias row has both its domain and its name, so that the rebuilt indexes
        // include example.com.
        rebuild_all_domain_indexes();
        trunk = trunks.new_row(false);
        // Several of these cells come back in the checks: cur is joined to the rate's price as
        // "0.05 EUR", request_timeout 30 becomes 30000 in the timer command, and to "msum" holds
        // back the Diversion.
        const char* cells[][2] = {{"name", "prov"},       {"reg_registrar", "reg.example"}, {"privacy", "rfc3325"},
                                  {"reg_user", "user1"},  {"reg_pass", "Secret7"},          {"codecs", "8"},
                                  {"to", "msum"},         {"request_timeout", "30"},        {"cur", "EUR"}};
        for (const auto& cell : cells)
            trunks.set(trunk, cell[0], cell[1], false, false);
        trunks.set(trunk, column::domain, decimal(c.domain), false, false);
        // The prefix is in national form, yet it has to match a call whose leg shows the number as
        // +49401234567.
        int rate = rates.new_row(false);
        rates.set(rate, column::trunk, decimal(trunk), false, false);
        rates.set(rate, column::prefix, "04", false, false);
        rates.set(rate, column::price, "0.05", false, false);
        rates.set(rate, column::upfront, "0.10", false, false);
        int plan = dial_plan.new_row(false);
        dial_plan.set(plan, column::name, "P", false, false);
        domains.set(c.domain, column::default_dialplan, decimal(plan), false, false);
        add_entry(plan, "5", "*", "55*", "2*");
        add_entry(plan, "10", std::to_string(trunk).c_str(), "0*", "0*");
        legs.set(c.caller, column::ext, decimal(account), false, false);
        cobjs.set(c.call, column::from, "<sip:201@example.com>", false, false);
        // The timer command is expected to name this id as its CallID.
        cobjs.set(c.call, column::id, "sip-1", false, false);
        // The call must have a Diversion of its own, or its absence from StartDialog would prove
        // nothing about the trunk.
        cobjs.set(c.call, column::diversion, "<sip:300@example.com>;reason=unconditional", false, false);
        // Drops whatever the setup itself queued, so a test's first take holds only its own
        // commands.
        take_queued();
    }
    // The id column holds the row of the plan the entry belongs to, not a number of the entry
    // itself. The trunk is passed as text because "*" is no row number.
    static void add_entry(int plan, const char* preference, const char* trunk_field, const char* pattern,
                          const char* replacement)
    {
        int row = dial_plan_entry.new_row(false);
        dial_plan_entry.set(row, column::id, decimal(plan), false, false);
        dial_plan_entry.set(row, column::preference, preference, false, false);
        dial_plan_entry.set(row, column::trunk, trunk_field, false, false);
        dial_plan_entry.set(row, column::pattern, pattern, false, false);
        dial_plan_entry.set(row, column::replacement, replacement, false, false);
    }
    // The one sent command of that name.
    static std::string command_named(const std::vector<std::string>& sent, const std::string& name)
    {
        // Bodies that match are joined, so a command sent twice shows up as one longer text; an
        // empty result means none was sent, which the tests rely on.
        std::string found;
        for (const std::string& body : sent)
            if (body.find("<sns:" + name + ">") != std::string::npos)
                found += body;
        return found;
    }
};

TEST_F(outbound_leg_columns, a_trunk_leg_carries_its_charge_and_the_trunks_fields)
{
    int placed = 0;
    ASSERT_EQ(start_outbound_call(placed, c.call, c.caller, account, "0401234567", "", dial_plan_first_preference),
              outbound_placed);
    ASSERT_NE(placed, 0);
    // The entry "0*" to "0*" takes the leading 0 and puts it back, so 0401234567 stays whole;
    // country code 49 then replaces that 0 and gives +49401234567 in cr, while number keeps what
    // was dialled. The cc cell starts at the upfront 0.10, and prio is the preference of the entry
    // that matched.
    const std::pair<const char*, std::string> columns[] = {
        {"trunk", std::to_string(trunk)}, {"cu", std::to_string(account)}, {"cr", "+49401234567"}, {"cp", "0.05 EUR"},
        {"cd", "60"},              {"cc", "0.10"},           {"prio", "10"},         {"number", "0401234567"},
        {"type", "trunk"},         {"inbound", "false"},     {"symbol", ""},
    };
    for (const auto& col : columns)
        EXPECT_EQ(cell(legs, placed, col.first), col.second) << col.first;

    std::vector<std::string> sent = take_queued();
    std::string start = command_named(sent, "StartDialog");
    for (const char* field : {"<Username>user1</Username>", "<Password>Secret7</Password>",
                              "<PrivacyStyle>rfc3325</PrivacyStyle>", "<Codec>8</Codec>"})
        EXPECT_NE(start.find(field), std::string::npos) << field << "\n" << start;
    EXPECT_NE(start.find("<Trunk>" + std::to_string(trunk) + "</Trunk>"), std::string::npos) << start;
    EXPECT_EQ(start.find("Diversion"), std::string::npos) << "the trunk's to is msum\n" << start;
    std::string timer = command_named(sent, "SetDialogTimeout");
    EXPECT_NE(timer.find("<CallID>sip-1</CallID>"), std::string::npos) << timer;
    EXPECT_NE(timer.find("30000"), std::string::npos) << timer;
    EXPECT_NE(timer.find("request-timeout"), std::string::npos) << timer;

    // Another kind of trunk gets the call's Diversion.
    trunks.set(trunk, column::to, "", false, false);
    // Cleared together with the trunk's to, so that one further call shows both the Diversion
    // appearing and the timer staying away.
    trunks.set(trunk, column::request_timeout, "", false, false);
    placed = 0;
    ASSERT_EQ(start_outbound_call(placed, c.call, c.caller, account, "0401234567", "", dial_plan_first_preference),
              outbound_placed);
    sent = take_queued();
    EXPECT_NE(command_named(sent, "StartDialog").find("Diversion"), std::string::npos);
    EXPECT_EQ(command_named(sent, "SetDialogTimeout"), "") << "no timeout, no timer";
}

TEST_F(outbound_leg_columns, a_star_entry_places_a_loopback_leg)
{
    int placed = 0;
    ASSERT_EQ(start_outbound_call(placed, c.call, c.caller, account, "5502", "", dial_plan_first_preference),
              outbound_placed);
    ASSERT_NE(placed, 0);
    EXPECT_EQ(cell(legs, placed, "trunk"), "lo");
    // The leg keeps the digits as dialled; the rewritten number appears only in the URI of the
    // command. No rate applies, hence the empty cp.
    EXPECT_EQ(cell(legs, placed, "cr"), "5502");
    EXPECT_EQ(cell(legs, placed, "cp"), "");
    EXPECT_EQ(cell(legs, placed, "type"), "extcall");
    std::string start = command_named(take_queued(), "StartDialog");
    // In 5502 the pattern "55*" leaves 02 for the star, and the replacement "2*" turns that into
    // 202, the extension in the URI.
    for (const char* field : {"<OutboundProxy>sip:loopback</OutboundProxy>", "<PrivacyStyle>rfc3325</PrivacyStyle>",
                              "<Trunk>0</Trunk>", "<URI>&lt;sip:202@"})
        EXPECT_NE(start.find(field), std::string::npos) << field << "\n" << start;
    // An empty text would pass this too; it means something only because the fields above were
    // found in the same command.
    EXPECT_EQ(start.find("Password"), std::string::npos) << start;
}

TEST_F(outbound_leg_columns, results_without_a_leg)
{
    // Shared by both refused calls and not reset between them, so the check for 0 at the end
    // covers the two together.
    int placed = 0;
    // No entry matches.
    EXPECT_EQ(start_outbound_call(placed, c.call, c.caller, account, "9123", "", dial_plan_first_preference),
              outbound_no_route);
    // Not enough credit for 0.10 up front and 0.05.
    users.set(account, column::credit, "0.12", false, false);
    // 0.12 would pay the upfront 0.10 alone but not the 0.15 of both amounts, so the refusal shows
    // that they are added.
    EXPECT_EQ(start_outbound_call(placed, c.call, c.caller, account, "0401234567", "", dial_plan_first_preference),
              outbound_no_credit);
    EXPECT_EQ(placed, 0);
    // The queue was not taken between the two calls, so this shows that neither of them started a
    // dialog.
    EXPECT_EQ(command_named(take_queued(), "StartDialog"), "");
}

}  // namespace outbound_leg_columns_test
