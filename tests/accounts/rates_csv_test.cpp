// Importing and exporting a trunk's rates as CSV, checked against python3's
// csv module and xmllint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "accounts/rates.h"
#include "db/column_names.h"
#include "tests/accounts/rates_fixture.h"
#include "tests/common/command_output.h"

namespace rates_csv_test {

// Feeds CSV text to import_rates_csv and compares the rows and the trunk's cur cell it leaves
// behind, then checks the bytes export_rates_csv makes of such rows. The small readers of the
// fixture turn table cells into std::string for the comparisons; two of them work on the `trunk`
// member, so a test that changes that member redirects them. Fixed inputs come first, then round
// trips in which an export is imported again or goes through python3 by way of files in the
// working directory.
class rates_csv : public rates_test_base {
protected:
    std::string currency() const
    {
        str v = trunks.get(trunk, column::cur);
        return std::string(v.data(), (size_t)v.length());
    }

    // Leaves out the row id and the trunk, so the rows of two trunks compare equal when their
    // rates do. The tests compare whole vectors, so the order of the rows counts too.
    std::vector<std::vector<std::string>> trunk_rows() const
    {
        std::vector<std::vector<std::string>> out;
        for (int row : rates.select_rows(column::trunk, str(trunk, 0), 1000, 0, false))
            out.push_back({cell(row, "name"), cell(row, "prefix"), cell(row, "price"), cell(row, "period"),
                           cell(row, "upfront")});
        return out;
    }

