// The records of ending legs over the real tables on a pinned wall clock:
// which legs get a `cdrt` or `cdre` row, every cell of them (read back from
// the row files), the missed-call rule over several ringing legs, the email
// of an extension that asks for every record, and the hook through which the
// call model's end of a leg reaches the writer.
#include <gtest/gtest.h>

#include "calls/call_ending.h"
#include "calls/call_record_hooks.h"
#include "accounts/extension_fields.h"
#include "cdr_fixture.h"
#include "db/column_names.h"
#include "db/row_file.h"
#include "runtime/files.h"

namespace leg_records_test {

class leg_records : public cdr_test {
protected:
    // The cells of a record row as its file holds them.
    static std::string stored(table& t, int row, const char* column)
    {
        table_row parsed;
        parsed.cells.resize(t.columns.size());
        str text = read_file(t.row_path(row), false);
        EXPECT_TRUE(row_file_parse(t, text, parsed)) << row;
        return text_of(parsed.cells[t.column_index(column)]);
    }

    static std::vector<std::string> extension_types()
    {
        std::vector<std::string> out;
        for (int row = cdre.first_row_id(); row != 0; row = cdre.next_row_id(row))
            out.push_back(cell(cdre, row, "u") + ":" + cell(cdre, row, "ct"));
        return out;
    }
};

// A trunk leg placed by 201: every cell of its row, as the file holds it.
TEST_F(leg_records, a_trunk_leg_gets_one_row_with_every_cell)
{
    int call = make_call("a84b4c76e66710@pc33", "\"Alice\" <sip:201@example.com>", "<sip:+4930123@example.com>");
    cobjs.set(call, column::cmc, "77", false, false);
    cobjs.set(call, column::ia, decimal(ext_202), false, false);
    int leg = make_leg(call, false, "out-1", 2, 5);
    legs.set(leg, column::trunk, decimal(trunk), false, false);
    legs.set(leg, column::cr, "+4930123", false, false);
    legs.set(leg, column::cu, decimal(ext_201), false, false);
    legs.set(leg, column::cc, "0.12", false, false);
    legs.set(leg, column::source, "192.0.2.7:5060", false, false);
    legs.set(leg, column::stat, "MOS=4.1", false, false);
    legs.set(leg, column::rec, "recordings/r1.wav", false, false);
    legs.set(leg, column::type, "trunk", false, false);
    at(8500);

    write_leg_cdr(call, leg);

    ASSERT_EQ(cdrt.row_count(), 1);
    EXPECT_EQ(cdre.row_count(), 0);
    int row = cdrt.first_row_id();
    const char* expected[][2] = {
        {"cid", "a84b4c76e66710@pc33"}, {"f", "\"Alice\" <sip:201@example.com>"},
        {"t", "<sip:+4930123@example.com>"}, {"o", "out"}, {"r", "+4930123"}, {"l", "201"},
        {"u", "0.12"}, {"p", "192.0.2.7:5060"}, {"vq", "MOS=4.1"}, {"cmc", "77"},
        {"rec", "recordings/r1.wav"}, {"y", "trunk"}, {"x", "202"},
    };
    for (auto& e : expected)
        EXPECT_EQ(stored(cdrt, row, e[0]), e[1]) << e[0];
    EXPECT_EQ(stored(cdrt, row, "i"), std::to_string(trunk));
    EXPECT_EQ(stored(cdrt, row, "d"), std::to_string(domain));
    EXPECT_EQ(stored(cdrt, row, "s"), seconds_text(2) + ".0");
    EXPECT_EQ(stored(cdrt, row, "c"), seconds_text(5) + ".0");
    EXPECT_EQ(stored(cdrt, row, "e"), seconds_text(8) + ".500");
}

struct leg_case {
    const char* why;
    const char* trunk;       // leg `trunk`
    bool extension;          // leg `ext` is 202
    bool inbound;
    bool answered;
    const char* mark;        // call `tr`
    int trunk_rows;
    std::vector<std::string> extension_rows;   // "<ext>:<ct>"
};

TEST_F(leg_records, which_legs_get_which_rows)
{
    const leg_case cases[] = {
        {"an unanswered outgoing trunk leg still gets its row", "T", false, false, false, "", 1, {}},
        {"an answered incoming trunk leg", "T", false, true, true, "", 1, {}},
        {"the loopback word is no trunk", "loopback", false, false, true, "", 0, {}},
        {"an empty trunk is none", "", false, false, true, "", 0, {}},
        {"a leg towards the extension that it answered", "", true, false, true, "", 0, {"E:r"}},
        {"a leg from the extension that was answered", "", true, true, true, "", 0, {"E:d"}},
        {"an unanswered leg towards the extension", "", true, false, false, "", 0, {}},
        {"an unanswered leg towards the extension of a missed call", "", true, false, false, "missed", 0, {"E:m"}},
        {"an unanswered leg from the extension of a missed call", "", true, true, false, "missed", 0, {}},
        {"an answered leg of a missed call is received", "", true, false, true, "missed", 0, {"E:m"}},
        {"a leg with both gets both", "T", true, false, true, "", 1, {"E:r"}},
        {"a leg with neither gets none", "", false, true, true, "", 0, {}},
    };
    int n = 0;
    for (const leg_case& c : cases) {
        SCOPED_TRACE(c.why);
        cdrt.clear();
        cdre.clear();
        std::string id = "call-" + std::to_string(++n);
        int call = make_call(id.c_str(), "<sip:201@example.com>", "<sip:202@example.com>");
        cobjs.set(call, column::tr, c.mark, false, false);
        int leg = make_leg(call, c.inbound, id.c_str(), 0, c.answered ? 1 : -1);
        legs.set(leg, column::trunk, std::string(c.trunk) == "T" ? decimal(trunk) : str(c.trunk), false, false);
        if (c.extension)
            legs.set(leg, column::ext, decimal(ext_202), false, false);
        write_leg_cdr(call, leg);
        EXPECT_EQ(cdrt.row_count(), c.trunk_rows);
        std::vector<std::string> expected;
        for (const std::string& e : c.extension_rows)
            expected.push_back(std::to_string(ext_202) + e.substr(1));
        EXPECT_EQ(extension_types(), expected);
    }
}

// The headline call's rows from its legs: 201 dials 202, 202 answers, three
// seconds of talk; 201's leg came in ("d"), 202's went out ("r").
TEST_F(leg_records, an_extension_call_leaves_a_dialled_and_a_received_row)
{
    int call = make_call("head-1", "<sip:201@example.com>", "<sip:202@example.com>");
    int caller = make_leg(call, true, "head-1", 0, 2);
    legs.set(caller, column::ext, decimal(ext_201), false, false);
    legs.set(caller, column::to, "<sip:202@example.com>", false, false);
    int callee = make_leg(call, false, "head-2", 0, 2);
    legs.set(callee, column::ext, decimal(ext_202), false, false);
    legs.set(callee, column::to, "<sip:202@example.com>", false, false);
    at(5000);
    write_leg_cdr(call, caller);
    write_leg_cdr(call, callee);
    ASSERT_EQ(cdre.row_count(), 2);
    int first = cdre.first_row_id();
    int second = cdre.next_row_id(first);
    EXPECT_EQ(stored(cdre, first, "u"), std::to_string(ext_201));
    EXPECT_EQ(stored(cdre, first, "ct"), "d");
    EXPECT_EQ(stored(cdre, first, "o"), "in");
    EXPECT_EQ(stored(cdre, second, "u"), std::to_string(ext_202));
    EXPECT_EQ(stored(cdre, second, "ct"), "r");
    EXPECT_EQ(stored(cdre, second, "o"), "out");
    for (int row : {first, second}) {
        EXPECT_EQ(stored(cdre, row, "cid"), "head-1");
        EXPECT_EQ(stored(cdre, row, "i"), "head-1");
        EXPECT_EQ(stored(cdre, row, "r"), "<sip:202@example.com>");
        EXPECT_EQ(stored(cdre, row, "c"), seconds_text(2) + ".0");
        EXPECT_EQ(stored(cdre, row, "e"), seconds_text(5) + ".0");
        EXPECT_EQ(stored(cdre, row, "d"), std::to_string(domain));
    }
}

// 201 hangs up while two phones of 202 ring: the call is marked missed, and
// only the first of the two legs towards 202 leaves a row. Another call with
// another From text is a call of its own.
TEST_F(leg_records, a_missed_call_that_rang_two_phones_leaves_one_row)
{
    int call = make_call("miss-1", "<sip:201@example.com>", "<sip:202@example.com>");
    cobjs.set(call, column::tr, "missed", false, false);
    int phone_a = make_leg(call, false, "ring-a", 0, -1);
    int phone_b = make_leg(call, false, "ring-b", 0, -1);
    for (int leg : {phone_a, phone_b})
        legs.set(leg, column::ext, decimal(ext_202), false, false);
    write_leg_cdr(call, phone_a);
    write_leg_cdr(call, phone_b);
    EXPECT_EQ(extension_types(), std::vector<std::string>{std::to_string(ext_202) + ":m"});
    EXPECT_EQ(cell(cdre, cdre.first_row_id(), "c"), "");
}

// An extension whose email_all is "true" gets each new row by email; the
// others do not.
TEST_F(leg_records, an_extension_that_asks_gets_each_row_by_email)
{
    set_extension_field(ext_202, column::email_all, "true");
    set_extension_field(ext_202, column::email_address, "two@example.com");
    set_extension_field(ext_201, column::email_address, "one@example.com");
    int call = make_call("mail-1", "<sip:201@example.com>", "<sip:202@example.com>");
    int to_202 = make_leg(call, false, "m-2", 0, 1);
    legs.set(to_202, column::ext, decimal(ext_202), false, false);
    int from_201 = make_leg(call, true, "m-1", 0, 1);
    legs.set(from_201, column::ext, decimal(ext_201), false, false);
    write_leg_cdr(call, to_202);
    write_leg_cdr(call, from_201);
    std::vector<spooled_mail> sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "<two@example.com>");
    EXPECT_EQ(sent[0].subject, "CDR for call with <sip:201@example.com>");
}

