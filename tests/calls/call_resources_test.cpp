// The call resources over the real tables: cost-center codes and the
// recordings they rename, the callers' address book (row files), ringback
// files on disk, account placeholders of destination templates, trunk
// credentials of incoming dialogs, CO lines held by legs and the leg lookups.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "accounts/caller_identity.h"
#include "accounts/number_forms.h"
#include "call_model_fixture.h"
#include "calls/call_resources.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/random.h"

namespace call_resources_test {

// Runs the helpers behind a call against tables that each test fills itself, then checks the cells
// they change, the rows and files they leave and the commands they queue. Rows refer to each other
// by row number written as decimal text: a leg's ref names its call, and a call's domain cell
// names its domain. The table-driven tests write or rewrite their rows for each case before they
// call the helper, so one case does not lean on the result of another. Reading the command queue
// also empties it, so a check sees what was queued since the last reading.
class call_resources : public call_model_test {
protected:
    void TearDown() override
    {
        // random_cost_center_codes leaves the draws pinned to 5. Without this reset the pin would
        // outlive its test and later tests would draw the same digit again.
        random_int_pin(-1);
        call_model_test::TearDown();
    }

    // The returned row number is the domain's id in the cells of the other tables.
    static int domain_named(const char* name)
    {
        int domain = domains.new_row(false);
        domains.set(domain, column::name, name, false, false);
        return domain;
    }

    static int call_in(int domain)
    {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::domain, decimal(domain), false, false);
        return call;
    }

    // The ref cell ties the leg to its call. bus_id is the number that commands carry as CallID,
    // cid is the SIP Call-ID that find_leg_by_cid searches for, and rec lists recording names
    // separated by blanks.
    static int leg_in(int call, const char* bus_id, const char* cid = "", const char* rec = "")
    {
        int leg = legs.new_row(false);
        legs.set(leg, column::ref, decimal(call), false, false);
        legs.set(leg, column::id, bus_id, false, false);
        legs.set(leg, column::cid, cid, false, false);
        legs.set(leg, column::rec, rec, false, false);
        return leg;
    }

    static std::string commands()
    {
        // The bodies are joined in queue order without a separator, so a case that expects two
        // commands writes their texts one after the other. The tests read an empty result as no
        // command sent.
        std::string out;
        for (const std::string& text : take_queued())
            out += body_of(text);
        return out;
    }
};

// One pattern applied to a domain with a given last code. The domain's cell and the call's cell
// are expected separately because an unknown pattern changes the second but not the first.
struct cmc_case {
    const char* pattern;
    const char* last_cmc;       // the domain's before
    const char* code;
    const char* last_cmc_after;
    const char* call_cmc;       // the call's `cmc` after ("old" before)
};

TEST_F(call_resources, sequential_and_unknown_cost_center_patterns)
{
    // The digit after A is the least width: after 41 comes 42, which A4 pads to 0042, while A0
    // pads nothing and turns 9 into 10. An empty last code counts as 0, so A2 gives 01.
    const cmc_case cases[] = {
        {"A4", "41", "0042", "0042", "0042"},
        {"A0", "9", "10", "10", "10"},
        {"A2", "", "01", "01", "01"},
        {"A3", "2147483647", "001", "001", "001"},   // the largest count starts again at 1
        {"X3", "41", "", "41", ""},      // unknown: the empty code is still set
        {"", "41", "", "41", "old"},     // empty: nothing changes
    };
    int domain = domain_named("example.com");
    for (const cmc_case& c : cases) {
        domains.set(domain, column::last_cmc, c.last_cmc, false, false);
        int call = call_in(domain);
        // The old value tells writing an empty code apart from writing nothing: X3 must leave the
        // cell empty, the empty pattern must leave "old".
        cobjs.set(call, column::cmc, "old", false, false);
        EXPECT_EQ(text_of(generate_cmc(call, domain, c.pattern)), c.code) << c.pattern;
        EXPECT_EQ(cell(domains, domain, "last_cmc"), c.last_cmc_after) << c.pattern;
        EXPECT_EQ(cell(cobjs, call, "cmc"), c.call_cmc) << c.pattern;
    }
}

