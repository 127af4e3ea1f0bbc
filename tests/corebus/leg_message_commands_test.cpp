// SendAOC and SendNotifyTalk on a leg as its peer gets them: the INFO carries
// the advice of charge byte for byte under its own Content-Type, the NOTIFY
// names the event; a leg that names no allocated port gets nothing and
// leaves no log line; an Event with a line break is refused.
#include "tests/corebus/dialog_command_fixture.h"

namespace leg_message_commands_test {

class leg_messages : public dialog_command_test {
protected:
    void SetUp() override
    {
        dialog_command_test::SetUp();
        // Every category the bus and the legs log in, so that "nothing
        // logged" means nothing.
        for (int category = 0; category <= 14; category++)
            set_log_category(category, true);
    }
    static size_t log_count()
    {
        log_mutex.lock();
        size_t n = log_entries.size();
        log_mutex.unlock();
        return n;
    }
};

TEST_F(leg_messages, advice_of_charge_goes_out_in_an_info_byte_for_byte)
{
    int slot = dialog_leg("aoc-leg@pbx");
    ASSERT_GE(slot, 0);
    callee->drain();
    // The entities of the bus decode; blanks, line ends and a tab stay as sent.
    const std::string wire =
        "<?xml version=\"1.0\"?>\r\n<aoc xmlns=\"urn:x\">\n\t<charge currency=\"EUR\">0.25 &amp; 1</charge></aoc>";
    const std::string on_bus =
        "&lt;?xml version=\"1.0\"?&gt;\r\n&lt;aoc xmlns=\"urn:x\"&gt;\n\t&lt;charge currency=\"EUR\"&gt;0.25 "
        "&amp;amp; 1&lt;/charge&gt;&lt;/aoc&gt;";
    run_command("SendAOC", leg(slot) + field("AOC", on_bus));
    std::string info = callee->receive_method("INFO");
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(header(info, "Call-ID"), "aoc-leg@pbx");
    EXPECT_EQ(header(info, "Content-Type"), "application/vnd.etsi.aoc+xml");
    EXPECT_EQ(body_of(info), wire);
    EXPECT_EQ(header(info, "Content-Length"), std::to_string(wire.size()));
}

TEST_F(leg_messages, notify_talk_names_the_event_in_the_dialog)
{
    int slot = dialog_leg("talk-leg@pbx");
    ASSERT_GE(slot, 0);
    callee->drain();
    const struct {
        const char* why;
        std::string reference;
    } rows[] = {
        {"the slot number", std::to_string(slot)},
        {"the leg's SIP Call-ID", "talk-leg@pbx"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        run_command("SendNotifyTalk", field("CallID", r.reference) + field("Event", "talk"));
        std::string notify = callee->receive_method("NOTIFY");
        ASSERT_FALSE(notify.empty());
        EXPECT_EQ(header(notify, "Call-ID"), "talk-leg@pbx");
        EXPECT_EQ(header(notify, "Event"), "talk");
    }
}

TEST_F(leg_messages, an_unknown_leg_gets_nothing_and_nothing_is_logged)
{
    int slot = dialog_leg("known-leg@pbx");
    ASSERT_GE(slot, 0);
    callee->drain();
    int free_slot = slot == 0 ? 1 : 0;
    const struct {
        const char* why;
        std::string command;
        std::string fields;
    } rows[] = {
        {"AOC to a free slot", "SendAOC", leg(free_slot) + field("AOC", "x")},
        {"AOC to an unknown Call-ID", "SendAOC", field("CallID", "nobody@x") + field("AOC", "x")},
        {"AOC to a slot beyond the ports", "SendAOC", leg(512) + field("AOC", "x")},
        {"talk to a free slot", "SendNotifyTalk", leg(free_slot) + field("Event", "talk")},
        {"talk without a CallID", "SendNotifyTalk", field("Event", "talk")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        forget_log();
        run_command(r.command, r.fields);
        EXPECT_EQ(log_count(), 0u);
        EXPECT_TRUE(callee->drain().empty());
    }
}

TEST_F(leg_messages, an_event_with_a_line_break_is_refused_and_logged)
{
    int slot = dialog_leg("crlf-leg@pbx");
    ASSERT_GE(slot, 0);
    callee->drain();
    for (const char* event : {"talk\r\nX-Injected: 1", "ta\nlk", "talk\r"}) {
        SCOPED_TRACE(event);
        forget_log();
        run_command("SendNotifyTalk", leg(slot) + field("Event", event));
        EXPECT_TRUE(callee->drain().empty());
        EXPECT_EQ(logged_with("SendNotifyTalk refused: Event holds a line break or NUL").size(), 1u);
    }
}

}  // namespace leg_message_commands_test
