// Logging: the enable check, repeat suppression, the in-memory limit and the
// line format.
#include "runtime/log.h"
#include "test_dir.h"
#include "tests/common/log_capture.h"

namespace {

using log_test = temp_dir_test;

TEST_F(log_test, repeats_are_counted_and_reported_before_the_next_message)
{
    struct case_t {
        std::vector<std::pair<const char*, const char*>> messages;   // text, attachment
        std::vector<std::string> stored;
    };
    // A repeat is held back and counted until a different message arrives, and the count includes
    // the first occurrence: three "a" give "repeated 3 times". The attachment is part of the
    // comparison, so "a" with "y" is new after "a" with "x". Repeats with nothing after them are
    // not yet in the list, as in the third and last cases.
    const case_t cases[] = {
        {{{"a", ""}, {"a", ""}, {"a", ""}, {"b", ""}}, {"a", "Last message repeated 3 times", "b"}},
        {{{"a", ""}, {"a", ""}, {"b", ""}}, {"a", "Last message repeated 2 times", "b"}},
        {{{"a", "x"}, {"a", "y"}, {"a", "y"}}, {"a", "a"}},
        {{{"a", ""}, {"b", ""}, {"a", ""}}, {"a", "b", "a"}},
        {{{"a", ""}, {"a", ""}}, {"a"}},
    };
    int n = 0;
    for (const case_t& c : cases) {
        // Makes the log write out repeats still pending from the case before, and leaves a last
        // message that differs from "a". Clearing the entries afterwards removes both lines but
        // not that memory, so each case starts with a new message.
        log_message(0, 0, str::format("reset %d", n++), str::null);
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        for (auto& m : c.messages)
            log_message(0, 1, m.first, m.second);
        // n has already been raised, so the cases are numbered from 1 in the output.
        EXPECT_EQ(logged(), c.stored) << "case " << n;
    }
}

TEST_F(log_test, repeat_line_has_the_level_of_the_last_repeat_and_no_attachment)
{
    log_message(0, 1, "same", "att");
    // The level differs but text and attachment match, so this is a repeat. Its level 4 is the one
    // the report line must carry, not the 1 of the first message.
    log_message(0, 4, "same", "att");
    log_message(0, 2, "other", str::null);
    log_mutex.lock();
    ASSERT_EQ(log_entries.size(), 3u);
    auto it = log_entries.begin();
    EXPECT_EQ(it->level, 1);
    EXPECT_EQ(text(it->attachment), "att");
    ++it;
    EXPECT_EQ(it->level, 4);
    EXPECT_TRUE(it->attachment.empty());
    log_mutex.unlock();
}

TEST_F(log_test, in_memory_limit)
{
    struct case_t {
        int limit;
        std::vector<std::string> kept;
    };
    // A positive limit keeps the newest entries, -1 keeps them all and 0 keeps none.
    const case_t cases[] = {
        {2, {"m3", "m4"}},
        {-1, {"m0", "m1", "m2", "m3", "m4"}},
        {0, {}},
    };
    for (const case_t& c : cases) {
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        set_log_limit(c.limit);
        // The texts differ from one another, also from m4 to the m0 of the next case, so repeat
        // suppression does not change the counts.
        for (int i = 0; i < 5; i++)
            log_message(0, 0, str::format("m%d", i), str::null);
        EXPECT_EQ(logged(), c.kept) << "limit " << c.limit;
        EXPECT_EQ(count_log_entries(), (int)c.kept.size());
    }
    // The limit is global state and would otherwise stay at 0 for later tests.
    set_log_limit(100);
}

TEST_F(log_test, enabled_by_category_and_level)
{
    set_log_level(5);
    for (int c = 0; c < 15; c++)
        set_log_category(c, c == 3 ? false : true);
    struct case_t {
        int category;
        int level;
        bool enabled;
    };
    // Categories 0 to 14 have a switch; others, such as 20 and -1, cannot be switched off but
    // still obey the level. The level limit is inclusive: 5 passes and 6 does not.
    const case_t cases[] = {
        {0, 5, true}, {0, 6, false}, {3, 0, false}, {4, 5, true},
        {20, 0, true}, {-1, 5, true}, {20, 6, false}, {14, -3, true},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(log_enabled(c.category, c.level), c.enabled) << c.category << "/" << c.level;
    log_up = false;
    // With log_up false even the categories without a switch are off.
    EXPECT_FALSE(log_enabled(0, 0));
    EXPECT_FALSE(log_enabled(20, 0));
}

TEST_F(log_test, category_switch_outside_the_range_changes_nothing)
{
    set_log_level(5);
    for (int c = 0; c < 15; c++)
        set_log_category(c, false);
    // 15 and -1 lie just past either end of the switches, where a missing range check would be
    // most likely to change a neighbour.
    set_log_category(15, true);
    set_log_category(-1, true);
    for (int c = 0; c < 15; c++)
        EXPECT_FALSE(log_enabled(c, 0)) << c;
    EXPECT_TRUE(log_enabled(15, 0));
    EXPECT_TRUE(log_enabled(-1, 0));
}

TEST_F(log_test, log_at_formats_only_the_lines_it_writes)
{
    set_log_level(5);
    set_log_category(3, false);
    int formatted = 0;
    // The argument counts through the pointer how often it is turned into text, which shows
    // whether a suppressed line cost any formatting.
    counted_format_arg arg{&formatted};
    struct case_t {
        int category, level;
        int formatted_after;
        std::vector<std::string> stored;
    };
    // Counts and stored lines add up from case to case, since neither is reset in between.
    const case_t cases[] = {
        {0, 6, 0, {}},                              // above the level
        {3, 1, 0, {}},                              // category switched off
        {0, 5, 1, {"line counted 5"}},              // at the level
        {-1, 0, 2, {"line counted 5", "line counted 0"}},   // a category never filtered
    };
    for (const case_t& c : cases) {
        log_at(c.category, c.level, "line %s %d", arg, c.level);
        EXPECT_EQ(formatted, c.formatted_after) << c.category << " " << c.level;
        EXPECT_EQ(logged(), c.stored) << c.category << " " << c.level;
    }
    // A ready text is written as it is, '%' and all.
    log_at(0, 1, "100% ready");
    EXPECT_EQ(logged().back(), "100% ready");
    log_at(0, 6, str("not written"));
    EXPECT_EQ(logged().back(), "100% ready");
}

TEST_F(log_test, format_of_a_line)
{
    // tm counts years from 1900 and months from 0, so month 3 prints as 04.
    struct tm t = {};
    t.tm_year = 2011 - 1900;
    t.tm_mon = 3;
    t.tm_mday = 12;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_sec = 15;
    EXPECT_EQ(text(format_log_line(5, "hello", str::null, t)), "[5] 20110412093015: hello");
    // An attachment follows after one LF with its own line ends untouched; a null one adds no LF.
    EXPECT_EQ(text(format_log_line(0, "head", "line1\r\nline2", t)), "[0] 20110412093015: head\nline1\r\nline2");
    t.tm_year = 99;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    EXPECT_EQ(text(format_log_line(12, "", str::null, t)), "[12] 19990101000000: ");
}

TEST_F(log_test, scheduler_precision_line)
{
    set_log_level(8);
    // Sets the figure that the line reports, so the expected text does not depend on the machine.
    rtimestamp::cpu_offset_us = 4;
    log_scheduler_precision();
    EXPECT_EQ(logged(), std::vector<std::string>{"Scheduler precision is 4 us"});
    set_log_level(7);
    // Separates the two calls. Without it a second precision line would be held back as a repeat,
    // and the count could not show that level 7 suppressed it. The two entries are the first line
    // and "x".
    log_message(0, 0, "x", str::null);
    log_scheduler_precision();
    EXPECT_EQ(logged().size(), 2u);
}

} // namespace
