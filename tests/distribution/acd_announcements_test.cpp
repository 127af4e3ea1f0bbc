// The waiting announcements of an ACD queue call on the call model's tables:
// the gap times, the first "mute" on entering the queue, the music levels,
// the callers ahead (only calls still waiting for an agent count), the
// queue's recordings in turn, the hold prompt, and the pause while agents
// ring with a ringback tone.
#include <string>
#include <vector>

#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "ivr/announcements.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "../ivr/ivr_fixture.h"
#include "tests/common/ivr_wiring.h"

namespace acd_announcements_test {

// The tests drive the queue script by hand: they write the queue's row and a call row, fire a
// timer or an end of playback, and read the commands this queued. One round runs from "mute",
// which lowers the music and chooses the files, through "prompt", which plays them, to the end of
// playback, which raises the music and arms the next "mute". Each step builds a new script object,
// so what lasts between steps is in the call's cells. Queued commands pile up until `take_queued`
// fetches them, so it is called before a step whose output is checked.
class acd_announcements : public ivr_test {
protected:
    // The account's row number, which a call stores in `iu`. The queue's settings are in row 1 of
    // `acds`, a different number.
    static constexpr int queue = 17;

    void SetUp() override
    {
        ivr_test::SetUp();
        add_account(queue, 1, "600", "acds", 1);
        // The account was added straight to the tables, so the indexes have to be built again
        // before a lookup by number can find it.
        rebuild_all_domain_indexes();
        wire_ivr_helpers();
        acd_script = acd_script_entries();
        set_setting_raw(setting_max_loop, str("10"));
    }

    void TearDown() override
    {
        // The script entries are a global, so they are emptied before the base fixture is taken
        // down and do not reach tests of other fixtures.
        acd_script = {};
        ivr_test::TearDown();
    }

    // Blanks the listed columns before setting the given ones, so that nothing from an earlier
    // case stays behind. An empty argument therefore gives a queue without recordings.
    static void queue_settings(const row_cells& cells)
    {
        for (const char* column : {"agents", "gap_time", "readpos", "ringback", "wavfile0", "wavfile1", "wavfile2",
                                   "wavfile3", "wavfile4", "wavfile5", "wavfile6", "wavfile7", "wavfile8",
                                   "wavfile9"})
            acds.set(1, column, str(), false, false);
        set_row(acds, 1, cells);
    }

    // A queue call in the state whose segment began the given seconds after
    // the fixture's start; its caller's leg is named "sip-<row>".
    static int queue_call(const char* state_word, int seconds)
    {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::type, "acd", false, false);
        cobjs.set(call, column::iu, decimal(queue), false, false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::is, state_word, false, false);
        // The start time decides who is ahead of whom. The cast comes before the multiplication,
        // so the milliseconds are computed in 64 bits.
        walltime ss(start_ms + (uint64_t)seconds * 1000);
        cobjs.set(call, column::ss, ss.to_text(), false, false);
        std::string name = "sip-" + std::to_string(call);
        int leg = new_leg(true, str(name.c_str()), str(name.c_str()), "<sip:4711@example.org>",
                          "<sip:600@example.org>", call, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        return call;
    }

    // The script object lives for this one event only, so a test cannot pass by relying on members
    // kept from the step before.
    static void timer(int call, const char* kind)
    {
        acd script(call);
        script.on_timeout(kind, "");
    }

    static void end_of_playback(int call)
    {
        acd script(call);
        script.on_eof();
    }

    // The queued commands of one kind, each as "<element>=<value>" pairs of
    // the named elements, joined by blanks.
    static std::vector<std::string> commands(const std::vector<std::string>& queued, const std::string& kind,
                                             const std::vector<std::string>& elements)
    {
        std::vector<std::string> out;
        for (const std::string& body : queued) {
            // The command's element may come with or without the "sns:" prefix; bodies of another
            // kind are skipped.
            if (body.find("<sns:" + kind + ">") == std::string::npos && body.find("<" + kind + ">") == std::string::npos)
                continue;
            std::string line;
            for (const std::string& e : elements) {
                size_t open = body.find("<" + e + ">");
                size_t close = body.find("</" + e + ">");
                // The value starts after "<", the name and ">", which is the name's length plus 2.
                // For "<Arg1>mute</Arg1>" that is position 6, and the length is 10 - 0 - 4 - 2 =
                // 4, "mute". An element that is absent gives "-", so it differs from an empty one.
                std::string value = open == std::string::npos || close == std::string::npos
                                        ? "-"
                                        : body.substr(open + e.size() + 2, close - open - e.size() - 2);
                line += (line.empty() ? "" : " ") + e + "=" + value;
            }
            out.push_back(line);
        }
        return out;
    }

