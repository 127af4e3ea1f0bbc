// Writing extension cells: MAC addresses and the `macs` table, mobile numbers
// and `cells`, wakeup times, agent logins, notifications only on a change,
// resetting an extension and the web's account actions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "accounts/account_fields.h"
#include "accounts/acd_agent_hooks.h"
#include "accounts/account_notify_hooks.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts/registration_rows.h"
#include "accounts/scheduled_call_hooks.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "runtime/files.h"
#include "tests/common/call_recorder.h"
#include "tests/common/csta_event_recorder.h"

namespace extension_fields_test {

// Writes extension cells through set_extension_field and checks what follows from a write: the
// cell as stored, the rows derived from it in macs and cells, the file on disk and the
// notifications sent. Notifications leave through tables of function pointers, which the tests
// fill with recorders that log one line per call. The counts are taken from that log and grow
// during a test, so checks use either a running total or a difference. The hook tables are shared
// state, and a recorder left in one would still be called by later code. Resetting an extension
// and the web's account actions are tested on the same loaded data.
class extension_fields : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        load();
    }

    // Sorting makes the result independent of row order, and duplicates stay visible. The
    // parameter called column does not hide column::user, because a name before "::" is looked up
    // among namespaces and types only.
    static std::vector<std::string> column_of(table& t, const char* user, const char* column)
    {
        std::vector<std::string> out;
        for (int row : t.select_rows(column::user, user, 100, 0, false))
            out.push_back(text_of(t.get(row, column)));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Gives the total since the log began, not the calls since the last check.
    static int calls(const char* name) { return count_logged(recorded_call_line(name)); }
};

TEST_F(extension_fields, mac_addresses_are_cleaned_and_indexed)
{
    // The blank separates two addresses, while colons and dashes inside an address are dropped and
    // the letters become upper case. The cell keeps both in one text, and macs gets one row for
    // each.
    set_extension_field(1, column::mac, "0a:1b:2c:3d:4e:5f 0A-1B-2C-3D-4E-60");
    EXPECT_EQ(text_of(get_extension_field(1, column::mac)), "0A1B2C3D4E5F 0A1B2C3D4E60");
    EXPECT_EQ(column_of(macs, "1", "adr"), (std::vector<std::string>{"0A1B2C3D4E5F", "0A1B2C3D4E60"}));
    EXPECT_NE(slurp("extensions/1.xml").find("<mac>0A1B2C3D4E5F 0A1B2C3D4E60</mac>"), std::string::npos);

    // Addresses need not be unique within a domain: the second owner adds a row of its own, which
    // makes two rows for this address.
    set_extension_field(7, column::mac, "0a1b2c3d4e5f");   // bob, same domain: accepted
    EXPECT_EQ(macs.count_rows(column::adr, "0A1B2C3D4E5F"), 2);

    // The star is kept as the cell's text but is no address, so the extension's earlier rows in
    // macs go and none replaces them.
    set_extension_field(1, column::mac, "*");
    EXPECT_EQ(text_of(get_extension_field(1, column::mac)), "*");
    EXPECT_TRUE(column_of(macs, "1", "adr").empty());
}

TEST_F(extension_fields, mac_of_another_domain_changes_nothing)
{
    set_extension_field(1, column::mac, "0a:1b:2c:3d:4e:5f");
    // Gives carol an address of her own, so that a refused write has something it could wrongly
    // remove.
    set_extension_field(3, column::mac, "0004f2000001");
    std::string before = slurp("extensions/3.xml");
    int rows_before = macs.row_count();
    // The first address is free and only the second is taken. The write is refused as a whole, so
    // every address has to be checked before the first row or cell changes.
    set_extension_field(3, column::mac, "0004f2000002 0a-1b-2c-3d-4e-5f");   // carol in other.net
    EXPECT_EQ(count_logged("MAC 0A1B2C3D4E5F already used in different domain"), 1);
    EXPECT_EQ(slurp("extensions/3.xml"), before);
    EXPECT_EQ(text_of(get_extension_field(3, column::mac)), "0004F2000001");
    EXPECT_EQ(macs.row_count(), rows_before);
    EXPECT_EQ(column_of(macs, "3", "adr"), (std::vector<std::string>{"0004F2000001"}));
}

