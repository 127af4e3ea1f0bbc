// The numbers of calls from a trunk or on the loopback trunk over the real
// tables: the global forms by the trunk's rules, the caller number, the
// account a trunk's direct-dial entries give the dialled number, and the
// refusal an unidentified destination leads to.
#include <gtest/gtest.h>

#include <string>

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "call_model_fixture.h"
#include "calls/trunk_numbers.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"

namespace trunk_call_numbers_test {

// Each test writes columns of trunk 3, builds an event, copies its texts into call values, runs
// one function on them and compares what it filled in. Trunk 3 names domain 1, so the codes 49 and
// 30 are what the number rules work with unless a trunk column says otherwise.
class trunk_call_numbers : public call_model_test {
protected:
    // Domain 1 "example.org" with country 49 and area 30; accounts 41, 40
    // and +4930555000 (epid "box-7") in it; trunk 3 of the domain.
    void SetUp() override
    {
        call_model_test::SetUp();
        // Several tests check log lines through logged(), so the categories and the level are
        // opened before a call runs.
        set_log_category(1, true);
        set_log_category(8, true);
        set_log_level(9);
        // The rows below refer to this domain by the literal "1", so it has to be the first row
        // the table hands out. A domain row added earlier in the set-up would break those links.
        int domain = domains.new_row(false);
        domains.set(domain, column::name, "example.org", false, false);
        domains.set(domain, column::country_code, "49", false, false);
        domains.set(domain, column::area_code, "30", false, false);
        int alias = domain_alias.new_row(false);
        domain_alias.set(alias, column::domain, "1", false, false);
        domain_alias.set(alias, column::name, "example.org", false, false);
        add_account("41");
        add_account("40");
        int box = add_account("+4930555000");
        users.set(box, column::epid, "box-7", false, false);
        trunks.set(3, column::name, "Provider", false, false);
        trunks.set(3, column::domain, "1", false, false);
        // Comes after the rows, because the lookups by account name, domain name and epid need
        // indexes built from what was written above.
        rebuild_all_domain_indexes();
    }

    // Links the account both ways: the users row names its alias row, and the alias row names the
    // user. The returned users row lets the caller add further columns, as SetUp does with the
    // epid.
    static int add_account(const char* name)
    {
        int account = users.new_row(false);
        int alias = user_alias.new_row(false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, "1", false, false);
        users.set(account, column::type, "extensions", false, false);
        // The type column names the table and the id column the row in it, so the account needs an
        // extensions row of its own.
        users.set(account, column::id, decimal(extensions.new_row(false)), false, false);
        user_alias.set(alias, column::user, decimal(account), false, false);
        user_alias.set(alias, column::domain, "1", false, false);
        user_alias.set(alias, column::name, name, false, false);
        return account;
    }

    static void trunk_column(const char* column, const char* value) { trunks.set(3, column, value, false, false); }

    // Matches a part of any entry held, not just the latest. A loop over cases therefore has to
    // drop the earlier entries before each one.
    static bool logged(const std::string& part)
    {
        for (const log_entry& e : log_entries)
            if (text_of(e.text).find(part) != std::string::npos)
                return true;
        return false;
    }

    // The trunk is "3" as the event's text; the loopback tests overwrite it with "lo".
    static dialog_state_event event_of(const char* from, const char* to, const char* uri)
    {
        dialog_state_event e;
        e.call_id = "12";
        e.from = from;
        e.to = to;
        e.uri = uri;
        e.trunk = "3";
        return e;
    }

