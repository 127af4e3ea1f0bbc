// Call segments over the real tables on a pinned wall clock: the durations a
// call collects as its scripts switch segments, the call row each close
// appends to `cdri` (read back from its row file), hold time at the close,
// and the state word with its publishing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/call_record_hooks.h"
#include "db/column_names.h"
#include "tests/common/acd_recorder.h"
#include "tests/common/call_recorder.h"
#include "calls/call_segments.h"
#include "call_model_fixture.h"
#include "db/row_file.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/time.h"

namespace call_segments_test {

// The purges of the record tables the call model asks for, as its hook sees
// them: "<setting id> <table directory> <column>".
std::vector<std::string> purges;

void note_purge(int setting_id, const walltime&, table& records, const str& time_column)
{
    purges.push_back(std::to_string(setting_id) + " " + text_of(records.dir) + " " + text_of(time_column));
}

class call_segments : public call_model_test {
protected:
    static std::string time_text(uint64_t ms_after_start)
    {
        return text_of(walltime(start_ms + ms_after_start).to_text());
    }

    // The cells of a cdri row as its row file holds them.
    static table_row row_from_file(int row)
    {
        table_row parsed;
        parsed.cells.resize(cdri.columns.size());
        str text = read_file(cdri.row_path(row), false);
        EXPECT_TRUE(row_file_parse(cdri, text, parsed)) << row;
        return parsed;
    }
};

struct segment_step {
    uint64_t at;       // ms after the start
    const char* type;  // set_call_segment's type
};

struct segment_case {
    const char* what;
    std::vector<segment_step> steps;
    long hold_from;    // hs at this ms after the start; -1: not on hold
    const char* dw;
    const char* dr;
    const char* dt;
    const char* dh;
    int rows;          // cdri rows written
};

TEST_F(call_segments, durations_and_call_rows_follow_the_switches)
{
    const segment_case cases[] = {
        {"ringing 8 s, talking 60 s, closed", {{0, "dr"}, {8000, "dt"}, {68000, ""}}, -1, "", "8000", "60000", "", 1},
        {"the same type again keeps counting from the first switch",
         {{0, "dr"}, {3000, "dr"}, {8000, ""}}, -1, "", "8000", "", "", 1},
        {"a second close writes no row", {{0, "dt"}, {5000, ""}, {9000, ""}}, -1, "", "", "5000", "", 1},
        {"a close of a call never opened writes no row", {{4000, ""}}, -1, "", "", "", "", 0},
        {"closed on hold: the open hold time goes to dh",
         {{0, "dt"}, {30000, ""}}, 10000, "", "", "30000", "20000", 1},
        {"waiting twice adds both", {{0, "dw"}, {2500, "dt"}, {4000, "dw"}, {5000, ""}}, -1, "3500", "", "1500", "",
         1},
        {"a segment opened after the close writes a further row",
         {{0, "dt"}, {1000, ""}, {2000, "dr"}, {2500, ""}}, -1, "", "500", "1000", "", 2},
        {"a type that is no column counts nowhere", {{0, "xx"}, {700, "dt"}, {1000, ""}}, -1, "", "", "300", "", 1},
    };
    for (const segment_case& c : cases) {
        cdri.clear();
        int call = cobjs.new_row(false);
        if (c.hold_from >= 0)
            cobjs.set(call, column::hs, walltime(start_ms + c.hold_from).to_text(), false, false);
        for (const segment_step& s : c.steps) {
            at(s.at);
            set_call_segment(call, s.type);
        }
        EXPECT_EQ(cell(cobjs, call, "dw"), c.dw) << c.what;
        EXPECT_EQ(cell(cobjs, call, "dr"), c.dr) << c.what;
        EXPECT_EQ(cell(cobjs, call, "dt"), c.dt) << c.what;
        EXPECT_EQ(cell(cobjs, call, "dh"), c.dh) << c.what;
        EXPECT_EQ(cell(cobjs, call, "hs"), "") << c.what;
        EXPECT_EQ(cell(cobjs, call, "st"), "") << c.what;
        EXPECT_EQ(cdri.row_count(), c.rows) << c.what;
    }
}

// Every column of the row, as the row file holds it; `s` is the close time.
// The call rows are then purged by the age limit.
TEST_F(call_segments, the_call_row_carries_the_call_object)
{
    purges.clear();
    call_record_calls.purge = note_purge;
    const char* values[][2] = {
        {"id", "a84b4c76e66710@pc33"}, {"type", "attendant"}, {"iu", "12"}, {"ia", "40"},
        {"from", "\"Bob\" <sip:40@example.com>"}, {"to", "<sip:12@example.com>"}, {"domain", "3"},
        {"lang", "de"}, {"tr", "hr"},
    };
    int call = cobjs.new_row(false);
    for (auto& v : values)
        cobjs.set(call, v[0], v[1], false, false);
    cobjs.set(call, column::dw, "1200", false, false);
    cobjs.set(call, column::dh, "300", false, false);
    set_call_segment(call, "dr");
    at(8000);
    set_call_segment(call, "dt");
    at(68005);
    set_call_segment(call, "");

    ASSERT_EQ(cdri.row_count(), 1);
    int row = cdri.first_row_id();
    ASSERT_TRUE(file_exists(cdri.row_path(row)));
    table_row stored = row_from_file(row);
    const char* expected[][2] = {
        {"cid", "a84b4c76e66710@pc33"}, {"y", "attendant"}, {"u", "12"}, {"e", "40"},
        {"f", "\"Bob\" <sip:40@example.com>"}, {"t", "<sip:12@example.com>"}, {"d", "3"}, {"l", "de"},
        {"di", "1200"}, {"dr", "8000"}, {"dt", "60005"}, {"dh", "300"}, {"r", "hr"},
    };
    for (auto& e : expected)
        EXPECT_EQ(text_of(stored.cells[cdri.column_index(e[0])]), e[1]) << e[0];
    EXPECT_EQ(text_of(stored.cells[cdri.column_index(column::s)]), time_text(68005));
    call_record_calls.purge = nullptr;
    EXPECT_EQ(purges, std::vector<std::string>{std::to_string(setting_cdr_keep) + " " + text_of(cdri.dir) + " s"});
}

// Only a queue call lets its queue serve the next caller at the close.
TEST_F(call_segments, closing_a_queue_call_serves_the_queue)
{
    record_acd_entries();
    const char* types[] = {"acd", "hunt", ""};
    for (const char* type : types) {
        forget_log(type);
        int call = cobjs.new_row(false);
        cobjs.set(call, column::type, type, false, false);
        set_call_segment(call, "dw");
        set_call_segment(call, "");
        EXPECT_EQ(count_lines_containing(recorded_call_line("acd::serve_next_call")), std::string(type) == "acd")
            << type;
    }
    EXPECT_EQ(cdri.row_count(), 3);
    acd_script = {};
}

struct state_case {
    const char* what;
    const char* state;      // before
    const char* ss;         // before
    const char* set;        // set_call_state's state
    bool published;
    bool ss_now;            // ss becomes the current time (else it stays)
};

TEST_F(call_segments, state_changes_are_published_and_start_the_first_segment)
{
    const state_case cases[] = {
        {"a new state is published", "idle", "5.5", "alerting", true, false},
        {"the current state publishes nothing but starts ss", "idle", "", "idle", false, true},
        {"first state of a fresh call", "", "", "idle", true, true},
        {"a running segment keeps its start", "alerting", "7.1", "connected", true, false},
    };
    for (const state_case& c : cases) {
        forget_log(c.what);
        int call = cobjs.new_row(false);
        cobjs.set(call, column::state, c.state, false, false);
        cobjs.set(call, column::ss, c.ss, false, false);
        cobjs.set(call, column::iu, "12", false, false);
        at(1234);
        set_call_state(call, c.set);
        EXPECT_EQ(cell(cobjs, call, "state"), c.set) << c.what;
        EXPECT_EQ(cell(cobjs, call, "ss"), c.ss_now ? time_text(1234) : std::string(c.ss)) << c.what;
        std::string line = "Call state for call object " + std::to_string(call) + ": " + c.set;
        EXPECT_EQ(count_lines_containing(line), c.published ? 1 : 0) << c.what;
        EXPECT_EQ(count_lines_containing("Call state for call object"), c.published ? 1 : 0) << c.what;
    }
    EXPECT_EQ(cdri.row_count(), 0);
}

}  // namespace call_segments_test