    static std::vector<std::string> music(const std::vector<std::string>& queued)
    {
        return commands(queued, "SetMohFile", {"MOHDestination", "MOHDelta"});
    }
    static std::vector<std::string> timers(const std::vector<std::string>& queued)
    {
        return commands(queued, "SetDialogTimeout", {"Arg1", "Expires"});
    }
    static std::vector<std::string> plays(const std::vector<std::string>& queued)
    {
        return commands(queued, "SetDialogState", {"PlayFile"});
    }

    typedef std::vector<std::string> lines;
};

// The first number is the interval, 30 if it is missing, not a number or not above 0. The second
// is the first delay; without a usable one it is half the interval, so "40 0" gives 20. Half of 1
// would be 0 in whole numbers, and 15 is expected there.
TEST_F(acd_announcements, the_gap_time_gives_the_interval_and_the_first_delay)
{
    const struct {
        const char* cell;
        int interval, first;
    } cases[] = {{"", 30, 15},    {"20", 20, 10}, {"20 5", 20, 5}, {"0", 30, 15},
                 {"1", 1, 15},    {"-3 7", 30, 7}, {"40 0", 40, 20}, {"junk", 30, 15}};
    for (const auto& c : cases) {
        acd_gap_times g = acd_read_gap_time(c.cell);
        EXPECT_EQ(g.interval, c.interval) << c.cell;
        EXPECT_EQ(g.first, c.first) << c.cell;
    }
}

TEST_F(acd_announcements, entering_the_queue_raises_the_music_and_arms_the_first_mute)
{
    const struct {
        const char* gap_time;
        const char* expires;
    } cases[] = {{"20 5", "5000"}, {"20", "10000"}, {"", "15000"}};
    for (const auto& c : cases) {
        queue_settings({{"gap_time", c.gap_time}, {"wavfile1", "w1.wav"}});
        int call = queue_call("init", 0);
        take_queued();
        // The call is in "init", so the end of a playback here means entering the queue, and the
        // state moves on to "next".
        end_of_playback(call);
        lines queued = take_queued();
        EXPECT_EQ(music(queued), lines({"MOHDestination=65536 MOHDelta=4"})) << c.gap_time;
        // The stage timer of the queue goes too; of the announcement timers
        // only the first "mute".
        lines armed;
        for (const std::string& t : timers(queued))
            if (t.find("Arg1=next_stage") == std::string::npos)
                armed.push_back(t);
        // The timer takes milliseconds while the cell holds seconds: "20 5" gives 5000, and "20"
        // gives half of it, 10000.
        EXPECT_EQ(armed, lines({std::string("Arg1=mute Expires=") + c.expires})) << c.gap_time;
        EXPECT_EQ(cell(cobjs, call, "is"), "next") << c.gap_time;
        // The row goes before the next case so that each case has a single call in the queue.
        cobjs.delete_row(call);
    }
}

TEST_F(acd_announcements, the_callers_ahead_are_announced_when_their_number_changes)
{
    queue_settings({{"gap_time", "20 5"}, {"readpos", "true"}});
    // Ahead: three still waiting; a talking call and a ringing one that
    // began earlier do not count, nor does a call that came later.
    int a = queue_call("waiting", 1), b = queue_call("next", 2), c = queue_call("init", 3);
    queue_call("connected", 0);
    queue_call("ringing", 1);
    int call = queue_call("waiting", 10);
    queue_call("waiting", 11);
    {
        // The block ends this script object before the timers below build their own for the same
        // call.
        acd script(call);
        EXPECT_EQ(script.callers_ahead(), 3);
    }
    take_queued();

    timer(call, "mute");
    lines queued = take_queued();
    // 8192 is an eighth of the full level 65536, and the negative step makes the level fall. The
    // prompt follows 2 seconds later, when the music is already low.
    EXPECT_EQ(music(queued), lines({"MOHDestination=8192 MOHDelta=-4"}));
    EXPECT_EQ(timers(queued), lines({"Arg1=prompt Expires=2000"}));
    std::string three = "$a/pb_there_are.wav " + text_of(say_number(3)) + " $a/pb_callers_ahead.wav";
    EXPECT_EQ(cell(cobjs, call, "i2"), three);
    // `i1` keeps two numbers: the last recording used, 0 for none yet, and the last count of
    // callers ahead. `i2` holds the files that the "prompt" timer will play.
    EXPECT_EQ(cell(cobjs, call, "i1"), "0 3");

    timer(call, "prompt");
    queued = take_queued();
    ASSERT_EQ(plays(queued).size(), 1u);
    EXPECT_NE(plays(queued)[0].find("pb_there_are.wav"), std::string::npos) << plays(queued)[0];
    EXPECT_NE(plays(queued)[0].find("pb_callers_ahead.wav"), std::string::npos) << plays(queued)[0];

    end_of_playback(call);
    queued = take_queued();
    EXPECT_EQ(music(queued), lines({"MOHDestination=65536 MOHDelta=4"}));
    // From the second round on the interval of 20 seconds counts, no longer the first delay of 5.
    EXPECT_EQ(timers(queued), lines({"Arg1=mute Expires=20000"}));

    // Still three ahead: no recording, so the hold prompt.
    timer(call, "mute");
    EXPECT_EQ(cell(cobjs, call, "i2"), "$a/pb_hold_wait.wav");
    EXPECT_EQ(cell(cobjs, call, "i1"), "0 3");

    // Two leave: one ahead.
    cobjs.delete_row(a);
    cobjs.delete_row(b);
    timer(call, "mute");
    // A single caller ahead has a recording of its own instead of the one built around a spoken
    // number.
    EXPECT_EQ(cell(cobjs, call, "i2"), "$a/pb_one_caller_ahead.wav");
    EXPECT_EQ(cell(cobjs, call, "i1"), "0 1");

    // The last leaves: 0 is stored, not announced; a recording comes next.
    cobjs.delete_row(c);
    // Only this column is set, so `readpos` stays on and the stored count is still compared.
    acds.set(1, column::wavfile4, "w4.wav", false, false);
    timer(call, "mute");
    EXPECT_EQ(cell(cobjs, call, "i2"), "w4.wav");
    // The 4 is the number of the recording just chosen, so the next search can go on after it; the
    // 0 is the new count.
    EXPECT_EQ(cell(cobjs, call, "i1"), "4 0");
}

// The search skips empty columns and wraps around: after 1 it passes over 2 and takes 3, then
// returns to 1. Five rounds therefore end on recording 1.
TEST_F(acd_announcements, the_recordings_take_turns_and_without_any_only_music_plays)
{
    queue_settings({{"wavfile1", "w1.wav"}, {"wavfile3", "w3.wav"}});
    int call = queue_call("waiting", 0);
    std::string order;
    for (int i = 0; i < 5; i++) {
        timer(call, "mute");
        order += cell(cobjs, call, "i2") + " ";
        timer(call, "prompt");
        end_of_playback(call);
    }
    EXPECT_EQ(order, "w1.wav w3.wav w1.wav w3.wav w1.wav ");
    EXPECT_EQ(cell(cobjs, call, "i1"), "1 0");

    // Without recordings and with `readpos` off there is not even a hold prompt, unlike in the
    // test above. The music stays as it is and no timer is armed, so the rounds end here.
    queue_settings({});
    take_queued();
    timer(call, "mute");
    lines queued = take_queued();
    EXPECT_TRUE(music(queued).empty());
    EXPECT_TRUE(timers(queued).empty());
    // The last round left "w1.wav" in the cell. It has to be cleared, or a late "prompt" would
    // play it again.
    EXPECT_EQ(cell(cobjs, call, "i2"), "");
    timer(call, "prompt");
    EXPECT_TRUE(plays(take_queued()).empty());
}

// An empty `ringback` counts as "true": the caller hears ringing and the announcements stop. Each
// of the three events is tried alone, because a call may begin to ring between any two of them.
TEST_F(acd_announcements, ringing_with_a_ringback_tone_pauses_the_announcements)
{
    const struct {
        const char* ringback;
        bool goes_on;
    } cases[] = {{"", false}, {"true", false}, {"false", true}};
    for (const auto& c : cases) {
        queue_settings({{"ringback", c.ringback}, {"wavfile2", "w2.wav"}});
        int call = queue_call("ringing", 0);
        take_queued();
        timer(call, "mute");
        lines queued = take_queued();
        EXPECT_EQ(timers(queued).size(), c.goes_on ? 1u : 0u) << c.ringback;
        EXPECT_EQ(cell(cobjs, call, "i2"), c.goes_on ? "w2.wav" : "") << c.ringback;
        // The paused "mute" chose no file, so one is put in by hand. Otherwise "prompt" would stay
        // silent for lack of a file and the pause itself would go untested.
        cobjs.set(call, column::i2, "w2.wav", false, false);
        timer(call, "prompt");
        EXPECT_EQ(plays(take_queued()).size(), c.goes_on ? 1u : 0u) << c.ringback;
        end_of_playback(call);
        // While paused, the end of a playback must not arm the next "mute" either.
        EXPECT_EQ(timers(take_queued()).size(), c.goes_on ? 1u : 0u) << c.ringback;
        cobjs.delete_row(call);
    }
}

}  // namespace acd_announcements_test