TEST_F(extension_fields, mobile_numbers_fill_cells_in_stored_form)
{
    // A blank ends a number here, so only dashes and slashes may stand inside one. With country
    // code 49, 0171-5551234 loses the dash and the trunk 0 and becomes +491715551234.
    set_extension_field(1, column::cell_dis, "0171-5551234 030/7654321");
    EXPECT_EQ(column_of(cells, "1", "number"), (std::vector<std::string>{"+491715551234", "+49307654321"}));
    std::string file = slurp("extensions/1.xml");
    // Writing the same text again must not add rows to cells, and the typed form, not the
    // converted one, stays in the extension.
    set_extension_field(1, column::cell_dis, "0171-5551234 030/7654321");
    EXPECT_EQ(column_of(cells, "1", "number").size(), 2u) << "rebuilt, not doubled";
    EXPECT_EQ(text_of(get_extension_field(1, column::cell_dis)), "0171-5551234 030/7654321");
    EXPECT_EQ(slurp("extensions/1.xml"), file);
}

TEST_F(extension_fields, wakeup_times_take_one_form)
{
    // The last two digits are the minutes when there is no colon, so 730 is 7:30. The hour loses a
    // leading zero, and a single minute digit gets one in front: 7:5 is five past seven. The empty
    // text clears the time.
    const char* cases[][2] = {{"730", "7:30"}, {"0705", "7:05"}, {"7:5", "7:05"}, {"1815", "18:15"}, {"", ""}};
    for (auto& c : cases) {
        set_extension_field(1, column::wakeup, c[0]);
        EXPECT_EQ(text_of(get_extension_field(1, column::wakeup)), c[1]) << c[0];
    }
}

TEST_F(extension_fields, wakeup_schedules_one_call)
{
    // The schedule's table with entries that only log their name.
    scheduled_call_calls.add = [](const str&, int, const str&, const str&, const str&) {
        record_call("add_scheduled_call");
    };
    scheduled_call_calls.remove = [](int, const str&) { record_call("remove_scheduled_call"); };
    // Returns the time unchanged, which keeps the result independent of the clock and the time
    // zone.
    scheduled_call_calls.next_wakeup_time = [](const str& time, const str&) { return time; };
    set_extension_field(1, column::wakeup, "730");
    // No time was set before, so there is one call to add and nothing to remove.
    EXPECT_EQ(calls("add_scheduled_call"), 1);
    EXPECT_EQ(calls("remove_scheduled_call"), 0);
    set_extension_field(1, column::wakeup, "");
    // Clearing the time removes the scheduled call without adding another, so the count of added
    // calls stays at 1.
    EXPECT_EQ(calls("remove_scheduled_call"), 1);
    EXPECT_EQ(calls("add_scheduled_call"), 1);
    // A fresh object takes the recorders out again, so that later tests do not log through them.
    scheduled_call_calls = scheduled_call_hooks{};
}

// The ACD agents are a hook that distribution/ fills; in their place
// recorders (tests/common/call_recorder.h).
static bool extension_fields_record_login_all(int)
{
    record_call("acd_agent_login_all");
    return true;
}

static bool extension_fields_record_logout_all(int)
{
    record_call("acd_agent_logout_all");
    return true;
}

static void extension_fields_record_agent_periods(int, const str&, const str&)
{
    record_call("record_agent_login_all");
}

static void extension_fields_record_agents()
{
    // Starts from an empty set of hooks, so that only the three assigned here are recorders,
    // whatever was installed before.
    acd_agent_calls = acd_agent_hooks{};
    acd_agent_calls.login_all = extension_fields_record_login_all;
    acd_agent_calls.logout_all = extension_fields_record_logout_all;
    acd_agent_calls.record_login_all = extension_fields_record_agent_periods;
}

