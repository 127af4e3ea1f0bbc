// The lines the dispatchers of a leg's events write, with their category and
// level: each shows at its level of its category, not one level below and
// not in another category. The events go through calls_bus_replay on a
// mailbox call whose caller's leg is port 5, whose extension leg 6 must
// confirm by the key 5, and whose trunk leg is port 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "tests/common/bus_line.h"
#include "tests/common/bus_replay.h"

namespace leg_event_log_levels_test {

std::string event(const std::string& body)
{
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.data(), (size_t)e.length());
}

// Built when the test runs: the envelope's words are not there before main.
std::vector<std::string> replay_texts()
{
    return {
        "!set\tdomains\t1\trecord_start\t*1",
        "!set\tcobjs\t1\ttype\tmailbox",
        "!set\tcobjs\t1\tdomain\t1",
        "!set\tcobjs\t1\tleg\t1",
        "!set\tlegs\t1\tref\t1",
        "!set\tlegs\t1\tid\t5",
        "!set\tlegs\t2\tref\t1",
        "!set\tlegs\t2\tid\t6",
        "!set\tlegs\t2\text\t40",
        "!set\tlegs\t2\tsymbol\t5 mailbox",
        "!set\tlegs\t3\tref\t1",
        "!set\tlegs\t3\tid\t7",
        "!set\tlegs\t3\ttrunk\t1",
        event("<sns:DialogResponse><Call-ID>5</Call-ID><Code>180</Code></sns:DialogResponse>"),
        event("<sns:DialogResponse><Call-ID>6</Call-ID><Code>200</Code></sns:DialogResponse>"),
        event("<sns:DialogDTMF><Call-ID>6</Call-ID><DTMF>5</DTMF></sns:DialogDTMF>"),
        event("<sns:DialogHold><Call-ID>7</Call-ID><State>inactive</State></sns:DialogHold>"),
        event("<sns:DialogDTMF><Call-ID>6</Call-ID><DTMF>*</DTMF></sns:DialogDTMF>"),
        event("<sns:DialogDTMF><Call-ID>6</Call-ID><DTMF>1</DTMF></sns:DialogDTMF>"),
    };
}

struct line_case {
    int category;
    int level;
    const char* text;
};

bool has_line(const std::vector<std::string>& lines, int level, const char* text)
{
    std::string wanted = "log " + std::to_string(level) + " " + text;
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(leg_event_log_levels, each_line_at_its_category_and_level)
{
    const line_case cases[] = {
        {1, 1, "Received response for primary call"},
        {1, 8, "Connect ignored, waiting for confirmation key"},
        {1, 8, "Connect by confirmation key"},
        {3, 6, "Call hold from trunk"},
        {2, 6, "Received DTMF *"},
        {2, 6, "Turn recording on"},
    };
    const std::vector<std::string> replay = replay_texts();
    for (const line_case& c : cases) {
        std::string at = std::to_string(c.category) + ":" + std::to_string(c.level);
        std::string below = std::to_string(c.category) + ":" + std::to_string(c.level - 1);
        std::string other = std::to_string(c.category == 1 ? 2 : 1) + ":9";
        const std::string rtimestamp = " --rtimestamp 1000000000000";
        EXPECT_TRUE(has_line(bus_replay(replay, "--log " + at + rtimestamp), c.level, c.text)) << c.text;
        EXPECT_FALSE(has_line(bus_replay(replay, "--log " + below + rtimestamp), c.level, c.text)) << c.text;
        EXPECT_FALSE(has_line(bus_replay(replay, "--log " + other + rtimestamp), c.level, c.text)) << c.text;
    }
}

}  // namespace leg_event_log_levels_test
