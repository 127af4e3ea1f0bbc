// The record files: the default name (domain, date of writing in the
// domain's zone), the line as python3's csv reader splits it (18 fields, 19
// with the report, one CRLF line, quoted values), the name patterns, the
// entries that fall back or name a file, the unusable name, a domain's entry
// that would leave the working directory, and a call without a domain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cdr_fixture.h"
#include "db/column_names.h"
#include "tests/common/command_output.h"
#include "trunkcalls/cdr_file.h"

namespace cdr_file_test {

class cdr_file : public cdr_test {
protected:
    void SetUp() override
    {
        cdr_test::SetUp();
        set_log_category(3, true);
    }

    // A trunk leg of a call from "Doe, J" answered after 1 s, recorded 61 s
    // after the start.
    void record_leg(const char* report)
    {
        int call = make_call("file-1", "\"Doe, J\" <sip:201@example.com>", "<sip:4930123@example.com>");
        cobjs.set(call, column::iu, decimal(ext_201), false, false);
        int leg = make_leg(call, false, "file-leg", 0, 1);
        legs.set(leg, column::trunk, decimal(trunk), false, false);
        legs.set(leg, column::stat, report, false, false);
        legs.set(leg, column::cr, "+4930123", false, false);
        legs.set(leg, column::rec, "rec/\"x\".wav", false, false);
        at(61000);
        write_leg_cdr(call, leg);
    }

    void set_entry(const std::string& entry) { domains.set(domain, column::cdr_adr, str(entry.c_str()), false, false); }