TEST_F(extension_fields, agent_login_stores_nothing)
{
    extension_fields_record_agents();
    std::string before = slurp("extensions/1.xml");
    // The name works as a command and not as a cell: a true value in any case logs the agent in,
    // "no" logs it out, and neither the file nor the field keeps a trace.
    set_extension_field(1, "agent_login", "TRUE");
    EXPECT_EQ(calls("acd_agent_login_all"), 1);
    EXPECT_EQ(calls("acd_agent_logout_all"), 0);
    set_extension_field(1, "agent_login", "no");
    EXPECT_EQ(calls("acd_agent_logout_all"), 1);
    EXPECT_EQ(slurp("extensions/1.xml"), before);
    EXPECT_EQ(text_of(get_extension_field(1, "agent_login")), "");
}

// The password push is a hook the registration code fills; in its place a
// recorder, so one table counts every call.
static void extension_fields_record_password_push(int)
{
    record_call("push_account_password");
}

// So are the message summary and the feature events.
static void extension_fields_record_mwi(int, int)
{
    record_call("send_mwi");
}

static void extension_fields_record_feature_event(int, bool, bool, bool, bool, int)
{
    record_call("send_feature_event");
}

// And the re-sending of the account's own keys.
static void extension_fields_record_refresh(int)
{
    record_call("refresh_profile_buttons");
}

static void extension_fields_record_status_email(int)
{
    record_call("send_extension_status_email");
}

TEST_F(extension_fields, notifications_follow_a_change_only)
{
    registration_password_calls.push_account_password = extension_fields_record_password_push;
    account_notify_calls.send_mwi = extension_fields_record_mwi;
    account_notify_calls.send_feature_event = extension_fields_record_feature_event;
    account_notify_calls.refresh_profile_buttons = extension_fields_record_refresh;
    email_notices.extension_status = extension_fields_record_status_email;
    extension_fields_record_agents();
    record_csta_event_entries();
    set_extension_field(1, column::dnd, "true");
    // The repeated value is the point: each count below stays at 1 because the second write
    // changes nothing.
    set_extension_field(1, column::dnd, "true");
    EXPECT_EQ(calls("send_feature_event"), 1);
    EXPECT_EQ(calls("record_agent_login_all"), 1);
    EXPECT_EQ(calls("csta_notify_feature"), 1);
    // The monitors hear each forwarding column by its own name.
    set_extension_field(1, column::cfn, "300");
    set_extension_field(1, column::cfn_timeout, "18");
    // One entry for each change, holding account, column and value. dnd appears once although it
    // was written twice.
    EXPECT_EQ(joined(csta_event_recorder::calls), "1 dnd true|1 cfn 300|1 cfn_timeout 18");
    struct case_t {
        const char* column;
        const char* value;
        const char* call;
    };
    // Pairs a column with one call its change must cause. The cfn_timeout value of 25 has to
    // differ from the 18 written above, or there would be no change to report.
    const case_t cases[] = {{"password", "s3cret", "push_account_password"},
                            {"cfr", "5001", "send_extension_status_email"},
                            {"vm_indicator", "41", "send_mwi"},
                            {"cfa", "42", "refresh_profile_buttons"},
                            {"cfn_timeout", "25", "send_feature_event"}};
    for (const case_t& c : cases) {
        // The count is taken anew for each case, since a call such as send_feature_event has
        // already been logged for dnd.
        int before = calls(c.call);
        set_extension_field(1, c.column, c.value);
        EXPECT_EQ(calls(c.call), before + 1) << c.column;
        set_extension_field(1, c.column, c.value);
        EXPECT_EQ(calls(c.call), before + 1) << c.column << " again";
    }
    // The hooks are emptied before the test ends, because they outlive the fixture.
    registration_password_calls.push_account_password = nullptr;
    account_notify_calls.send_mwi = nullptr;
    account_notify_calls.send_feature_event = nullptr;
    account_notify_calls.refresh_profile_buttons = nullptr;
    email_notices.extension_status = nullptr;
    csta_event_calls = csta_event_hooks{};
    EXPECT_EQ(count_logged("s3cret"), 0) << "no password in a log line";
}