    static std::string text(const str& s) { return std::string(s.data(), (size_t)s.length()); }
};

TEST_F(rates_csv, import_adds_valid_lines_and_skips_the_rest)
{
    // Each of the five refused lines has one bad field: a prefix of letters, a price in words, a
    // minus sign, a price without a digit before its point, and one with two points. The last line
    // ends in a bare \n, so both line endings are covered.
    str csv = "#currency: EUR\r\n"
              "Berlin,4930,0.05,60,0.10\r\n"
              "x,abc,0.05\r\n"
              "x,4930,free\r\n"
              "x,-49,0.05\r\n"
              "x,4930,.5\r\n"
              "x,4930,1.2.3\r\n"
              "\r\n"
              "Default,*,0.5\r\n"
              "Global,+33,7\n";
    EXPECT_EQ(import_rates_csv(trunk, csv), 3);
    // Fields missing from a short line read as empty cells, and prices stay as written: "0.10"
    // does not become "0.1".
    std::vector<std::vector<std::string>> expected = {
        {"Berlin", "4930", "0.05", "60", "0.10"},
        {"Default", "*", "0.5", "", ""},
        {"Global", "+33", "7", "", ""},
    };
    EXPECT_EQ(trunk_rows(), expected);
    EXPECT_EQ(currency(), "EUR");
}

TEST_F(rates_csv, currency_comment_lines)
{
    // The keyword matches in either case, after several # signs and with blanks or a tab around
    // the colon. Another comment, such as "#Rates of 2026", is passed over.
    struct {
        const char* text;
        const char* currency;
    } cases[] = {
        {"Berlin,4930,0.05\r\n", "USD"},
        {"", "USD"},
        {"#currency: EUR\r\n", "EUR"},
        {"## Currency :\tGBP \r\nBerlin,4930,0.05\r\n", "GBP"},
        {"#Rates of 2026\r\n#CURRENCY:CHF\n", "CHF"},
    };
    for (const auto& c : cases) {
        // A start value that no case expects: "USD" then proves that an import without a currency
        // line writes the cell, rather than leaving the old one.
        trunks.set(trunk, column::cur, "XXX", false, false);
        import_rates_csv(trunk, c.text);
        EXPECT_EQ(currency(), c.currency) << c.text;
    }
}

TEST_F(rates_csv, rows_go_to_files_that_xmllint_reads)
{
    // The quotes stand inside a field that does not begin with one, so they are ordinary
    // characters here. In the XML file &, < and > need escaping.
    ASSERT_EQ(import_rates_csv(trunk, "Tom & \"Jerry\" <x>,4930,0.05,60,0.10\r\n"), 1);
    int row = rates.find_row(column::prefix, "4930");
    std::string path = "rates/" + std::to_string(row) + ".xml";
    ASSERT_TRUE(file_exists(path));
    // The output is exactly "0\n" only if xmllint printed nothing, on stderr either, and exited
    // with 0.
    EXPECT_EQ(command_output("xmllint --noout " + path + " 2>&1; echo $?"), "0\n");
    EXPECT_EQ(command_output("xmllint --xpath 'string(/row/name)' " + path), "Tom & \"Jerry\" <x>\n");
}

TEST_F(rates_csv, import_for_a_trunk_that_does_not_exist_adds_nothing)
{
    // -1 tells a missing trunk from an import that merely found no valid line.
    EXPECT_EQ(import_rates_csv(trunk + 50, "Berlin,4930,0.05\r\n"), -1);
    EXPECT_EQ(rates.row_count(), 0);
    // Setting a cell such as cur must not bring the trunk into being.
    EXPECT_FALSE(trunks.has_row(trunk + 50));
}

TEST_F(rates_csv, export_lines)
{
    trunks.set(trunk, column::cur, "EUR", true, false);
    int berlin = add_rate(trunk, "Berlin", "4930", "0.05");
    rates.set(berlin, column::period, "60", true, false);
    add_rate(trunk, "Paris, inner city", "3314", "0.07");
    // An upfront without a period needs the empty field between them, hence ",,0.10" below, while
    // empty fields at the end of a line are dropped.
    int upfront_only = add_rate(trunk, "Say \"hi\"", "44", "0.02");
    rates.set(upfront_only, column::upfront, "0.10", true, false);
    // Unquoted, this name would make the line look like a comment to the import.
    add_rate(trunk, "#1 zone", "1", "0.01");
    add_rate(add_trunk("Elsewhere"), "Elsewhere", "1", "0.01");
    EXPECT_EQ(text(export_rates_csv(trunk)), "#Currency: EUR\r\n"
                                             "Berlin,4930,0.05,60\r\n"
                                             "\"Paris, inner city\",3314,0.07\r\n"
                                             "\"Say \"\"hi\"\"\",44,0.02,,0.10\r\n"
                                             "\"#1 zone\",1,0.01\r\n");
    trunks.set(trunk, column::cur, "", true, false);
    EXPECT_EQ(text(export_rates_csv(trunk)).substr(0, 6), "Berlin") << "no currency line without cur";
}

std::string to_hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte from 0x80 up held in a signed char would give a negative
    // index.
    for (unsigned char b : s) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Rows as lines of blank-separated hexadecimal fields ("-" for an empty one),
// the form in which the rows travel to and from python3.
std::string hex_rows(const std::vector<std::vector<std::string>>& rows)
{
    // For example {"A", ""} becomes "41 -". An empty field needs a mark because python's split()
    // would lose it, and "-" is no hexadecimal digit.
    std::string out;
    for (const auto& r : rows) {
        for (size_t i = 0; i < r.size(); i++)
            out += (i ? " " : "") + (r[i].empty() ? std::string("-") : to_hex(r[i]));
        out += "\n";
    }
    return out;
}

const char* const python_csv_write =
    "import csv, sys\n"
    "rows = [[bytes.fromhex(f).decode() if f != '-' else '' for f in l.split()] for l in open(sys.argv[1])]\n"
    "with open(sys.argv[2], 'w', newline='') as out:\n"
    "    csv.writer(out).writerows(rows)\n";

// Without newline='' python would read a \r\n inside a field as \n, and the "Two\r\nlines" row
// would differ.
const char* const python_csv_read =
    "import csv, sys\n"
    "for r in csv.reader(open(sys.argv[1], newline='')):\n"
    "    print(' '.join(f.encode().hex() if f else '-' for f in r))\n";

TEST_F(rates_csv, export_reads_back_through_import)
{
    trunks.set(trunk, column::cur, "EUR", true, false);
    add_rate(trunk, "#1 zone", "1", "0.01");
    int upfront_only = add_rate(trunk, "Upfront", "44", "0.02");
    rates.set(upfront_only, column::upfront, "0.10", true, false);
    add_rate(trunk, "Two\nlines, \"quoted\"", "*", "3");
    std::vector<std::vector<std::string>> before = trunk_rows();
    str exported = export_rates_csv(trunk);
    // The copy gets no currency of its own, so the EUR expected at the end can only come from the
    // exported text.
    int copy = add_trunk("Copy");
    ASSERT_EQ(import_rates_csv(copy, exported), 3);
    // trunk_rows() and currency() read the member, so from here on they look at the copy.
    std::swap(trunk, copy);
    EXPECT_EQ(trunk_rows(), before);
    EXPECT_EQ(currency(), "EUR");
}

// The fields of a python3 csv.writer file, with commas, quotes and line breaks
// inside fields, come back the same; our export is read by csv.reader to the
// same rows.
TEST_F(rates_csv, python_csv_round_trips)
{
    // Every row ends in a non-empty field: the export drops empty ones at the end, and csv.reader
    // would then return a shorter row than the one expected.
    std::vector<std::vector<std::string>> rows = {
        {"Berlin", "4930", "0.05", "60", "0.10"},
        {"Paris, \"inner\" city", "3314", "0.07", "30", "0"},
        {"Two\r\nlines", "+44", "12", "1", "0.5"},
        {"Line\nfeed", "*", "1.5", "60", "1"},
        {"Five", "5", "1", "", "0.20"},
    };
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before python3 opens them.
    std::ofstream("rows.txt") << hex_rows(rows);
    std::ofstream("write.py") << python_csv_write;
    std::ofstream("read.py") << python_csv_read;
    ASSERT_EQ(system("/usr/bin/python3 write.py rows.txt written.csv"), 0);
    std::ifstream in("written.csv", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("\"Paris, \"\"inner\"\" city\""), std::string::npos) << file;
    ASSERT_EQ(import_rates_csv(trunk, str(file.data(), (int)file.size())), 5);
    EXPECT_EQ(trunk_rows(), rows);

    std::ofstream("exported.csv", std::ios::binary) << text(export_rates_csv(trunk));
    // python's file has no currency line, so the import set USD. The exported line holds no comma,
    // and csv.reader returns it as a row of one field.
    std::vector<std::vector<std::string>> expected = {{"#Currency: USD"}};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(command_output("/usr/bin/python3 read.py exported.csv"), hex_rows(expected));
}

}  // namespace rates_csv_test
