// The status dump: 65 lines ended by CR LF, the 31 counts in their order
// before the 34 table lines, and the numbers following what the structures
// and tables hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/schema.h"
#include "db/schema_load.h"
#include "frame/object_counts.h"
#include "media/call_port.h"
#include "runtime/timeout.h"
#include "tests/common/text.h"
#include "webcontent/acd_list_answers.h"

namespace object_counts_test {

const char* const count_labels[] = {
    "call_port_index", "sip_connections", "ip_adr_cache", "reg_ins", "ipadr2regs", "confmixs",
    "sip_connection_objects", "pending_packets", "srvtrunks", "log_entries", "dialog_cseqs", "srv_queue",
    "publishers", "moh_rtps", "tls_sessions", "ringtone_entries", "pnp_ua", "pnp_entries", "ctrl_queue",
    "sessions", "web_requests", "web_responses", "current_ajax_acd_agents", "current_ajax_acd_calls",
    "authentication_failures", "authentication_list", "sip_thread_queue", "rtp_thread_queue",
    "http_thread_queue", "callback_objects", "timeout_objects"};
// A table added to the dump needs its label here at the same position, and the literal 65 and 34
// in the test below change with it.
const char* const table_labels[] = {
    "domains", "domain_alias", "users", "user_alias", "extensions", "attendants", "auto_callbacks",
    "callingcards", "hunts", "hoots", "srvflags", "ivrnodes", "acds", "conferences", "schedules", "wipers",
    "registrations", "regidx", "dial_plan", "dial_plan_entry", "calls", "legs", "trunk_cdr", "ext_cdr",
    "ivr_cdr", "messages", "adrbook", "trunks", "colines", "lamps", "mohs", "button_lists", "buttons",
    "pnp_parms"};

// The dump cut at CR LF; a text after the last CR LF is a line of its own.
std::vector<std::string> dump_lines()
{
    // The buffer starts filled so that a dump appended to it, instead of replacing it, would spoil
    // the first label.
    str out("left over");
    std::string text = text_of(format_object_counts(out));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        // An unended rest is kept and marked, so the comparison of the last line's value fails on
        // it. Text that ends in CR LF leaves the loop with at equal to its size and adds no empty
        // line.
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The text after "label: " of the line with that label.
std::string value_of(const std::vector<std::string>& lines, const std::string& label)
{
    // The label must open the line and be followed by a colon and a space, so "calls" does not
    // match "current_ajax_acd_calls" and "dial_plan" does not match "dial_plan_entry".
    for (const std::string& line : lines)
        if (line.compare(0, label.size() + 2, label + ": ") == 0)
            return line.substr(label.size() + 2);
    // Equals no expected value, and std::stoi throws on it, so an absent label fails the test
    // either way.
    return "<missing>";
}

class object_counts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Keeps the schema from being loaded twice when the suite is set up again in one process,
        // as with gtest's repeat option.
        static bool loaded = false;
        if (!loaded)
            load_table_schema();
        loaded = true;
    }
};

TEST_F(object_counts, sixty_five_lines_counts_before_tables_in_order)
{
    std::vector<std::string> lines = dump_lines();
    ASSERT_EQ(lines.size(), 65u);
    for (int i = 0; i < 31; i++) {
        std::string head = std::string(count_labels[i]) + ": ";
        ASSERT_EQ(lines[i].compare(0, head.size(), head), 0) << i << " " << lines[i];
        std::string number = lines[i].substr(head.size());
        EXPECT_FALSE(number.empty());
        // The whole rest of the line must be digits or a minus sign, so text after the number
        // fails too.
        EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << lines[i];
    }
    for (int i = 0; i < 34; i++) {
        std::string head = std::string(table_labels[i]) + ": idx=";
        EXPECT_EQ(lines[31 + i].compare(0, head.size(), head), 0) << i << " " << lines[31 + i];
    }
    // The loops above see only the labels; comparing whole values with the table objects shows
    // when a label carries another table's statistics.
    EXPECT_EQ(value_of(lines, "domains"), text_of(domains.format_statistics()));
    EXPECT_EQ(value_of(lines, "calls"), text_of(cobjs.format_statistics()));
    EXPECT_EQ(value_of(lines, "auto_callbacks"), text_of(autocallback.format_statistics()));
    EXPECT_EQ(value_of(lines, "pnp_parms"), text_of(pnp_parms.format_statistics()));
}

TEST_F(object_counts, numbers_follow_the_structures_and_tables)
{
    std::vector<std::string> before = dump_lines();
    // These zeros are also the ground for the exact counts below, such as two legs and one port
    // key.
    EXPECT_EQ(value_of(before, "call_port_index"), "0");
    EXPECT_EQ(value_of(before, "sip_connections"), "0");
    EXPECT_EQ(value_of(before, "pending_packets"), "0");
    EXPECT_EQ(value_of(before, "current_ajax_acd_agents"), "0");
    // Read as a base, not expected to be zero; the checks below look only at the growth.
    int polled_queues = std::stoi(value_of(before, "current_ajax_acd_calls"));
    EXPECT_NE(value_of(before, "legs").find(" size=0 "), std::string::npos) << value_of(before, "legs");

    // Two legs, one port key and one queued timer on the HTTP worker's queue.
    int a = legs.new_row(false), b = legs.new_row(false);
    // The dump gives the number of keys, not the mapped port index, so this one key with value 7
    // shows as "1".
    call_port_map.insert(std::make_pair(str("192.0.2.1:4000"), 7));
    int timers = std::stoi(value_of(before, "http_thread_queue"));
    timeout keep_alive;
    // The callback is empty because the timer is queued only to be counted.
    keep_alive.set(&http_thread_queue, rtimestamp::from_seconds(3600), callback());
    std::vector<std::string> during = dump_lines();
    EXPECT_NE(value_of(during, "legs").find(" size=2 "), std::string::npos) << value_of(during, "legs");
    EXPECT_EQ(value_of(during, "call_port_index"), "1");
    // The queue answers' cache: one entry per queue ever polled.
    ajax_acd_calls(9001, 1, "c", "r", "w");
    EXPECT_EQ(std::stoi(value_of(dump_lines(), "current_ajax_acd_calls")), polled_queues + 1);
    // Queue 9002 is new and adds an entry, while the second poll of 9001 reuses its own: three
    // polls, growth of two.
    ajax_acd_calls(9002, 1, "c", "r", "w");
    ajax_acd_calls(9001, 1, "c", "r", "w");
    EXPECT_EQ(std::stoi(value_of(dump_lines(), "current_ajax_acd_calls")), polled_queues + 2);
    EXPECT_EQ(std::stoi(value_of(during, "http_thread_queue")), timers + 1);

    // Must come before the last dump, which expects the queue's count from the start of the test.
    keep_alive.cancel();
    call_port_map.clear();
    legs.delete_row(a);
    legs.delete_row(b);
    std::vector<std::string> after = dump_lines();
    EXPECT_NE(value_of(after, "legs").find(" size=0 "), std::string::npos);
    EXPECT_EQ(value_of(after, "http_thread_queue"), value_of(before, "http_thread_queue"));
}

}