TEST_F(extension_fields, reset_with_keep_leaves_the_five_kept_cells)
{
    // The first five cells are those a reset with keep must leave; dnd, cfa and personal_greetings
    // are there to be wiped.
    const char* cells_set[][2] = {{"password", "pw"}, {"web_pass", "wp"}, {"mb_pin", "1234"},
                                  {"mac", "0004F2000009"}, {"profile", "3"}, {"dnd", "true"},
                                  {"cfa", "99"}, {"personal_greetings", "busy"}};
    for (auto& c : cells_set)
        set_extension_field(1, c[0], c[1]);
    mkdir("recordings", 0700);
    // These two files are tied to the account by the 1 in their names, and the second also by the
    // greeting "busy". The message file is tied to it only through the filename cell of its row,
    // so the reset has to read that row before it deletes it.
    put("recordings/name1.wav", "x");
    put("recordings/personal1-busy.wav", "x");
    int message = messages.new_row(false);
    messages.set(message, column::user, "1", false, false);
    messages.set(message, column::filename, "recordings/msg9.wav", true, false);
    put("recordings/msg9.wav", "x");
    reset_extension(1, true);
    row_values row;
    extensions.get_row_values(1, row);
    // Collecting every cell that is not empty lets one comparison find both a lost cell and one
    // that should have been cleared. The name_use entry is not a kept cell: it reads "false" after
    // this reset.
    std::map<std::string, std::string> non_empty;
    for (auto& cell : row)
        if (!cell.second.empty())
            non_empty[text_of(cell.first)] = text_of(cell.second);
    EXPECT_EQ(non_empty, (std::map<std::string, std::string>{{"password", "pw"},
                                                             {"web_pass", "wp"},
                                                             {"mb_pin", "1234"},
                                                             {"mac", "0004F2000009"},
                                                             {"profile", "3"},
                                                             {"name_use", "false"}}));
    EXPECT_FALSE(file_exists("recordings/name1.wav"));
    EXPECT_FALSE(file_exists("recordings/personal1-busy.wav"));
    EXPECT_FALSE(file_exists("recordings/msg9.wav"));
    EXPECT_FALSE(messages.has_row(message));

    // Without keep the whole row ends up empty, with the five cells and name_use included.
    reset_extension(1, false);
    extensions.get_row_values(1, row);
    for (auto& cell : row)
        EXPECT_EQ(text_of(cell.second), "") << text_of(cell.first);
}

// The phones' restart request goes through a hook the registration code
// fills; in its place a recorder, with the event it was given.
static void extension_fields_record_notify(int, int registration_row, const str& event, const str&, const str&)
{
    // Only a request with registration row 0 and the restart event counts, so a call with other
    // arguments shows up as a missing one.
    if (registration_row == 0 && event == "check-sync")
        record_call("notify_account_subscribers");
}

TEST_F(extension_fields, web_actions_on_an_account)
{
    account_notify_calls.notify_account_subscribers = extension_fields_record_notify;
    enable_account(99);
    EXPECT_EQ(count_logged("Enable user"), 0) << "no alias, nothing done";
    // The actions take the id of an alias, not of a user. Alias 1 leads to user 1, and so does
    // alias 6 further down, which is why enabling 6 undoes this.
    disable_account(1);
    EXPECT_EQ(text_of(users.get(1, column::disabled)), "true");
    // Disabling an account also drops its registrations, not only its flag.
    EXPECT_EQ(registrations.count_rows(column::tuser, "1"), 0);
    EXPECT_EQ(count_logged("Disable user initiated from the web interface on user id 1"), 1);
    enable_account(6);
    EXPECT_EQ(text_of(users.get(1, column::disabled)), "false");
    // An attendant has no phones to restart, so the count stays at 0 until the next call raises it
    // to 1.
    reboot_account_phones(11);   // an attendant
    EXPECT_EQ(calls("notify_account_subscribers"), 0);
    reboot_account_phones(10);
    EXPECT_EQ(calls("notify_account_subscribers"), 1);
    account_notify_calls.notify_account_subscribers = nullptr;
    clear_account_registrations(5);
    EXPECT_EQ(registrations.count_rows(column::tuser, "5"), 0);
    EXPECT_EQ(count_account_legs(1), 0);
}

}  // namespace extension_fields_test
