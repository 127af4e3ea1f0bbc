// The column maps, word lists and recordings of the domain document: what
// serialize_columns writes, parse_columns reads back, and a recording
// travels only between the caller's file name and a numbered member.
#include <gtest/gtest.h>

#include "../runtime/test_dir.h"
#include "db/domain_xml_columns.h"

namespace domain_xml_columns_test {

using domain_xml_columns = temp_dir_test;

TEST_F(domain_xml_columns, columns_round_trip_escaped_in_name_order_without_empties)
{
    // Names sort by byte value, so Upper comes before alpha.
    row_values columns{{"zeta", "z"}, {"alpha", "A & B <Sales> \"q\" 'a'"}, {"empty", ""}, {"Upper", "u"}};
    str xml = serialize_columns(columns, "body");
    EXPECT_EQ(xml, "<body><Upper>u</Upper><alpha>A &amp; B &lt;Sales&gt; &quot;q&quot; &apos;a&apos;</alpha>"
                   "<zeta>z</zeta></body>");
    // With an empty element name the columns come without a wrapper. The substring drops the 6
    // characters of the opening body tag and the 7 of the closing one, 13 in all.
    EXPECT_EQ(serialize_columns(columns, str()), xml.substr(6, xml.length() - 13));
    row_values back;
    // Parsing replaces what the map held, so this entry must not survive.
    back["stale"] = "gone";
    parse_columns(serialize_columns(columns, str()), back);
    // An empty cell is not written, so it cannot come back, and the expected map has to lose it
    // before the comparison.
    columns.erase("empty");
    EXPECT_EQ(back, columns);
}

TEST_F(domain_xml_columns, listed_children_stay_raw_and_in_order)
{
    // The repeated a keeps its last value, 3, while the repeated m gives one list item each time.
    // The first m holds markup and an entity, which must stay undecoded in the list.
    str text = "<a>1</a><m><x>&amp;</x></m><b>2</b><n>first</n><m>second</m><a>3</a>";
    row_values columns;
    std::vector<str> ms, ns;
    parse_columns_with_lists(text, columns, "m", ms, "n", ns);
    EXPECT_EQ(columns, (row_values{{"a", "3"}, {"b", "2"}}));
    EXPECT_EQ(ms, (std::vector<str>{"<x>&amp;</x>", "second"}));
    EXPECT_EQ(ns, (std::vector<str>{"first"}));
    std::vector<str> only;
    // With only n listed, m is an ordinary column again, and its second occurrence wins.
    parse_columns_with_list(text, columns, "n", only);
    EXPECT_EQ(only.size(), 1u);
    EXPECT_EQ(columns["m"], "second");
}

TEST_F(domain_xml_columns, list_words_keep_blanks_and_percents)
{
    // The percent sign has to be encoded along with the blank. Otherwise a literal %20 in a name
    // would decode to a blank; here it travels as %2520.
    const char* cases[][2] = {
        {"Sales Desk", "Sales%20Desk"},
        {"100%", "100%25"},
        {"%20 ", "%2520%20"},
        {"plain", "plain"},
        {"", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(encode_list_word(c[0]), c[1]) << c[0];
        EXPECT_EQ(decode_list_word(c[1]), c[0]) << c[1];
    }
    // Decoding takes any two hex digits and leaves a stray "%" alone.
    EXPECT_EQ(decode_list_word("%41%4a%zz%4"), "AJ%zz%4");
}

TEST_F(domain_xml_columns, recordings_go_by_number_and_only_to_the_callers_file)
{
    ASSERT_EQ(system("mkdir recordings"), 0);
    put("recordings/a.wav", "AAA");
    put("recordings/empty.wav", "");
    recording_map recordings;
    // The counter's value becomes the member's name, and it moves on only when a recording is
    // taken. One of the six cells is, so it ends at 8.
    int counter = 7;
    struct {
        const char* cell;
        bool taken;
    } exports[] = {
        {"recordings/a.wav", true},      {"recordings/missing.wav", false}, {"recordings/empty.wav", false},
        {"", false},                     {"/etc/hostname", false},          {"recordings/../recordings/a.wav", false},
    };
    // A cell that is not taken loses its column altogether, so no path from this system reaches
    // the document. The path with .. is refused although it leads to a file that exists.
    for (auto& e : exports) {
        row_values columns{{"wavfile", e.cell}};
        EXPECT_EQ(export_recording(e.cell, "wavfile", columns, recordings, counter), e.taken) << e.cell;
        EXPECT_EQ(columns.count("wavfile"), e.taken ? 1u : 0u) << e.cell;
    }
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(recordings, (recording_map{{"7", "AAA"}}));

    // The columns cover a member with content, an empty member (8) and a number without a member
    // (9). Column d is not in the map at all.
    member_map members{{"7", "AAA"}, {"8", ""}};
    row_values columns{{"a", "7"}, {"b", "8"}, {"c", "9"}};
    EXPECT_TRUE(import_recording("a", columns, members, "recordings/new_a.wav"));
    EXPECT_FALSE(import_recording("b", columns, members, "recordings/new_b.wav"));
    EXPECT_FALSE(import_recording("c", columns, members, "recordings/new_c.wav"));
    EXPECT_FALSE(import_recording("d", columns, members, "recordings/new_d.wav"));
    // A failed import blanks the cell, so a member number is never left standing as a file name.
    // The absent column d is not added.
    EXPECT_EQ(columns, (row_values{{"a", "recordings/new_a.wav"}, {"b", ""}, {"c", ""}}));
    EXPECT_EQ(slurp("recordings/new_a.wav"), "AAA");
    EXPECT_EQ(slurp("recordings/new_b.wav") + slurp("recordings/new_c.wav"), "");
}

}  // namespace domain_xml_columns_test
