// Routing of dialled destinations over the real tables: one call object of
// extension 41 of example.org, routed to what it dialled, and what the call
// object, its legs and the commands show afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/alias_index.h"
#include "call_model_fixture.h"
#include "calls/call_routing.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "sip/sip_uri.h"
#include "tests/common/email_record.h"
#include "tests/common/email_wiring.h"

namespace call_routing_table_test {

// Routes one call again and again through route_call and compares the call's cells, the queued
// commands, the log and the recorded emails with what is expected. SetUp builds the domain, its
// accounts and a call with a single leg. The tests then dial a text and read the results,
// resetting the cells that routing leaves behind between cases. The literal ids "1" rest on the
// order of creation: the domain and extension 41 have to be the first rows of their tables.
class call_routing_table : public call_model_test {
protected:
    int call = 0;

    // example.org with intercom *90, connect *77, park *85 (a star code)
    // and the emergency number 112; extensions 41 and 42, the hunt group
    // 60 and the CO-line account 50; speed dial *7 of the domain and of 41
    // (account 1).
    void SetUp() override
    {
        call_model_test::SetUp();
        // Kept low so that the loop test reaches the limit after a few passes.
        set_setting_raw(setting_max_loop, str("10"));
        wire_email_notices();
        // The notice of an emergency call goes to this list; the route test expects one mail to
        // this address.
        set_setting_raw(setting_email_list_performance, str("ops@localhost"));
        int domain = domains.new_row(false);
        domains.set(domain, column::name, "example.org", false, false);
        domains.set(domain, column::code_intercom, "*90", false, false);
        domains.set(domain, column::code_connect, "*77", false, false);
        domains.set(domain, column::code_park, "*85", false, false);
        domains.set(domain, column::e911, "112", false, false);
        int alias = domain_alias.new_row(false);
        domain_alias.set(alias, column::domain, "1", false, false);
        domain_alias.set(alias, column::name, "example.org", false, false);
        // The order matters: 41 must become account 1, the number that dial, the first speed dial
        // and the leg's ext use.
        add_account("41", "extensions");
        add_account("42", "extensions");
        add_account("60", "hunts");
        add_account("50", "colines");
        // The index is rebuilt once the aliases are written, so that dialled names such as 42 can
        // be found.
        rebuild_all_domain_indexes();
        speed_dial("1", "+4930111");
        speed_dial("", "+4930222");
        call = cobjs.new_row(false);
        cobjs.set(call, column::from, "<sip:41@example.org>", false, false);
        cobjs.set(call, column::domain, "1", false, false);
        int leg = legs.new_row(false);
        // The bus id 5 is the CallID expected in the commands. It is kept apart from the leg's row
        // number, which the cells refer to.
        legs.set(leg, column::id, "5", false, false);
        legs.set(leg, column::ref, decimal(call), false, false);
        legs.set(leg, column::ext, "1", false, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        // Drops what the setup itself queued, so that the first check sees the commands of its own
        // dialling.
        take_queued();
    }

    void TearDown() override
    {
        // The setting is cleared so that later tests do not send performance mails to this list.
        set_setting_raw(setting_email_list_performance, str());
        call_model_test::TearDown();
    }

    // Account and alias point at each other, the account by its alias cell and the alias by its
    // user cell. Each account also gets a row in the extensions table, whatever its type.
    static int add_account(const char* name, const char* type)
    {
        int account = users.new_row(false);
        int alias = user_alias.new_row(false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, "1", false, false);
        users.set(account, column::type, type, false, false);
        users.set(account, column::id, decimal(extensions.new_row(false)), false, false);
        user_alias.set(alias, column::user, decimal(account), false, false);
        user_alias.set(alias, column::domain, "1", false, false);
        user_alias.set(alias, column::name, name, false, false);
        return account;
    }

    // An empty user makes the entry the domain's; an account number makes it that account's own.
    static void speed_dial(const char* user, const char* number)
    {
        int row = adrbook.new_row(false);
        adrbook.set(row, column::domain, "1", false, false);
        adrbook.set(row, column::speed, "*7", false, false);
        adrbook.set(row, column::user, user, false, false);
        adrbook.set(row, column::number, number, false, false);
    }

    // Extension 41 (account 1) dials the text.
    void dial(const char* dialled)
    {
        // The dialled text goes into the request URI while the To header stays the same. That is
        // why the intercom log line names x and not 42.
        route_call(1, call, sip_uri(str::format("sip:%s@example.org", dialled)), "<sip:x@example.org>");
    }

    static std::string commands()
    {
        // Taking the queue empties it, so a test that checks several things must keep the result.
        // Each body ends with a line break to make failure output readable.
        std::string out;
        for (const std::string& text : take_queued())
            out += body_of(text) + "\n";
        return out;
    }

    static bool logged(const std::string& part)
    {
        for (const log_entry& e : log_entries)
            if (text_of(e.text).find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(call_routing_table, the_twelfth_routing_is_a_loop)
{
    // With the limit 10, passes 1 to 11 go through and the twelfth is refused with 482. The count
    // stays in the call's loop cell, which this test leaves alone on purpose. Reading the commands
    // in each pass ensures that the 482 found later comes from the last one.
    for (int pass = 1; pass <= 11; pass++) {
        dial("60");
        EXPECT_EQ(commands().find("<StateCode>482</StateCode>"), std::string::npos) << "pass " << pass;
    }
    dial("60");
    EXPECT_NE(commands().find("<CallID>5</CallID><PlayFile></PlayFile><PlayLoop>false</PlayLoop><PlayAlert>false"
                              "</PlayAlert><ConfDest></ConfDest><AnalyseDTMF>false</AnalyseDTMF><StateCode>482"
                              "</StateCode><StateReason>Loop Detected</StateReason>"),
              std::string::npos);
}

TEST_F(call_routing_table, each_dialled_text_goes_its_way)
{
    struct route_case {
        const char* why;
        const char* dialled;
        std::string type;       // the call's type afterwards
        std::string to;         // the call's `to` afterwards
        std::string priority;
        std::string command;    // a part of the commands sent, or empty
        std::string log;        // a line that must be logged, or empty
    };
    // The digits after *90 are the intercom target, so *9042 means extension 42; without the
    // permission the whole text is treated as a star code. Both speed dials are stored as *7, and
    // account 1 must get +4930111, not the domain's +4930222. For 112 the number lands in no To
    // cell, but the priority becomes 911. Account 50 exists and is still answered with 404.
    const route_case cases[] = {
        {"an extension rings as an attendant call", "42", "attendant", "", "", "", ""},
        {"a hunt group runs its script", "60", "hunt", "", "", "", ""},
        {"intercom without the picom permission goes to the star codes", "*9042", "starcode", "", "", "",
         "No permission to intercom to <sip:x@example.org>"},
        {"the caller's own speed dial wins over the domain's", "*7", "extcall",
         "\"+4930111\" <sip:+4930111@example.org>", "", "<From>&quot;+4930111&quot; &lt;sip:+4930111@example.org&gt;</From>",
         ""},
        {"an emergency number marks the call and goes out by number", "112", "extcall", "", "911", "", ""},
        {"a CO-line account cannot be called", "50", "", "", "",
         "<CallID>5</CallID><PlayFile></PlayFile><PlayLoop>false</PlayLoop><PlayAlert>false</PlayAlert><ConfDest>"
         "</ConfDest><AnalyseDTMF>false</AnalyseDTMF><StateCode>404</StateCode><StateReason>Not Found</StateReason>",
         ""},
    };
    for (const route_case& c : cases) {
        // Log lines of an earlier case must not satisfy the search of this one.
        forget_log(c.why);
        cobjs.set(call, column::type, "", false, false);
        cobjs.set(call, column::to, "", false, false);
        cobjs.set(call, column::priority, "", false, false);
        // The loop count would otherwise add up over the cases, as all of them route the same
        // call.
        cobjs.set(call, column::loop, "", false, false);
        // A case that ended the call must not keep the next from ending it.
        legs.set(call_primary_leg(call), column::state, "", false, false);
        dial(c.dialled);
        // Read once and kept, because a second reading would find the queue empty.
        std::string sent = commands();
        EXPECT_EQ(cell(cobjs, call, "type"), c.type) << c.why;
        EXPECT_EQ(cell(cobjs, call, "to"), c.to) << c.why;
        EXPECT_EQ(cell(cobjs, call, "priority"), c.priority) << c.why;
        if (!c.command.empty()) {
            EXPECT_NE(sent.find(c.command), std::string::npos) << c.why << "\n" << sent;
        }
        if (!c.log.empty()) {
            EXPECT_TRUE(logged(c.log)) << c.why;
        }
    }
    std::vector<std::string> mails = email_record_lines(".");
    // The count covers all the cases above, so it also shows that none but the emergency call sent
    // a mail. It is an assertion because the next line reads the first entry.
    ASSERT_EQ(mails.size(), 1u) << "the emergency call's email";
    EXPECT_NE(mails[0].find("to=<ops@localhost>\tsubject=41 is calling 112!\tbody=Account "), std::string::npos)
        << mails[0];
}

// The connect code joins only a leg that waits; a connected call is never
// taken from its partner.
TEST_F(call_routing_table, the_connect_code_takes_only_a_waiting_leg)
{
    struct connect_case {
        const char* state;
        const char* ext;   // the account of the target leg, alone in its call
        bool joined;
    };
    // On hold counts as waiting, connected does not. The last row shows that being on hold is not
    // enough when the leg has no account.
    const connect_case cases[] = {
        {"connected", "1", false},
        {"onhold", "1", true},
        {"onhold", "", false},   // no account owns it: nobody's to take
    };
    for (const connect_case& c : cases) {
        const char* state = c.state;
        int other_call = cobjs.new_row(false);
        cobjs.set(other_call, column::domain, "1", false, false);
        int target = legs.new_row(false);
        // The bus id 31 shows up in the command, while the caller dials the leg's row number.
        // Keeping the two different shows that the code after *77 is taken as a row and then
        // translated.
        legs.set(target, column::id, "31", false, false);
        legs.set(target, column::ref, decimal(other_call), false, false);
        legs.set(target, column::ext, c.ext, false, false);
        legs.set(target, column::state, state, false, false);
        cobjs.set(other_call, column::leg, decimal(target), false, false);
        cobjs.set(call, column::loop, "", false, false);
        take_queued();
        // The row number is read from the new leg each time, so the test does not depend on how
        // rows are numbered after a deletion.
        dial((std::string("*77") + std::to_string(target)).c_str());
        std::string sent = commands();
        // The order of the ids is part of the check: the caller's leg 5 comes first, the waiting
        // leg 31 second.
        bool joined = sent.find("<sns:ConnectCalls><CallID>5</CallID><CallID>31</CallID>") != std::string::npos;
        EXPECT_EQ(joined, c.joined) << state << " " << c.ext << "\n" << sent;
        // Without this, the next case would add a second leg with the bus id 31.
        legs.delete_row(target);
        cobjs.delete_row(other_call);
    }
}

}  // namespace call_routing_table_test