// Random codes avoid those the domain's address book holds; with every try
// taken (the draws pinned) the last one is used anyway.
TEST_F(call_resources, random_cost_center_codes)
{
    int domain = domain_named("example.com");
    int call = call_in(domain);
    std::regex six_digits("^[0-9]{6}$");
    // The address book holds no code yet, so these draws check the form alone, including that
    // leading zeros are kept to fill six digits.
    for (int i = 0; i < 50; i++)
        EXPECT_TRUE(std::regex_match(text_of(generate_cmc(call, domain, "R6")), six_digits));

    random_int_pin(5);   // every digit 5
    int row = adrbook.new_row(false);
    // The first lookup must ignore this row, since codes have to be unique within one domain and
    // the row belongs to the next domain number.
    adrbook.set(row, column::domain, decimal(domain + 1), false, false);
    adrbook.set(row, column::cmc, "5555", false, false);
    EXPECT_EQ(text_of(generate_cmc(call, domain, "R4")), "5555");   // in use by another domain only
    adrbook.set(row, column::domain, decimal(domain), false, false);
    // Now the row is in the call's own domain and every try gives 5555 again. The check therefore
    // also proves that the search gives up after a limited number of tries.
    EXPECT_EQ(text_of(generate_cmc(call, domain, "R4")), "5555");
    EXPECT_EQ(cell(cobjs, call, "cmc"), "5555");
}

TEST_F(call_resources, a_cost_center_code_renames_recordings_with_the_placeholder)
{
    struct rename_case {
        const char* code;
        const char* commands;
    };
    // For the code 77, leg 21 gets its new name and leg 23 has its first placeholder replaced
    // while the second stays. Leg 22 has no placeholder and leg 24 belongs to another call, so
    // neither gets a command.
    const rename_case cases[] = {
        {"77",
         "<sns:ChangeRecordFilename><CallID>21</CallID><ID>tape</ID><RecordFile>recordings/a-77-b.wav</RecordFile>"
         "</sns:ChangeRecordFilename>"
         "<sns:ChangeRecordFilename><CallID>23</CallID><ID>tape</ID><RecordFile>x77 y-%cmc%.wav</RecordFile>"
         "</sns:ChangeRecordFilename>"},
        // A code from outside is a file-name part: one that could leave the
        // recordings' directory renames nothing.
        {"../../etc/x", ""},
        {"1/2", ""},
    };
    for (const rename_case& c : cases) {
        int call = call_in(1);
        leg_in(call, "21", "", "recordings/a-%cmc%-b.wav");
        leg_in(call, "22", "", "recordings/plain.wav");
        leg_in(call, "23", "", "x%cmc% y-%cmc%.wav");
        leg_in(call_in(1), "24", "", "other-%cmc%.wav");
        set_call_cmc(call, c.code);
        EXPECT_EQ(commands(), c.commands) << c.code;
        // The call keeps the code as given even when it was refused as part of a file name.
        EXPECT_EQ(cell(cobjs, call, "cmc"), c.code);
        // The leg's own list keeps the name with the placeholder; the new name goes out in the
        // command alone.
        EXPECT_EQ(cell(legs, legs.find_row(column::id, "21"), "rec"), "recordings/a-%cmc%-b.wav");
        // The next case uses the same bus ids again. Leftover legs would let find_row return one
        // from an earlier case.
        legs.clear();
    }
}

TEST_F(call_resources, a_phone_number_caller_enters_the_address_book_once)
{
    int domain = domain_named("example.com");
    // Country and area code let the seven-digit 5551234 become a global number. The expected value
    // below comes from the same conversion, so this test does not fix its exact form.
    domains.set(domain, column::country_code, "1", false, false);
    domains.set(domain, column::area_code, "212", false, false);
    struct caller_case {
        const char* from;
        int owner;
        int days;
        bool added;
        const char* expires;
    };
    // A caller enters the book when the From URI has a user part and user=phone. Owner 0 means the
    // domain's common book and leaves the user cell empty. 30 days give a literal expiry date,
    // which holds as long as the fixture's clock stands still; 0 days leave the cell empty.
    const caller_case cases[] = {
        {"\"Ann\" <sip:5551234@carrier.net;user=phone>;tag=1", 7, 30, true, "20270112"},
        {"<sip:5551234@carrier.net;user=phone>", 7, 30, true, "20270112"},      // the same row again
        {"<sip:5551234@carrier.net;user=phone>", 0, 0, true, ""},               // the common book
        {"<sip:5551234@carrier.net>", 7, 30, false, ""},                        // no user=phone
        {"<sip:5551234@carrier.net;user=ip>", 7, 30, false, ""},
        {"<sip:carrier.net;user=phone>", 7, 30, false, ""},                     // no user part
    };
    std::vector<int> rows;
    for (const caller_case& c : cases) {
        int call = call_in(domain);
        cobjs.set(call, column::from, c.from, false, false);
        int row = add_caller_to_adrbook(call, c.owner, domain, c.days);
        EXPECT_EQ(row != 0, c.added) << c.from;
        // The zeros of refused callers are stored too, so that an index in rows matches the index
        // in cases.
        rows.push_back(row);
        if (row == 0)
            continue;
        EXPECT_EQ(cell(adrbook, row, "number"), text_of(to_global_number_for_domain(domain, "5551234")));
        EXPECT_EQ(cell(adrbook, row, "display_number"), "5551234");
        EXPECT_EQ(cell(adrbook, row, "user"), c.owner ? std::to_string(c.owner) : "");
        EXPECT_EQ(cell(adrbook, row, "expires"), c.expires) << c.from;
        EXPECT_TRUE(file_exists(adrbook.row_path(row)));
    }
    // Owner 7 gets one row for both calls, while the common book needs its own row for the same
    // number. That makes two rows in all.
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_NE(rows[0], rows[2]);
    EXPECT_EQ(adrbook.row_count(), 2);
}

