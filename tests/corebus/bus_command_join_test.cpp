// Command texts waiting together in the core's queue are taken by its drain
// as one text: one envelope whose Body holds them in posting order, at most
// two StartDialogs and eight commands a text; a text in another form is taken
// alone. The queue itself keeps each text as posted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "tests/corebus/bus_test_util.h"

namespace {

class bus_command_join : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_reset_queues();
        recorded_commands().clear();
        recorder_action() = nullptr;
        srv_command_dispatcher = recording_dispatcher;
    }
    void TearDown() override
    {
        srv_command_dispatcher = dispatch_sns_command;
        bus_reset_queues();
    }
};

std::string command(const std::string& body)
{
    return text_of(bus_command_envelope(str(body.data(), (int)body.size())));
}

std::string notify(int n)
{
    return "<sns:SendNotify><CallID>" + std::to_string(n) + "</CallID></sns:SendNotify>";
}

std::string start(int n)
{
    return "<sns:StartDialog><CallID>s" + std::to_string(n) + "</CallID></sns:StartDialog>";
}

// Bodies joined into the texts the drain is expected to see.
std::string joined(const std::vector<std::string>& bodies)
{
    std::string all;
    for (const std::string& b : bodies)
        all += b;
    return command(all);
}

TEST_F(bus_command_join, commands_waiting_together_are_dispatched_as_few_texts)
{
    struct join_case {
        const char* name;
        std::vector<std::string> posted;
        std::vector<std::string> dispatched;
    } cases[] = {
        {"three commands make one text", {command(notify(1)), command(start(1)), command(notify(2))},
         {joined({notify(1), start(1), notify(2)})}},
        {"a third StartDialog starts a text of its own",
         {command(start(1)), command(notify(1)), command(start(2)), command(start(3)), command(notify(2))},
         {joined({start(1), notify(1), start(2)}), joined({start(3), notify(2)})}},
        {"a ninth command starts a text of its own",
         {command(notify(1)), command(notify(2)), command(notify(3)), command(notify(4)), command(notify(5)),
          command(notify(6)), command(notify(7)), command(notify(8)), command(notify(9))},
         {joined({notify(1), notify(2), notify(3), notify(4), notify(5), notify(6), notify(7), notify(8)}),
          command(notify(9))}},
        {"a text in another form stands alone",
         {command(notify(1)), "pause: not an envelope", command(notify(2)), command(notify(3))},
         {command(notify(1)), "pause: not an envelope", joined({notify(2), notify(3)})}},
        {"an envelope written otherwise is not joined",
         {command(notify(1)),
          "<env:Envelope><env:Header/><env:Body>" + notify(2) + "</env:Body></env:Envelope>\r\n",
          command(notify(3))},
         {command(notify(1)), "<env:Envelope><env:Header/><env:Body>" + notify(2) + "</env:Body></env:Envelope>\r\n",
          command(notify(3))}},
    };
    for (const join_case& c : cases) {
        recorded_commands().clear();
        for (const std::string& t : c.posted)
            queue_srv_message(str(t.data(), (int)t.size()));
        EXPECT_EQ(srv_queue_length(), (int)c.posted.size()) << c.name;
        srv_drain_pause_clear();
        srv_run_mutex.lock();
        // Each text that asks for the pause ends a run; the next one is taken
        // once the pause is forgotten.
        for (size_t runs = 0; runs < c.posted.size() && srv_queue_length() > 0; runs++) {
            srv_drain_pause_clear();
            anvil_soap();
        }
        srv_run_mutex.unlock();
        EXPECT_EQ(recorded_commands(), c.dispatched) << c.name;
        bus_reset_queues();
    }
}

// A command posted once the drain has taken the text before it is
// dispatched as a text of its own.
TEST_F(bus_command_join, a_command_after_the_drain_took_the_last_text_is_a_new_text)
{
    static std::string late;
    late = command(notify(2));
    recorder_action() = [](const std::string& t) {
        if (t == command(notify(1)))
            queue_srv_message(str(late.data(), (int)late.size()));
    };
    std::string first = command(notify(1));
    queue_srv_message(str(first.data(), (int)first.size()));
    srv_run_mutex.lock();
    anvil_soap();
    srv_run_mutex.unlock();
    EXPECT_EQ(recorded_commands(), (std::vector<std::string>{command(notify(1)), command(notify(2))}));
}

}
