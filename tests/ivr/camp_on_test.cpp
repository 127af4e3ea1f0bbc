// Camp-on: whether a caller is offered a callback (the switch, the caller's
// number, the address book, cell phones, extensions), and the callbacks
// carried out when an account becomes free (which request, do-not-disturb
// and registration, the rows removed, the caller call started).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/caller_identity.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "ivr/camp_on.h"
#include "ivr_fixture.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "calls/caller_script_hooks.h"

namespace camp_on_test {

// The caller's number as dialled inside the country. The From header and the outside requests
// carry it in this form, while address-book and cell entries are written in the global form that
// global_outside() derives from it.
const char* const outside_number = "0401234567";

// The caller calls the attendant starts, as the caller script's table with
// recording entries sees them.
std::vector<std::vector<str>> caller_call_records;

void record_caller_calls()
{
    caller_script.create = [](int account, const str& from, const str& to) {
        caller_call_records.push_back({str("create_caller_call"), str(account, 0), from, to});
        return 0;
    };
    caller_script.start_camp = [](int, const str& number, bool swap, int seconds) {
        caller_call_records.push_back({str("start_camp"), number, str(swap ? "true" : "false"), str(seconds, 0)});
    };
}

// Each test starts with the switch on, empty records and one call with one leg. Its From always
// holds the outside number; a test makes the caller an extension only by setting the leg's `ext`.
class camp_on : public ivr_test {
protected:
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        ivr_test::SetUp();
        set_log_category(3, true);
        set_setting_raw(setting_camp_enabled, str("true"));
        caller_call_records.clear();
        record_caller_calls();
        call = cobjs.new_row(false);
        cobjs.set(call, column::from, str::format("<sip:%s@example.org>", outside_number), false, false);
        cobjs.set(call, column::domain, "1", false, false);
        leg = legs.new_row(false);
    }
    // The hook table and the setting outlive a test, so both are put back here; otherwise the next
    // test would still record calls or inherit the switch a row left behind.
    void TearDown() override
    {
        caller_call_records.clear();
        caller_script = caller_script_hooks{};
        set_setting_raw(setting_camp_enabled, str("true"));
        ivr_test::TearDown();
    }

    static std::string global_outside()
    {
        return text_of(to_global_number_for_domain(1, str(outside_number)));
    }

    // Stores a request of fuser to be called back at number once tuser is free. An empty fuser
    // stands for an outside requester. The row index is returned so that a test can check which
    // request survived a run.
    static int request(const char* fuser, const char* tuser, const char* number, const char* active)
    {
        int row = autocallback.new_row(false);
        set_row(autocallback, row, {{"fuser", fuser}, {"tuser", tuser}, {"number", number}, {"active", active}});
        return row;
    }

    // Gives the account a registration with an empty event. An extension's request is not carried
    // out without one.
    static void registered(int account)
    {
        int row = registrations.new_row(false);
        set_row(registrations, row, {{"tuser", std::to_string(account)}, {"event", ""}});
    }

    // Joins the parts of each record with bars, so a start_camp entry reads
    // "start_camp|123|true|30" and a whole run can be compared as a list of strings.
    static std::vector<std::string> records()
    {
        std::vector<std::string> out;
        for (const auto& record : caller_call_records) {
            std::string line;
            for (const str& part : record)
                line += (line.empty() ? "" : "|") + text_of(part);
            out.push_back(line);
        }
        return out;
    }

    static std::string name_addr(int account) { return text_of(get_account_name_addr(account, str())); }
};

TEST_F(camp_on, the_offer_follows_the_switch_the_address_book_cells_and_the_caller)
{
    struct row {
        const char* domain_switch;
        const char* global_switch;
        const char* caller_ext;   // the leg's `ext`
        const char* book_type;    // 13's address-book entry for the caller
        bool cell;                // the caller is 11's cell phone
        bool allowed;
        const char* logged;
    };
    // The first four rows show that the domain's switch wins over the global one in both
    // directions and that an empty domain switch falls back to it. The others keep the switch on:
    // an unknown outside caller is refused, a white entry or a known cell phone lets it through,
    // and a black entry refuses even extension 11.
    const row rows[] = {
        {"", "false", "11", "", false, false, ""},
        {"false", "true", "11", "", false, false, ""},
        {"true", "false", "11", "", false, true, ""},
        {"", "true", "11", "", false, true, ""},
        {"", "true", "", "", false, false, ""},
        {"", "true", "", "white", false, true, "is on the white list, allowing camp on"},
        {"", "true", "11", "black", false, false, "is on the black list, not allowing camp on"},
        {"", "true", "", "", true, true, "is known cell phone, allowing camp on"},
    };
    for (const row& r : rows) {
        // The log and both tables are emptied for each row, so a line or entry left by the row
        // before cannot decide this one.
        forget_log();
        set_row(domains, 1, {{"camp_enabled", r.domain_switch}});
        set_setting_raw(setting_camp_enabled, str(r.global_switch));
        legs.set(leg, column::ext, r.caller_ext, false, false);
        adrbook.clear();
        cells.clear();
        if (*r.book_type != 0) {
            int entry = adrbook.new_row(false);
            set_row(adrbook, entry, {{"number", global_outside()}, {"user", "13"}, {"type", r.book_type}});
        }
        if (r.cell) {
            int entry = cells.new_row(false);
            set_row(cells, entry, {{"number", global_outside()}, {"user", "11"}});
        }
        std::string what = std::string(r.domain_switch) + "/" + r.global_switch + "/" + r.caller_ext + "/" +
                           r.book_type + "/" + (r.cell ? "cell" : "");
        EXPECT_EQ(camp_on_allowed(call, leg, 1, 13), r.allowed) << what;
        // Where no text is due, only the part up to the number is searched for, and the expected
        // count is zero.
        std::string line = "Caller " + global_outside() + " " + r.logged;
        EXPECT_EQ(count_lines(line), *r.logged != 0 ? 1 : 0) << what;
    }
}