TEST_F(call_resources, ringback_files_must_exist_and_stay_inside)
{
    write_file("RIFF", "own.wav");
    write_file("RIFF", "domain.wav");
    write_file("", "empty.wav");
    // With this directory in place sub/../own.wav does lead to an existing file, so its refusal is
    // due to the form of the path and not to a missing file.
    make_directories("sub");
    // The case table keeps a pointer into this string, so it must live as long as the table.
    std::string absolute = dir + "/own.wav";
    struct ringback_case {
        const char* rf;
        const char* rb;
        const char* expected;
    };
    // The account's rf is tried first, then the domain's rb, then the built-in file. An empty file
    // counts as missing.
    const ringback_case cases[] = {
        {"own.wav", "domain.wav", "own.wav"},
        {"missing.wav", "domain.wav", "domain.wav"},
        {"empty.wav", "", "$t/ringback.wav"},
        {"missing.wav", "", "$t/ringback.wav"},
        {"", "missing.wav", "$t/ringback.wav"},
        {"sub/../own.wav", "", "$t/ringback.wav"},
        {absolute.c_str(), "", "$t/ringback.wav"},
    };
    int domain = domain_named("example.com");
    for (const ringback_case& c : cases) {
        int account = users.new_row(false);
        users.set(account, column::domain, decimal(domain), false, false);
        users.set(account, column::rf, c.rf, false, false);
        domains.set(domain, column::rb, c.rb, false, false);
        EXPECT_EQ(text_of(ringback_file(account)), c.expected) << c.rf << " " << c.rb;
    }
    EXPECT_EQ(text_of(ringback_file(0)), "$t/ringback.wav");
}

TEST_F(call_resources, account_placeholders_of_a_template)
{
    int domain = domain_named("example.com");
    int alias = user_alias.new_row(false);
    user_alias.set(alias, column::name, "alice", false, false);
    int account = users.new_row(false);
    users.set(account, column::domain, decimal(domain), false, false);
    users.set(account, column::alias, decimal(alias), false, false);
    users.set(account, column::ani, "4930123456", false, false);
    users.set(account, column::param1, "p1", false, false);
    users.set(account, column::param3, "p3", false, false);
    // The expected text uses the number as get_account_ani returns it, which need not equal the
    // cell. If it were empty, the $a and $A case would prove nothing.
    std::string ani = text_of(get_account_ani(account));
    ASSERT_FALSE(ani.empty());
    struct placeholder_case {
        const char* text;
        int account;
        const char* caller;
        std::string expected;
    };
    // In "$$1 a$zb" the pair $$ yields one dollar, the 1 after it stays plain text and the unknown
    // $z vanishes, which gives "$1 ab". $f discards the text around it and leaves the caller's
    // user part. A last lone dollar is dropped here, whereas expand_recording_name keeps it.
    const placeholder_case cases[] = {
        {"sip:$1@gw;$3", account, "", "sip:p1@gw;p3"},
        {"$u/$U-$a.$A", account, "", "alice/alice-" + ani + "." + ani},
        {"$$1 a$zb", account, "", "$1 ab"},
        {"vm-$2", account, "", ""},                           // empty param2 empties it all
        {"vm-$1", 0, "", ""},                                 // no account
        {"plain", 0, "", "plain"},
        {"pre-$1-$fpost", account, "\"B\" <sip:4711@h>", "4711"},
        {"$f", account, "", ""},
        {"tail$", account, "", "tail"},
    };
    for (const placeholder_case& c : cases)
        EXPECT_EQ(text_of(expand_account_placeholders(c.text, c.account, c.caller)), c.expected) << c.text;
}