    // Copies just the three texts. The caller number and the accounts keep their initial values,
    // so whatever a test finds there was put in by the function under test.
    static incoming_call_values values_of(const dialog_state_event& e)
    {
        incoming_call_values call;
        call.from = e.from;
        call.to = e.to;
        call.uri_text = e.uri;
        return call;
    }
};

TEST_F(trunk_call_numbers, the_trunk_rules_give_global_forms)
{
    // An empty log means that no log line is checked for that case.
    struct number_case {
        const char* why;
        const char* glob;
        const char* tel;
        const char* from;
        std::string want_from;
        std::string want_caller;
        std::string want_uri;
        std::string log;
    };
    // With codes 49 and 30, 5551234 has no prefix and becomes +49 30 5551234, while 0307700 loses
    // its leading 0 and becomes +49 307700. Under nanpa the ten digits 2125551234 get +1, and
    // 0307700 stays as it is. Under noplus 4930555123 stays bare in From, and just the caller
    // number gets the plus.
    const number_case cases[] = {
        {"the domain's codes; user=phone added", "", "", "<sip:5551234@provider>;tag=1",
         "<sip:+49305551234@provider;user=phone>;tag=1", "+49305551234",
         "sip:+49307700@example.org;user=phone", "Trunk Provider@example.org has country code 49, area code 30"},
        {"nanpa: country 1 and no area code, whatever the domain says", "nanpa", "", "<sip:2125551234@provider>;tag=1",
         "<sip:+12125551234@provider;user=phone>;tag=1", "+12125551234", "sip:0307700@example.org;user=phone",
         "Trunk Provider@example.org has country code 1, area code not set"},
        {"tel false: From without user=phone, the URI still with it", "", "false", "<sip:5551234@provider>;tag=1",
         "<sip:+49305551234@provider>;tag=1", "+49305551234", "sip:+49307700@example.org;user=phone", ""},
        {"noplus: ten digits are global already, the caller number gets the +", "noplus", "false",
         "<sip:4930555123@provider>;tag=1", "<sip:4930555123@provider>;tag=1", "+4930555123",
         "sip:+49307700@example.org;user=phone", ""},
    };
    for (const number_case& c : cases) {
        forget_log(c.why);
        // Both columns are written in every case, empty ones too, since the row outlives the case:
        // "nanpa" would otherwise still rule the third one.
        trunk_column(column::glob, c.glob);
        trunk_column(column::tel, c.tel);
        dialog_state_event e = event_of(c.from, "<sip:0307700@provider>", "sip:0307700@provider");
        incoming_call_values call = values_of(e);
        normalize_trunk_call(3, e, call);
        EXPECT_EQ(text_of(call.from), c.want_from) << c.why;
        EXPECT_EQ(text_of(call.caller_number), c.want_caller) << c.why;
        EXPECT_EQ(text_of(call.uri_text), c.want_uri) << c.why;
        if (!c.log.empty()) {
            EXPECT_TRUE(logged(c.log)) << c.why;
        }
        // No from_user is set on the trunk here, so no account stands behind the caller.
        EXPECT_EQ(call.caller_account, 0) << c.why;
    }
}

// The trunk's from_user names an account of its domain, and the call then counts as made by that
// account, marked like an unconditional diversion. The From number 5551234 belongs to no account,
// so 41 can come from the column alone.
TEST_F(trunk_call_numbers, from_user_calls_on_behalf_of_the_account)
{
    trunk_column(column::from_user, "41");
    dialog_state_event e = event_of("<sip:5551234@provider>;tag=1", "<sip:40@provider>", "sip:40@provider");
    incoming_call_values call = values_of(e);
    normalize_trunk_call(3, e, call);
    EXPECT_EQ(text_of(get_account_name(call.caller_account)), "41");
    EXPECT_EQ(text_of(call.diversion_reason), "unconditional");
    EXPECT_TRUE(logged("Trunk: Changing the user to 41"));
}

// No trunk row is involved: the host example.org of the request URI leads to domain 1 and its
// codes. The From host "elsewhere" plays no part and is kept.
TEST_F(trunk_call_numbers, the_loopback_trunk_takes_the_codes_of_the_uri_domain)
{
    dialog_state_event e = event_of("<sip:5551234@elsewhere>;tag=1", "<sip:0307700@example.org>",
                                    "sip:0307700@example.org");
    e.trunk = "lo";
    incoming_call_values call = values_of(e);
    normalize_loopback_call(e, call);
    EXPECT_EQ(text_of(call.caller_number), "+49305551234");
    EXPECT_EQ(text_of(call.from), "<sip:+49305551234@elsewhere;user=phone>;tag=1");
    EXPECT_EQ(text_of(call.uri_text), "sip:+49307700@example.org;user=phone") << "the host stays";
    EXPECT_TRUE(logged("Call from a loopback trunk"));
}

// No domain has the name nowhere.test, so there are no codes to apply. The caller number is still
// filled, and From gets no user=phone.
TEST_F(trunk_call_numbers, an_unknown_loopback_domain_leaves_the_numbers_as_they_came)
{
    dialog_state_event e = event_of("<sip:5551234@elsewhere>;tag=1", "<sip:0307700@nowhere.test>",
                                    "sip:0307700@nowhere.test");
    e.trunk = "lo";
    incoming_call_values call = values_of(e);
    normalize_loopback_call(e, call);
    EXPECT_EQ(text_of(call.caller_number), "5551234") << "the From user as it came";
    EXPECT_EQ(text_of(call.from), "<sip:5551234@elsewhere>;tag=1");
    EXPECT_EQ(text_of(call.uri_text), "sip:0307700@nowhere.test");
}

TEST_F(trunk_call_numbers, the_direct_dial_entries_find_the_destination)
{
    // The three columns are written for every case; an empty log skips the log check.
    struct destination_case {
        const char* why;
        const char* dial_extension;
        const char* use_epid;
        const char* dialplan;
        const char* to;
        const char* uri;
        std::string want_account;   // the destination's name, empty for none
        std::string want_uri;
        std::string log;
    };
    // An entry is an account name or !pattern!replacement!flags!fallback, and a space separates
    // entries. In the second case the t flag picks the To number: +4930999 gives 999, which is no
    // account, so 40 is taken. The URI's +4930777 would have given 777, so the logged 999 shows
    // which number was used. Without t the URI's +493041 gives 41.
    const destination_case cases[] = {
        {"a plain entry sends every call to that account", "41", "", "", "<sip:+493099@p>", "sip:+493099@p", "41",
         "sip:41@example.org", "Domain trunk Provider@example.org sends call to 41 in domain example.org"},
        {"a pattern on the To number whose account is missing takes the fallback",
         "!^\\+4930(.*)$!\\1!t!40", "", "", "<sip:+4930999@p>", "sip:+4930777@p", "40", "sip:40@example.org",
         "User not found for account 999 in domain example.org"},
        {"a pattern on the request URI that matches", "!^\\+4930(.*)$!\\1!!", "", "", "<sip:x@p>",
         "sip:+4930" "41@p", "41", "sip:41@example.org", ""},
        {"a pattern that does not match is skipped for the next entry", "!^\\+1(.*)$!\\1! 40", "", "",
         "<sip:x@p>", "sip:+4930123@p", "40", "sip:40@example.org", ""},
        {"the s flag asks for a sips URI", "!^\\+4930(.*)$!\\1!s", "", "", "<sip:x@p>", "sip:+493041@p", "41",
         "sips:41@example.org", ""},
        {"no entries: the dialled number in global form", "", "", "", "<sip:x@p>", "sip:0305550" "00@p",
         "+4930555000", "sip:+4930555000@example.org", ""},
        {"use_epid: the number as it came names the endpoint first", "", "true", "", "<sip:x@p>", "sip:box-7@p",
         "+4930555000", "sip:+4930555000@example.org", "Looking for EPID box-7"},
        {"an unidentified number without dialplan empties the URI", "", "", "", "<sip:x@p>", "sip:+4930666@p", "",
         "", "Domain trunk Provider@example.org could not identify user for +4930666"},
        {"an unidentified number with dialplan goes on by number", "", "", "true", "<sip:x@p>", "sip:+4930666@p",
         "", "sip:+4930666@p", ""},
    };
    for (const destination_case& c : cases) {
        forget_log(c.why);
        trunk_column(column::dial_extension, c.dial_extension);
        trunk_column(column::use_epid, c.use_epid);
        trunk_column(column::dialplan, c.dialplan);
        dialog_state_event e = event_of("<sip:5551234@p>;tag=1", c.to, c.uri);
        incoming_call_values call = values_of(e);
        // values_of fills just uri_text, but the mapping works on request_uri and leaves its
        // result there, so it is set here first.
        call.request_uri.set(e.uri);
        map_trunk_call_destination(3, e, call);
        // A call without a destination must give an empty name here. The URI then tells the two
        // outcomes apart: emptied without a dialplan, left as dialled with one.
        EXPECT_EQ(text_of(get_account_name(call.destination_account)), c.want_account) << c.why;
        EXPECT_EQ(text_of(call.request_uri.get_text()), c.want_uri) << c.why;
        // The domain is checked only where an account was found.
        if (!c.want_account.empty()) {
            EXPECT_EQ(call.destination_domain, 1) << c.why;
        }
        if (!c.log.empty()) {
            EXPECT_TRUE(logged(c.log)) << c.why;
        }
    }
}

}  // namespace trunk_call_numbers_test
