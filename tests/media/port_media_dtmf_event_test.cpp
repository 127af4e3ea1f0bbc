// The key codes a port reports to the application: digits, star and hash by
// number or by character, R, S and F; the events A to D and anything else
// report nothing.
#include "media/port_media.h"
#include "tests/media/call_port_fixture.h"

namespace port_media_dtmf_event_test {

inline std::string reported;

class port_media_dtmf_event : public call_port_test {
protected:
    void SetUp() override
    {
        call_port_test::SetUp();
        reported.clear();
        call_port_events.dialog_dtmf = [](int slot, char key) {
            reported += std::to_string(slot) + ":" + std::string(1, key) + " ";
        };
    }
    void TearDown() override
    {
        call_port_events.dialog_dtmf = nullptr;
        call_port_test::TearDown();
    }
};

struct key_row {
    int code;
    const char* sent;   // "" for nothing
};

const key_row key_rows[] = {
    {0, "0"}, {9, "9"}, {10, "*"}, {11, "#"}, {'0', "0"}, {'7', "7"}, {'#', "#"}, {'*', "*"},
    {16, "R"}, {31, "S"}, {70, "F"},
    // The events A to D have no character the application knows.
    {12, ""}, {13, ""}, {15, ""}, {-1, ""}, {17, ""}, {'A', ""}, {255, ""},
};

TEST_F(port_media_dtmf_event, each_code_reports_its_character_or_nothing)
{
    int slot = open_dialog("dtmf-a", "la", "ra");
    for (const key_row& r : key_rows) {
        SCOPED_TRACE(r.code);
        reported.clear();
        call_port_report_dtmf_event(call_ports[slot], r.code);
        EXPECT_EQ(reported, *r.sent ? std::to_string(slot) + ":" + r.sent + " " : std::string());
    }
}

}
