// The objects of doc/features.xml in the status dump, and the records of a
// call: the test build status_dump_daemon (pbx with the line hook of the
// status dump) starts with the document; its dump counts the rows the
// document made (one domain, 12 accounts with 13 numbers, four extensions,
// one of each other object but the orbit, which the dump does not list, the
// trunk) and, while baresip 201 talks to
// 202, two legs of one call. After the call the records stand: one call
// record, one per extension leg, and the CSV file of the domain's cdr_adr
// "file:" holds one line per leg.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/common/features_scenario.h"

namespace features_status_daemon_test {

class features_status : public features_scenario_test {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        use_line_daemon("status_dump_daemon", "PBX_STATUS_DUMP_DAEMON_PORT");
        ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202}));
        connect_control(20);
    }

    // The dump's answer ("dump " and the text in hex) as its lines.
    std::vector<std::string> status_lines()
    {
        std::string answer = ask("dump");
        std::vector<std::string> out(1);
        for (size_t i = 5; answer.rfind("dump ", 0) == 0 && i + 1 < answer.size(); i += 2) {
            char c = (char)std::stoi(answer.substr(i, 2), nullptr, 16);
            if (c == '\n')
                out.emplace_back();
            else if (c != '\r')
                out.back() += c;
        }
        return out;
    }

    // The size the dump gives the table ("<table>: idx=... size=<n> ..."),
    // -1 when it has no line for it.
    static int table_size(const std::vector<std::string>& lines, const std::string& table)
    {
        for (const std::string& line : lines) {
            if (line.rfind(table + ": ", 0) != 0)
                continue;
            size_t at = line.find(" size=");
            return at == std::string::npos ? -1 : atoi(line.c_str() + at + 6);
        }
        return -1;
    }

    // The lines of the files under dir/cdr (the day's CSV of each domain).
    std::vector<std::string> cdr_file_lines() const
    {
        std::vector<std::string> out;
        std::string list = command_output("find '" + dir + "/cdr' -type f -name '*.csv' 2>/dev/null");
        for (size_t at = 0; at < list.size();) {
            size_t end = list.find('\n', at);
            std::string path = list.substr(at, end - at);
            at = end == std::string::npos ? list.size() : end + 1;
            std::string text = slurp_file(path);
            for (size_t l = 0; l < text.size();) {
                size_t e = text.find('\n', l);
                out.push_back(text.substr(l, e - l));
                l = e == std::string::npos ? text.size() : e + 1;
            }
        }
        return out;
    }
};

TEST_F(features_status, the_dump_counts_the_objects_and_the_call_leaves_its_records)
{
    std::vector<std::string> lines = status_lines();
    struct table_count {
        const char* table;
        int size;
    };
    const table_count counts[] = {
        {"domains", 1},  {"users", 12},      {"user_alias", 13}, {"extensions", 4}, {"attendants", 1},
        {"hunts", 1},    {"hoots", 1},       {"srvflags", 1},    {"ivrnodes", 1},   {"acds", 1},
        {"conferences", 1}, {"trunks", 1},      {"dial_plan", 1},  {"legs", 0},
    };
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    for (const table_count& c : counts)
        EXPECT_EQ(table_size(lines, c.table), c.size) << c.table << "\n" << all;

    // 201 talks to 202: two legs of one call.
    int answered = events(phone_202, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_201.dial("sip:202@localhost"));
    ASSERT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered, 20)) << phone_202.control_text() << log_text();
    int legs = -1;
    for (int i = 0; i < 100 && legs != 2; i++) {
        legs = table_size(status_lines(), "legs");
        usleep(100000);
    }
    EXPECT_EQ(legs, 2);
    int closed = events(phone_202, "CALL_CLOSED");
    ASSERT_TRUE(phone_201.hangup());
    ASSERT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed, 20));

    // The records: one of the call, one per extension leg, one CSV line
    // per leg.
    std::vector<std::string> legs_records;
    for (int i = 0; i < 100 && legs_records.size() < 2; i++) {
        legs_records = dumped_rows("cdre");
        usleep(100000);
    }
    EXPECT_EQ(legs_records.size(), 2u) << log_text();
    EXPECT_EQ(dumped_rows("cdri").size(), 1u);
    std::vector<std::string> csv;
    for (int i = 0; i < 100 && csv.size() < 2; i++) {
        csv = cdr_file_lines();
        usleep(100000);
    }
    std::string csv_text;
    for (const std::string& l : csv)
        csv_text += l + "\n";
    ASSERT_EQ(csv.size(), 2u) << csv_text << log_text();
    EXPECT_NE(csv_text.find("201"), std::string::npos) << csv_text;
    EXPECT_NE(csv_text.find("202"), std::string::npos) << csv_text;
}

}  // namespace features_status_daemon_test