TEST_F(camp_on, a_caller_without_a_number_is_not_offered)
{
    // Extension 11 with the switch on would get the offer, as the fourth row above shows; the From
    // without a user part alone makes the difference.
    cobjs.set(call, column::from, "<sip:example.org>", false, false);
    legs.set(leg, column::ext, "11", false, false);
    EXPECT_FALSE(camp_on_allowed(call, leg, 1, 13));
}

TEST_F(camp_on, the_free_extension_calls_its_requester_back_and_the_rows_go)
{
    registered(11);
    request("11", "13", "123", "false");
    int other = request("13", "12", "200", "false");
    // This request goes too although only the one from 11 is carried out: the call settles both
    // directions between 11 and 13.
    request("13", "11", "200", "false");   // the reverse request
    request("11", "13", "123", "true");    // a duplicate
    run_auto_callbacks(13);
    // Two records, not four: the duplicate is removed without a second call. The call is made for
    // 13, and 123 is the number stored in the request.
    EXPECT_EQ(records(), (std::vector<std::string>{"create_caller_call|13|" + name_addr(11) + "|" + name_addr(13),
                                                   "start_camp|123|true|30"}));
    EXPECT_EQ(autocallback.row_count(), 1);
    EXPECT_TRUE(autocallback.has_row(other));
}

TEST_F(camp_on, a_requester_in_do_not_disturb_or_unregistered_keeps_the_request)
{
    request("11", "13", "123", "false");
    run_auto_callbacks(13);
    EXPECT_TRUE(records().empty()) << "11 has no registration";
    // Registering first leaves do-not-disturb as the only obstacle in the second run. The records
    // are never cleared, so the two at the end also show that the earlier runs started nothing.
    registered(11);
    set_row(extensions, 1, {{"dnd", "true"}});
    run_auto_callbacks(13);
    EXPECT_TRUE(records().empty()) << "11 is in do-not-disturb";
    EXPECT_EQ(autocallback.row_count(), 1);
    set_row(extensions, 1, {{"dnd", "false"}});
    run_auto_callbacks(13);
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(autocallback.row_count(), 0);
}

TEST_F(camp_on, an_outside_requester_is_called_on_its_number_whatever_the_outside_legs)
{
    legs.set(leg, column::ext, "0", false, false);   // an outside leg in progress
    // No registration is added for this requester, and none is needed: the stored number is called
    // directly. Both requests are due, but one run takes only the first.
    int first = request("", "13", outside_number, "false");
    int second = request("", "13", "0409999", "false");
    run_auto_callbacks(13);
    EXPECT_EQ(records(), (std::vector<std::string>{std::string("create_caller_call|13|<sip:") + outside_number +
                                                       "@example.org>|" + name_addr(13),
                                                   std::string("start_camp|") + outside_number + "|true|30"}));
    EXPECT_FALSE(autocallback.has_row(first));
    EXPECT_TRUE(autocallback.has_row(second)) << "one request a call";
}

// Each row: the request's `active`, whether 13 has a leg, whether 11 becoming
// free carries the request out.
TEST_F(camp_on, a_free_requester_triggers_only_a_request_made_while_the_extension_was_busy)
{
    struct row {
        const char* active;
        bool target_busy;
        bool fired;
    };
    // Here 11, the requester, becomes free, not 13. The request fires only if it is not marked
    // active and 13 has no leg; each of the other rows breaks one of these conditions.
    const row rows[] = {{"false", false, true}, {"true", false, false}, {"false", true, false}};
    registered(11);
    for (const row& r : rows) {
        caller_call_records.clear();
        autocallback.clear();
        // The fixture's single leg is moved to 13 or to nobody, which makes 13 busy or free.
        legs.set(leg, column::ext, r.target_busy ? "13" : "", false, false);
        request("11", "13", "123", r.active);
        run_auto_callbacks(11);
        EXPECT_EQ(records().size(), r.fired ? 2u : 0u) << r.active << r.target_busy;
        // A request that did not fire must stay in the table, so that it can still be carried out
        // later.
        EXPECT_EQ(autocallback.row_count(), r.fired ? 0 : 1) << r.active << r.target_busy;
    }
}

}  // namespace camp_on_test
