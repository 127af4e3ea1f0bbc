// The call status listing of the diagnostic page over call objects and legs
// made in the call tables: every row of a call and of a leg byte for byte,
// the order of calls and legs, no text without calls, a leg whose call
// object is gone left out, and the texts of callers and phones HTML-escaped.
#include <gtest/gtest.h>

#include <string>

#include "call_model_fixture.h"
#include "calls/call_status_listing.h"
#include "calls/calls.h"
#include "db/column_names.h"

namespace call_status_listing_test {

// Builds call and leg rows straight in the `cobjs` and `legs` tables, prints them with
// `print_call_objects()` and compares the returned text. The two tables are the state shared
// between the helpers and the listing, so a test fills them first and prints afterwards.
// `call_object` comes before `leg_of`, because a leg needs the row id of its call. The
// `empty_..._rows` helpers give the expected text for rows with no cells set, which lets the order
// test compare whole listings; the other tests spell out their expected text.
class call_status_listing : public call_model_test {
protected:
    // Takes column names with their texts and writes them in list order, so a column named twice
    // ends with the later text. Columns left out stay empty, and `{}` gives the row that
    // `empty_call_rows` describes. The returned row id is what legs put in `ref`.
    static int call_object(std::initializer_list<std::pair<const char*, const char*>> cells)
    {
        int row = cobjs.new_row(false);
        for (const auto& c : cells)
            cobjs.set(row, c.first, c.second, false, false);
        return row;
    }
    // `ref` is written before the listed cells, so a `ref` in the list would replace the one made
    // from `call`. The number is not checked against `cobjs`: passing an id without a row is how
    // the tests make an orphan.
    static int leg_of(int call, std::initializer_list<std::pair<const char*, const char*>> cells)
    {
        int row = legs.new_row(false);
        legs.set(row, column::ref, str(call, 0), false, false);
        for (const auto& c : cells)
            legs.set(row, c.first, c.second, false, false);
        return row;
    }
    // The rows of a call object whose cells are all empty but its id.
    static std::string empty_call_rows(int id)
    {
        // An empty column still prints its label, with nothing after the equals sign, and the
        // third row is blank for every call. For row id 4 the text starts with "cobj=4 domain=
        // cid=". The variables stop at `ivr_var6`, although the table also has an `i7`.
        return "<tr><td colspan=\"2\">cobj=" + std::to_string(id) + " domain= cid=</td></tr>\r\n"
               "<tr><td colspan=\"2\">state= primary_leg=</td></tr>\r\n"
               "<tr><td colspan=\"2\"></td></tr>\r\n"
               "<tr><td colspan=\"2\">from= to=</td></tr>\r\n"
               "<tr><td colspan=\"2\">segment_start= segment_type=</td></tr>\r\n"
               "<tr><td colspan=\"2\">duration_ivr= duration_ring= duration_talk=</td></tr>\r\n"
               "<tr><td colspan=\"2\">hold_start= duration_hold=</td></tr>\r\n"
               "<tr><td colspan=\"2\">termination_reason=</td></tr>\r\n"
               "<tr><td colspan=\"2\">ivr_type= ivr_user= ivr_extension=</td></tr>\r\n"
               "<tr><td colspan=\"2\">ivr_state=</td></tr>\r\n"
               "<tr><td colspan=\"2\">lang= ivr_files=</td></tr>\r\n"
               "<tr><td colspan=\"2\">ivr_var1= ivr_var2= ivr_var3= ivr_var4= ivr_var5= ivr_var6=</td></tr>\r\n"
               "<tr><td colspan=\"2\">clip=</td></tr>\r\n"
               "<tr><td colspan=\"2\">loop= history= diversion=</td></tr>\r\n"
               "<tr><td colspan=\"2\">cmc= priority=</td></tr>\r\n";
    }
    // The rows of a leg whose cells are all empty but its id and `ref`.
    static std::string empty_leg_rows(int id, int call)
    {
        // Two different ids meet in the first row: `leg=` is the row id in the table, while
        // `call_id=` is the leg's own `id` column, empty here. Only this first row gives its
        // indenting cell a width.
        return "<tr><td width=\"50\"></td><td>leg=" + std::to_string(id) + " reference=" + std::to_string(call) +
               " call_id=</td></tr>\r\n"
               "<tr><td></td><td>extension= trunk=</td></tr>\r\n"
               "<tr><td></td><td>registration=</td></tr>\r\n"
               "<tr><td></td><td>inbound= from= to=</td></tr>\r\n"
               "<tr><td></td><td>state=</td></tr>\r\n"
               "<tr><td></td><td>start= connect=</td></tr>\r\n"
               "<tr><td></td><td>dtmf_digits= dtmf_stamp=</td></tr>\r\n"
               "<tr><td></td><td>connect_symbol=</td></tr>\r\n"
               "<tr><td></td><td>group_party=</td></tr>\r\n"
               "<tr><td></td><td>charge_user= charge_remote_party= charge_price= charge_duration= charge_cost="
               "</td></tr>\r\n"
               "<tr><td></td><td>secure= codec=</td></tr>\r\n"
               "<tr><td></td><td>tap= listener=</td></tr>\r\n"
               "<tr><td></td><td>source=</td></tr>\r\n"
               "<tr><td></td><td>rec=</td></tr>\r\n"
               "<tr><td></td><td>picture=</td></tr>\r\n"
               "<tr><td></td><td>dp_prio=</td></tr>\r\n"
               "<tr><td></td><td>tapi=</td></tr>\r\n";
    }
};

// Needs both tables empty at the start, since a single call object left over would already give
// text.
TEST_F(call_status_listing, no_call_objects_give_no_text)
{
    EXPECT_EQ(text_of(print_call_objects()), "");
    // A leg alone (its call object gone) does not make a listing either.
    leg_of(9, {{"id", "5"}, {"from", "sip:41@d"}});
    // `legs` now holds a row but `cobjs` still has none, so the reference to call 9 leads nowhere.
    // A listing that walked the legs instead of the calls would fail here.
    EXPECT_EQ(text_of(print_call_objects()), "");
}

TEST_F(call_status_listing, every_column_in_its_row)
{
    // Columns that the page leaves out, here `i7` and `tp`, get a text starting with "hidden",
    // which the last check searches for. The label `cid=` shows the call object's `id` column.
    // `leg` is plain text here: "1" is printed as `primary_leg=1` whatever row id the leg below
    // receives.
    int call = call_object({{"id", "abc@h"}, {"leg", "1"}, {"from", "sip:41@d"}, {"to", "sip:42@d"},
                            {"ss", "1797204600.5"}, {"st", "talk"}, {"dw", "10"}, {"dr", "2000"}, {"dt", "3000"},
                            {"hs", "1797204601"}, {"dh", "40"}, {"tr", "bye"}, {"state", "connected"},
                            {"type", "extension"}, {"is", "ringing"}, {"if", "$a/x $a/y"}, {"i1", "v1"},
                            {"i2", "v2"}, {"i3", "v3"}, {"i4", "v4"}, {"i5", "v5"}, {"i6", "v6"}, {"i7", "hidden7"},
                            {"iu", "7"}, {"ia", "8"}, {"domain", "3"}, {"clip", "true"}, {"lang", "de"},
                            {"history", "h"}, {"diversion", "dv"}, {"loop", "2"}, {"cmc", "99"},
                            {"priority", "1"}, {"tp", "hiddentp"}});
    // The leg's `cid` and `type` are among the hidden columns, while the call's `type` does
    // appear, as `ivr_type`. A new leg column that must stay off the page belongs in this list
    // with a "hidden" text.
    int leg = leg_of(call, {{"id", "11"}, {"cid", "hiddencid"}, {"ext", "7"}, {"trunk", "4"}, {"reg", "12"},
                            {"inbound", "true"}, {"from", "sip:41@d"}, {"to", "sip:42@d"}, {"state", "connected"},
                            {"start", "1797204600.1"}, {"connect", "1797204602.25"}, {"digits", "12#"},
                            {"stamp", "0000000000000abc"}, {"symbol", "x1"}, {"party", "5"}, {"cu", "7"},
                            {"cr", "0049301"}, {"cp", "0.05"}, {"cd", "60"}, {"cc", "0.05"}, {"sec", "true"},
                            {"codec", "PCMU"}, {"tap", "t"}, {"listener", "l"}, {"source", "udp:127.0.0.1:5062"},
                            {"rec", "r.wav"}, {"pic", "p.png"}, {"prio", "3"}, {"stat", "hiddenstat"},
                            {"tapi", "yes"}, {"number", "hiddennumber"}, {"reason", "hiddenreason"},
                            {"redirect", "hiddenredirect"}, {"type", "hiddentype"}});
    // The row ids are inserted at run time because the tables hand them out. The cell texts appear
    // exactly as stored: times stay raw numbers such as 1797204600.5 and durations get no unit.
    std::string expected =
        "<tr><td colspan=\"2\">cobj=" + std::to_string(call) + " domain=3 cid=abc@h</td></tr>\r\n"
        "<tr><td colspan=\"2\">state=connected primary_leg=1</td></tr>\r\n"
        "<tr><td colspan=\"2\"></td></tr>\r\n"
        "<tr><td colspan=\"2\">from=sip:41@d to=sip:42@d</td></tr>\r\n"
        "<tr><td colspan=\"2\">segment_start=1797204600.5 segment_type=talk</td></tr>\r\n"
        "<tr><td colspan=\"2\">duration_ivr=10 duration_ring=2000 duration_talk=3000</td></tr>\r\n"
        "<tr><td colspan=\"2\">hold_start=1797204601 duration_hold=40</td></tr>\r\n"
        "<tr><td colspan=\"2\">termination_reason=bye</td></tr>\r\n"
        "<tr><td colspan=\"2\">ivr_type=extension ivr_user=7 ivr_extension=8</td></tr>\r\n"
        "<tr><td colspan=\"2\">ivr_state=ringing</td></tr>\r\n"
        "<tr><td colspan=\"2\">lang=de ivr_files=$a/x $a/y</td></tr>\r\n"
        "<tr><td colspan=\"2\">ivr_var1=v1 ivr_var2=v2 ivr_var3=v3 ivr_var4=v4 ivr_var5=v5 ivr_var6=v6</td></tr>\r\n"
        "<tr><td colspan=\"2\">clip=true</td></tr>\r\n"
        "<tr><td colspan=\"2\">loop=2 history=h diversion=dv</td></tr>\r\n"
        "<tr><td colspan=\"2\">cmc=99 priority=1</td></tr>\r\n"
        "<tr><td width=\"50\"></td><td>leg=" + std::to_string(leg) + " reference=" + std::to_string(call) +
        " call_id=11</td></tr>\r\n"
        "<tr><td></td><td>extension=7 trunk=4</td></tr>\r\n"
        "<tr><td></td><td>registration=12</td></tr>\r\n"
        "<tr><td></td><td>inbound=true from=sip:41@d to=sip:42@d</td></tr>\r\n"
        "<tr><td></td><td>state=connected</td></tr>\r\n"
        "<tr><td></td><td>start=1797204600.1 connect=1797204602.25</td></tr>\r\n"
        "<tr><td></td><td>dtmf_digits=12# dtmf_stamp=0000000000000abc</td></tr>\r\n"
        "<tr><td></td><td>connect_symbol=x1</td></tr>\r\n"
        "<tr><td></td><td>group_party=5</td></tr>\r\n"
        "<tr><td></td><td>charge_user=7 charge_remote_party=0049301 charge_price=0.05 charge_duration=60 "
        "charge_cost=0.05</td></tr>\r\n"
        "<tr><td></td><td>secure=true codec=PCMU</td></tr>\r\n"
        "<tr><td></td><td>tap=t listener=l</td></tr>\r\n"
        "<tr><td></td><td>source=udp:127.0.0.1:5062</td></tr>\r\n"
        "<tr><td></td><td>rec=r.wav</td></tr>\r\n"
        "<tr><td></td><td>picture=p.png</td></tr>\r\n"
        "<tr><td></td><td>dp_prio=3</td></tr>\r\n"
        "<tr><td></td><td>tapi=yes</td></tr>\r\n";
    std::string got = text_of(print_call_objects());
    EXPECT_EQ(got, expected);
    // Already implied by the comparison above, but it tells a leaked column apart from a mere
    // change of layout.
    EXPECT_EQ(got.find("hidden"), std::string::npos);
}

TEST_F(call_status_listing, calls_and_legs_in_ascending_id_without_orphans)
{
    int first = call_object({});
    int second = call_object({});
    // Legs made out of order: a leg moved to the first call later stands
    // behind the second call's leg in row id, and the orphan in between.
    int b1 = leg_of(second, {});
    // Created after `b1` yet expected before it, because legs are grouped under their call first
    // and ordered by row id within it. If the legs got ids 1 to 4 in order of creation, the page
    // would show 2, 4, 1 and leave out 3.
    int a1 = leg_of(first, {});
    // Just two calls exist, so `second + 5` matches no call row. The `id` of 77 gives the orphan a
    // text that can be searched for.
    int orphan = leg_of(second + 5, {{"id", "77"}});
    int a2 = leg_of(first, {});
    legs.set(b1, column::ref, str(second, 0), false, false);
    std::string expected = empty_call_rows(first) + empty_leg_rows(a1, first) + empty_leg_rows(a2, first) +
                           empty_call_rows(second) + empty_leg_rows(b1, second);
    std::string got = text_of(print_call_objects());
    EXPECT_EQ(got, expected);
    // The space after the number keeps a search for leg 3 from matching leg 31.
    EXPECT_EQ(got.find("leg=" + std::to_string(orphan) + " "), std::string::npos);
    EXPECT_EQ(got.find("call_id=77"), std::string::npos);
}

TEST_F(call_status_listing, texts_of_callers_and_phones_are_escaped)
{
    // The characters `<`, `>` and `&` become decimal references, so "a&b" is shown as "a&#38;b",
    // while double quotes stay as they are. A line break in a value turns into a break tag and a
    // bare newline, without the carriage return.
    struct escape_case {
        const char* table_name;   // "cobjs" or "legs"
        const char* column;
        // Must contain something that escaping changes; a plain text would be found unchanged on
        // the page and fail the last check of the loop.
        const char* value;
        const char* shown;   // the label and value as the page shows them
    } cases[] = {
        {"cobjs", "from", "\"A<\" <sip:41@d>", "from=\"A&#60;\" &#60;sip:41@d&#62;"},
        {"legs", "from", "\"A<\" <sip:41@d>", "from=\"A&#60;\" &#60;sip:41@d&#62;"},
        {"legs", "reg", "<x>", "registration=&#60;x&#62;"},
        {"legs", "source", "<script>", "source=&#60;script&#62;"},
        {"cobjs", "i3", "a&b", "ivr_var3=a&#38;b"},
        {"cobjs", "domain", "<d>", "domain=&#60;d&#62;"},
        {"cobjs", "id", "x<y@h", "cid=x&#60;y@h"},
        {"legs", "cr", "<0049>", "charge_remote_party=&#60;0049&#62;"},
        {"legs", "digits", "1\r\n2", "dtmf_digits=1<br>\n2"},
    };
    for (const escape_case& c : cases) {
        // Both tables start afresh for each case. Otherwise the call's `from` of the first case
        // would still be on the page and satisfy the second case, which expects the same label and
        // text from a leg.
        cobjs.clear();
        legs.clear();
        int call = call_object({});
        // Linked to the call even when the case tests a call column; for the leg cases the link is
        // essential, as an orphan would not be printed.
        int leg = leg_of(call, {});
        if (std::string(c.table_name) == "cobjs")
            cobjs.set(call, c.column, c.value, false, false);
        else
            legs.set(leg, c.column, c.value, false, false);
        std::string got = text_of(print_call_objects());
        EXPECT_NE(got.find(c.shown), std::string::npos) << c.column << "\n" << got;
        // Finding the escaped form is not enough: the raw value must be absent from the whole
        // page, which also catches a text printed a second time unescaped.
        EXPECT_EQ(got.find(c.value), std::string::npos) << c.column;
    }
}

}  // namespace call_status_listing_test