TEST_F(call_resources, trunk_credentials_for_an_incoming_dialog)
{
    int by_account = trunks.new_row(false);
    trunks.set(by_account, column::reg_account, "acct", false, false);
    trunks.set(by_account, column::reg_pass, "p&w", false, false);
    int by_user = trunks.new_row(false);
    trunks.set(by_user, column::reg_user, "usr", false, false);
    trunks.set(by_user, column::reg_account, "acct", false, false);
    trunks.set(by_user, column::reg_pass, "pw", false, false);
    struct credentials_case {
        std::string trunk;
        const char* commands;
    };
    // reg_user is preferred, and reg_account stands in when it is empty. The password p&w must
    // arrive escaped as XML. An empty trunk or trunk 0 sends no command.
    const credentials_case cases[] = {
        {std::to_string(by_account),
         "<sns:SetDialogCredentials><CallID>31</CallID><Username>acct</Username><Password>p&amp;w</Password>"
         "</sns:SetDialogCredentials>"},
        {std::to_string(by_user),
         "<sns:SetDialogCredentials><CallID>31</CallID><Username>usr</Username><Password>pw</Password>"
         "</sns:SetDialogCredentials>"},
        {"", ""},
        {"0", ""},
    };
    for (const credentials_case& c : cases) {
        set_trunk_dialog_credentials("31", c.trunk.c_str());
        EXPECT_EQ(commands(), c.commands) << c.trunk;
    }
}

// CO-line cells change in memory: no row file is written for them.
TEST_F(call_resources, a_leg_seizes_and_releases_a_co_line)
{
    int line = colines.new_row(false);
    colines.set(line, column::user, "5", false, false);
    colines.set(line, column::ts, "0000018c2f1a0000", false, false);
    // This line is held by leg 8 and must come through both releases unchanged, since a release
    // looks for the leg's number.
    int other = colines.new_row(false);
    colines.set(other, column::leg, "8", false, false);

    // Seizing also clears the user and the time stamp that the line held before.
    seize_co_line(line, 7);
    EXPECT_EQ(cell(colines, line, "leg"), "7");
    EXPECT_EQ(cell(colines, line, "user"), "");
    EXPECT_EQ(cell(colines, line, "ts"), "");
    release_co_line(9);   // holds none
    EXPECT_EQ(cell(colines, line, "leg"), "7");
    release_co_line(7);
    EXPECT_EQ(cell(colines, line, "leg"), "");
    EXPECT_EQ(cell(colines, other, "leg"), "8");
    EXPECT_FALSE(file_exists(colines.row_path(line)));
}

TEST_F(call_resources, legs_by_sip_call_id_and_domain)
{
    int one = domain_named("one.example");
    int two = domain_named("two.example");
    int in_two = leg_in(call_in(two), "1", "x@h");
    int in_one = leg_in(call_in(one), "2", "x@h");
    int later_in_one = leg_in(call_in(one), "3", "x@h");
    int other_cid = leg_in(call_in(one), "4", "y@h");
    // Clearing and setting the cell again changes the order in the index but not the row numbers.
    // The lookup must still return in_one, so it cannot simply take the first index entry of the
    // domain.
    legs.set(in_one, column::cid, "", false, false);        // moved behind later_in_one in the index
    legs.set(in_one, column::cid, "x@h", false, false);
    EXPECT_EQ(find_leg_by_cid(one, "x@h"), in_one);
    EXPECT_EQ(find_leg_by_cid(two, "x@h"), in_two);
    // The Call-ID y@h exists, but in the other domain, so the result is 0.
    EXPECT_EQ(find_leg_by_cid(two, "y@h"), 0);
    EXPECT_EQ(find_leg_by_cid(one + 5, "x@h"), 0);
    EXPECT_TRUE(legs_in_same_domain(in_one, later_in_one));
    EXPECT_TRUE(legs_in_same_domain(in_one, other_cid));
    EXPECT_FALSE(legs_in_same_domain(in_one, in_two));
    // No leg has the number 99; a missing leg shares a domain with nobody.
    EXPECT_FALSE(legs_in_same_domain(in_one, 99));
}

}  // namespace call_resources_test