// A report without a score leaves the picture as it was; one with a score
// marks it.
TEST_F(leg_records, a_report_without_a_score_leaves_the_graph_alone)
{
    str before;
    write_calls_bitmap(before, false);
    int call = make_call("vq-1", "<sip:201@example.com>", "<sip:202@example.com>");
    int leg = make_leg(call, false, "vq-1", 0, 1);
    legs.set(leg, column::stat, "CallID: x\r\nMOS: none", false, false);
    write_leg_cdr(call, leg);
    str after;
    write_calls_bitmap(after, false);
    EXPECT_TRUE(after == before);
    int scored = make_leg(call, false, "vq-2", 0, 1);
    legs.set(scored, column::stat, "LocalMetrics:\r\nQualityEst:MOSLQ=4.1 MOSCQ=3.3\r\n", false, false);
    at(600000);
    write_leg_cdr(call, scored);
    write_calls_bitmap(after, false);
    EXPECT_FALSE(after == before);
}

// The call model ends a leg through its hook: with the writer installed the
// leg's row is written before the leg is gone, and the call's own row in
// `cdri` is purged by the same rule.
TEST_F(leg_records, ending_a_leg_through_the_call_model_writes_its_record)
{
    call_record_calls = call_record_entries();
    int call = make_call("end-1", "<sip:201@example.com>", "<sip:+4930123@example.com>");
    cobjs.set(call, column::state, "connected", false, false);
    cobjs.set(call, column::st, "dt", false, false);
    cobjs.set(call, column::ss, walltime(start_ms).to_text(), false, false);
    int leg = make_leg(call, false, "end-1", 0, 1);
    legs.set(leg, column::trunk, decimal(trunk), false, false);
    int old = cdri.new_row(false);
    cdri.set(old, column::s, walltime(start_ms - 604801000ull).to_text(), false, false);
    at(4000);
    end_leg(call, leg, str("MOS: 4.2"));
    call_record_calls = {nullptr, nullptr};
    EXPECT_FALSE(legs.has_row(leg));
    ASSERT_EQ(cdrt.row_count(), 1);
    EXPECT_EQ(cell(cdrt, cdrt.first_row_id(), "vq"), "MOS: 4.2");
    EXPECT_FALSE(cdri.has_row(old));
    EXPECT_EQ(cdri.row_count(), 1);
}

}  // namespace leg_records_test
