// An extension's cell phones and the calls that bypass screening, in
// process: whether the cell phones ring (cell_time, the night flag, a call
// from the cell phone itself), a call from an extension's cell phone at the
// auto attendant (taken only with a mailbox PIN and VPA on, the leg marked
// as known by caller ID), the keys of its menu (outbound call by PIN or by
// trusted caller ID, callback, mailbox, balance), the restore code from a
// cell phone, and the ring text of an intercom call. Extension 200 (account
// 13, extensions row 2) of example.org with the cell number +4940123456;
// attendant 700 (account 16, attendants row 4); flag "night" (account 15).
#include <string>
#include <vector>

#include "calls/call_script_types.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr_fixture.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/fake_provisioning.h"
#include "accounts/scheduled_call_hooks.h"

namespace attendant_cells_test {

const char* const cell_number = "+4940123456";

// The calls the attendant schedules, as the schedule's table with a
// recording entry sees them.
std::vector<std::vector<str>> scheduled_call_records;

class attendant_cells : public ivr_test {
protected:
    int call = 0, caller = 0, cell_row = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        cell_row = cells.new_row(false);
        set_row(cells, cell_row, {{"user", "13"}, {"number", cell_number}});
        call = cobjs.new_row(false);
        caller = legs.new_row(false);
        set_row(legs, caller, {{"id", "caller-leg"}, {"ref", std::to_string(call)}});
        set_row(cobjs, call, {{"leg", std::to_string(caller)}, {"type", text_of(c_type_attendant)},
                              {"domain", "1"}, {"from", "<sip:+4940999999@example.org>"}});
        scheduled_call_records.clear();
        scheduled_call_calls.add = [](const str& time, int account, const str& purpose, const str& number,
                                      const str& extra) {
            scheduled_call_records.push_back({time, str(account, 0), purpose, number, extra});
        };
        take_queued();
    }
    void TearDown() override
    {
        scheduled_call_calls = scheduled_call_hooks{};
        ivr_test::TearDown();
    }
    // Cell rows and cell_time of extension 200 for the call.
    bool cells_ring(std::string& cell_time)
    {
        std::vector<int> rows;
        str time;
        bool ring = cells_to_ring(call, 1, 13, rows, time);
        cell_time = text_of(time);
        EXPECT_EQ(rows, std::vector<int>{cell_row});
        return ring;
    }
    // The queued commands that mention text.
    static int queued_with(const std::vector<std::string>& queued, const std::string& text)
    {
        int n = 0;
        for (const std::string& q : queued)
            n += q.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(attendant_cells, cell_time_and_the_night_flag_decide_whether_the_cells_ring)
{
    struct ring_case {
        const char* cell_time;
        const char* cell_night;
        const char* flag_state;   // of the manual service flag "night"
        bool ring;
    };
    const ring_case cases[] = {
        {"", "", "", false},       {"0", "", "", true},          {"3", "", "", true},
        {"3", "15", "true", false}, {"3", "15", "false", true}, {"3", "anything", "", true},
    };
    for (const ring_case& c : cases) {
        set_row(extensions, 2, {{"cell_time", c.cell_time}, {"cell_night", c.cell_night}});
        set_row(srvflags, 1, {{"state", c.flag_state}});
        std::string time;
        EXPECT_EQ(cells_ring(time), c.ring) << c.cell_time << " " << c.cell_night << " " << c.flag_state;
        EXPECT_EQ(time, c.cell_time);
    }
}

TEST_F(attendant_cells, a_call_from_the_cell_phone_does_not_fork_to_it)
{
    set_row(extensions, 2, {{"cell_time", "0"}});
    set_row(cobjs, call, {{"from", std::string("<sip:") + cell_number + "@example.org>"}});
    std::string time;
    EXPECT_FALSE(cells_ring(time));
    EXPECT_EQ(count_lines("Attendant: No forking to the cell phone because call comes from that number"), 1);
}

TEST_F(attendant_cells, a_call_from_an_extensions_cell_phone_gets_its_menu)
{
    struct from_cell_case {
        const char* why;
        const char* mb_pin;
        const char* no_vpa;
        bool taken;
    };
    const from_cell_case cases[] = {
        {"PIN set, VPA on", "1234", "", true},
        {"no PIN", "", "", false},
        {"VPA off", "1234", "true", false},
    };
    for (const from_cell_case& c : cases) {
        forget_log(c.why);
        set_row(extensions, 2, {{"mb_pin", c.mb_pin}, {"no_vpa", c.no_vpa}});
        set_row(legs, caller, {{"ext", ""}, {"ext_cid", ""}});
        set_row(cobjs, call,
                {{"iu", "16"}, {"is", ""}, {"from", std::string("<sip:") + cell_number + "@example.org>"}});
        {
            attendant a(call);
            EXPECT_EQ(a.call_from_cell(), c.taken) << c.why;
            EXPECT_EQ(a.target, 13) << c.why;
            EXPECT_EQ(text_of(a.state), c.taken ? "cell_calling" : "") << c.why;
        }
        EXPECT_EQ(cell(legs, caller, "ext"), c.taken ? "13" : "") << c.why;
        EXPECT_EQ(cell(legs, caller, "ext_cid"), c.taken ? "true" : "") << c.why;
        EXPECT_EQ(count_lines("Received call from cell phone +4940123456, but VPA is turned off for extension"),
                  std::string(c.no_vpa) == "true" ? 1 : 0)
            << c.why;
    }
}

TEST_F(attendant_cells, the_cell_menu_keys)
{
    // A calling card (account 20, callingcards row 1), extension 200 with a
    // mailbox and credit: 1 outbound, 2 callback, 3 mailbox, 4 balance.
    add_account(20, 1, "cards", "callingcards", 1);
    set_row(users, 13, {{"credit", "5.00"}});
    set_row(extensions, 2, {{"mb_pin", "1234"}});
    set_row(legs, caller, {{"ext", "13"}, {"ext_cid", "true"}});
    set_row(cobjs, call, {{"iu", "16"}, {"from", std::string("<sip:") + cell_number + "@example.org>"}});
    auto press = [&](const char* key, const char* trust) {
        set_row(domains, 1, {{"trust_callerid", trust}});
        set_row(cobjs, call, {{"type", text_of(c_type_attendant)}, {"is", "cell_calling"}, {"i1", "13 "}});
        take_queued();
        attendant(call).on_dtmf(key);
        return take_queued();
    };
    std::vector<std::string> queued = press("1", "");
    EXPECT_EQ(cell(cobjs, call, "type"), "extcall");
    EXPECT_EQ(cell(cobjs, call, "is"), "enter_pin");
    EXPECT_EQ(cell(cobjs, call, "i1"), "200");
    EXPECT_EQ(queued_with(queued, "ex_enter_access_code.wav"), 1);

    queued = press("1", "TRUE");   // only exactly "true" trusts the caller ID
    EXPECT_EQ(cell(cobjs, call, "is"), "enter_pin");

    queued = press("1", "true");
    EXPECT_EQ(cell(cobjs, call, "is"), "numw");
    EXPECT_EQ(queued_with(queued, "ex_enter_number.wav"), 1);

    queued = press("2", "");
    ASSERT_EQ(scheduled_call_records.size(), 1u);
    EXPECT_EQ(text_of(scheduled_call_records[0][0]), text_of(walltime(start_ms + 10000).to_text()));
    EXPECT_EQ(text_of(scheduled_call_records[0][1]), "13");
    EXPECT_EQ(text_of(scheduled_call_records[0][2]), "callback");
    EXPECT_EQ(text_of(scheduled_call_records[0][3]), cell_number);
    EXPECT_EQ(text_of(scheduled_call_records[0][4]), "20");
    EXPECT_EQ(queued_with(queued, "<StateCode>486</StateCode>"), 1);

    press("3", "");
    EXPECT_EQ(cell(cobjs, call, "type"), "mailbox");

    queued = press("4", "");
    EXPECT_EQ(cell(cobjs, call, "is"), "read_balance");
    EXPECT_EQ(queued_with(queued, "ex_your_credit.wav"), 1);

    queued = press("5", "");
    EXPECT_EQ(cell(cobjs, call, "is"), "cell_calling");
    EXPECT_EQ(queued_with(queued, "PlayFile"), 0);
}

TEST_F(attendant_cells, the_restore_code_does_nothing_from_a_cell_phone)
{
    set_setting(setting_code_restore, "*#73#", false);
    set_row(extensions, 2, {{"admin", "true"}});
    set_row(legs, caller, {{"ext", "13"}, {"ext_cid", "true"}});
    set_row(cobjs, call, {{"iu", "16"}, {"is", "ask_extension"}});
    for (const char* key : {"*", "#", "7", "3", "#"})
        attendant(call).on_dtmf(key);
    EXPECT_EQ(cell(cobjs, call, "is"), "special");
    EXPECT_EQ(cell(cobjs, call, "i4"), "*#73#");
    EXPECT_EQ(count_lines("Restoring default configuration"), 0);
    set_setting(setting_code_restore, "", false);
}

TEST_F(attendant_cells, an_intercom_call_answers_itself_only_on_a_single_phone)
{
    fake_provisioning::install();
    fake_provisioning::tone_names()[ringtone_role::internal] = "internal-bell";
    fake_provisioning::tone_names()[ringtone_role::auto_answer] = "intercom";
    EXPECT_EQ(text_of(intercom_alert_info(1)), "intercom");
    EXPECT_EQ(text_of(intercom_alert_info(2)), "internal-bell");
    fake_provisioning::remove();
}

}  // namespace attendant_cells_test

namespace attendant_cells_test {

TEST_F(attendant_cells, the_cell_code_calls_only_the_cell_phones)
{
    struct cell_code_case {
        const char* why;
        const char* dialled;
        bool cell_row;            // 200 keeps its cell phone
        const char* state;        // the state word after it
        const char* type;         // the call object's type after it
        const char* forward;      // the number called last
    };
    const cell_code_case cases[] = {
        {"unknown number", "999", true, "not_existing", "attendant", ""},
        {"a cell phone: called, the state word kept", "200", true, "ask_extension", "attendant", cell_number},
        {"no cell phone: the unavailable handling (the mailbox)", "200", false, "ask_extension", "mailbox", ""},
    };
    for (const cell_code_case& c : cases) {
        forget_log(c.why);
        if (!c.cell_row)
            cells.delete_rows(column::user, "13");
        set_row(cobjs, call, {{"type", text_of(c_type_attendant)}, {"is", "ask_extension"}, {"i1", "0 "}, {"i3", ""}});
        attendant(call).on_route_cell(c.dialled);
        EXPECT_EQ(cell(cobjs, call, "is"), c.state) << c.why;
        EXPECT_EQ(cell(cobjs, call, "type"), c.type) << c.why;
        EXPECT_EQ(cell(cobjs, call, "i3"), c.forward) << c.why;
    }
}

}  // namespace attendant_cells_test