    // What python3's csv reader makes of the file: the number of lines read
    // as raw CRLF-ended lines, the number of rows and each row's field count,
    // and the fields of the first row joined by " ~ ".
    static std::string csv_read(const std::string& path)
    {
        return command_output("python3 -c '\n"
                              "import csv, sys\n"
                              "raw = open(sys.argv[1], \"rb\").read()\n"
                              "rows = list(csv.reader(open(sys.argv[1], newline=\"\")))\n"
                              "print(raw.count(b\"\\r\\n\"), raw.endswith(b\"\\r\\n\"), len(rows), "
                              "[len(r) for r in rows])\n"
                              "print(\" ~ \".join(rows[0]))\n"
                              "' '" +
                              path + "'");
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(cdr_file, the_default_file_gains_one_line_of_eighteen_fields)
{
    set_entry("file:");
    record_leg("LocalMetrics:\r\nQualityEst:MOSCQ=4.1\r\n");
    // 23:31 GMT is 01:31 of the next day in the domain's zone.
    std::string path = "cdr/example.com/20261214.csv";
    ASSERT_TRUE(exists(path)) << command_output("find . -name \"*.csv\"");
    EXPECT_EQ(csv_read(path), "1 True 1 [18]\n"
                              "example.com ~ file-1 ~ file-leg ~ Doe, J (201) ~ 4930123 ~ O ~  ~ "
                              "20261214013000 ~ 20261214013001 ~ 20261214013101 ~ Carrier A&B ~  ~ +4930123 ~ rec/\"x\".wav ~  ~  ~ "
                              " ~ " + std::to_string(ext_201) + "\n");
    // The quoted fields as written: the name with the separator, the
    // recording with its '"' doubled.
    std::string line = slurp(path);
    EXPECT_NE(line.find(",\"Doe, J (201)\","), std::string::npos) << line;
    EXPECT_NE(line.find(",\"rec/\"\"x\"\".wav\","), std::string::npos) << line;
}

// With the report the line has 19 fields and stays one line; the report's
// line breaks are blanks.
TEST_F(cdr_file, the_report_field_keeps_the_record_on_one_line)
{
    set_entry("file:");
    set_setting_raw(setting_cdr_call_quality_report, str("true"));
    record_leg("LocalMetrics:\r\nQualityEst:MOSCQ=4.1\r\n");
    record_leg("");
    std::string read = csv_read("cdr/example.com/20261214.csv");
    EXPECT_EQ(read.substr(0, read.find('\n')), "2 True 2 [19, 19]");
    EXPECT_NE(read.find(" ~ LocalMetrics:  QualityEst:MOSCQ=4.1   ~ "), std::string::npos) << read;
}

TEST_F(cdr_file, name_patterns)
{
    // 06:00 GMT is 08:00 in the domain's zone "Plus2".
    walltime_pin(start_ms + 6ull * 3600 * 1000 + 30ull * 60 * 1000);
    struct pattern_case {
        const char* pattern;
        const char* path;
    } cases[] = {
        {"$h", "08"},
        {"$H-$x-$$-$", "08--$-"},
        {"$c/$m/$d.csv", "cdr/example.com/20261214.csv"},
        {"$C$M$D", "cdrexample.com20261214"},
        {"plain.txt", "plain.txt"},
    };
    for (const pattern_case& c : cases)
        EXPECT_EQ(text_of(expand_cdr_file_name(str(c.pattern), decimal(domain), str("Plus2"))), c.path)
            << c.pattern;
    // A "/" in the domain's name does not make a directory.
    domains.set(domain, column::name, "a/b", false, false);
    EXPECT_EQ(text_of(expand_cdr_file_name(str("$m.csv"), decimal(domain), str("Plus2"))), "a_b.csv");
}

// An entry ending in ".txt" or ".csv" is used as named; any other falls back
// to cdr_file_name, which gets ".csv" when it has no such ending.
TEST_F(cdr_file, entries_and_the_fallback_name)
{
    struct entry_case {
        const char* entry;
        const char* setting;
        const char* path;
    } cases[] = {
        {"file:x.txt", "$c/$m/$d.csv", "x.txt"},
        {"file:logs/$m.csv", "$c/$m/$d.csv", "logs/example.com.csv"},
        {"file:x", "$c/$m/$d.csv", "cdr/example.com/20261214.csv"},
        {"file:X.CSV", "fallback", "fallback.csv"},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.entry);
        set_entry(c.entry);
        set_setting_raw(setting_cdr_file_name, str(c.setting));
        record_leg("");
        EXPECT_TRUE(exists(c.path));
        std::filesystem::remove(c.path);
    }
}

TEST_F(cdr_file, an_unusable_name_is_logged)
{
    set_entry("file:none");
    set_setting_raw(setting_cdr_file_name, str());
    record_leg("");
    EXPECT_EQ(count_lines_containing("CDR URL: File location is not configured properly"), 1);
    EXPECT_EQ(cdrt.row_count(), 1);
}

// A domain's own entry must stay inside the working directory: an absolute
// name or one with ".." writes nothing and logs one line. The names point
// into this test's scratch folder, so a write would be seen there. The
// system's list is the administrator's and is used as written.
TEST_F(cdr_file, a_domain_entry_stays_inside_the_working_directory)
{
    std::string here = std::filesystem::current_path().filename().string();
    std::string absolute = dir + "/absolute.csv";
    struct confined_case {
        std::string entry;
        std::string path;
        const char* reason;
    } cases[] = {
        {"file:../" + here + "/up.csv", "up.csv", "leaves the working directory"},
        {"file:" + absolute, "absolute.csv", "is not relative"},
    };
    for (const confined_case& c : cases) {
        SCOPED_TRACE(c.entry);
        set_entry(c.entry);
        record_leg("");
        EXPECT_FALSE(exists(c.path));
        EXPECT_EQ(count_lines_containing(std::string("CDR URL: File location ") + c.entry.substr(5) + " " +
                                         c.reason + ", no record written"),
                  1);
    }
    set_entry("");
    set_setting_raw(setting_soap_cdr_adr, str(("file:" + absolute).c_str()));
    record_leg("");
    EXPECT_TRUE(exists("absolute.csv"));
}

TEST_F(cdr_file, a_call_without_a_domain_has_no_line)
{
    cdr_record record;
    record.domain_id = 0;
    record.primary_call_id = "x";
    EXPECT_TRUE(cdr_file_line(record).empty());
    record.domain_id = domain;
    EXPECT_FALSE(cdr_file_line(record).empty());
}

}  // namespace cdr_file_test
