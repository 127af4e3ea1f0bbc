// The paging script on the call model's tables: refusals (permission,
// nobody registered, call limits), the member legs with the auto-answer
// indication, the begin tone when all settled or at the timer, the pager's
// audio to the members, the end tone and the members' hang-up.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "accounts/mailbox_message_hooks.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/hoot.h"
#include "runtime/files.h"
#include "tests/common/fake_provisioning.h"
#include "../ivr/ivr_fixture.h"
#include "tests/common/ivr_wiring.h"
#include "tests/common/scratch_directory.h"

namespace hoot_events_test {

// The tests write the group's row, build a call with its pager leg and route it, then take the
// core's part by calling the answer, end-of-file, timer and hang-up handlers by hand. Progress is
// read from the state letters in cobjs and from the queued messages. take_queued empties that
// queue, so a count covers what was sent since the last drain. Delivery of recorded messages
// enters through hoot_script instead and makes its own call. The script table, the provisioning
// and the working directory are shared by the whole process, so TearDown has to put them back.
class hoot_events : public ivr_test {
protected:
    int call = 0;
    int leg = 0;
    scratch_directory dir{"pbx-hoot"};
    // The working directory to return to. It is emptied when entering the scratch directory fails,
    // and TearDown then stays where it is.
    std::string previous;

    void SetUp() override
    {
        ivr_test::SetUp();
        wire_ivr_helpers();
        hoot_script = hoot_script_entries();
        // 450 is the paging group; 123 pages, 200 and 202 are members.
        add_account(17, 1, "450", "hoots", 1);
        add_account(18, 1, "202", "extensions", 4);
        set_row(extensions, 4, {{"first_name", "Dan"}});
        rebuild_all_domain_indexes();
        register_account(11, "reg-123");
        register_account(13, "reg-200");
        register_account(18, "reg-202");
        fake_provisioning::install();
        // The live page test looks for this address in the queued messages, once for each of its
        // two members.
        fake_provisioning::tone_names()[ringtone_role::auto_answer] = "<http://localhost/auto>;answer-after=0";
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
        // Tones are looked up under the relative path audio_moh, so the test moves into a
        // directory of its own, where a tone exists only if the test has written it.
        mkdir(dir.file("audio_moh").c_str(), 0700);
        if (chdir(dir.path.c_str()) != 0)
            previous.clear();
    }

    // The directory is left here because dir is a member: its destructor runs after TearDown, when
    // the process no longer stands in that folder.
    void TearDown() override
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            previous.clear();
        fake_provisioning::remove();
        hoot_script = {};
        ivr_test::TearDown();
    }

    // One letter is enough as content, since the tests look at whether the file exists and at its
    // name in the messages, not at sound. It must run after SetUp has changed the directory.
    static void tone_file(const char* name) { write_file(str("x"), str::format("audio_moh/%s", name)); }

    static void register_account(int account, const char* call_id)
    {
        int row = registrations.new_row(false);
        set_row(registrations, row,
                {{"tuser", std::to_string(account)}, {"fuser", std::to_string(account)},
                 {"contact", "<sip:x@127.0.0.1:5090>"}, {"callid", call_id}, {"domain", "1"}});
    }

    // Writes just the cells given, so a test can add to the row in a second step, and cells from
    // an earlier case stay until they are overwritten.
    static void group(const row_cells& cells) { set_row(hoots, 1, cells); }

    // 123 (or a trunk when caller is 0) calls the group.
    void make_call(int caller = 11)
    {
        // The call comes first because the leg refers to it, and the leg's id is then written back
        // into the call. With caller 0 the leg gets no ext, although the From still reads 123.
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "hoot", false, false);
        cobjs.set(call, column::iu, "17", false, false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::from, "<sip:123@example.org>;tag=c1", false, false);
        cobjs.set(call, column::to, "<sip:450@example.org>", false, false);
        leg = new_leg(true, "41", "sip-41", "<sip:123@example.org>", "<sip:450@example.org>", call, false);
        legs.set(leg, column::id, "pager", false, false);
        if (caller != 0)
            legs.set(leg, column::ext, decimal(caller), false, false);
        cobjs.set(call, column::leg, decimal(leg), false, false);
        // Drained last, so that the counts after route() hold nothing from building the call.
        take_queued();
        forget_log();
    }

    void route() { hoot_route(call); }

    std::string state() const { return text_of(cobjs.get(call, column::is)); }

    // The member legs, each named on the bus as the core names them.
    std::vector<int> named_members() const
    {
        std::vector<int> out;
        // Selects by the call the legs refer to and leaves out the pager's own leg. For a delivery
        // leg is 0, so no leg is left out.
        for (int l : legs.select_rows(column::ref, decimal(call), 1000, 0, false))
            if (l != leg) {
                // The id is written into the leg itself, because response_of reads it from there.
                // Calling this again gives the same names.
                legs.set(l, column::id, str::format("member-%d", l), false, false);
                out.push_back(l);
            }
        return out;
    }

    // Copies the id from the leg's row, so named_members has to run first.
    static dialog_response_event response_of(int member_leg, int code)
    {
        dialog_response_event r;
        r.call_id = legs.get(member_leg, column::id);
        r.code = code;
        return r;
    }

    // Counts messages, not occurrences: a message holding the text twice still counts as one.
    static int count_in(const std::vector<std::string>& texts, const std::string& part)
    {
        int n = 0;
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                n++;
        return n;
    }
};

TEST_F(hoot_events, refusals_answer_with_their_code_and_log_line)
{
    // The caller is 123, so "30*" refuses it while "12*" lets it through to the call limit. With
    // an empty perm the member list decides, and 123 is not in "200 202". The trunk case has "1*"
    // and a From of 123 and must still be refused, so the From alone does not open the group.
    const struct {
        const char* what;
        row_cells cells;
        int caller;
        const char* max_calls;
        const char* code;
        const char* line;
    } cases[] = {
        {"caller matches no pattern", {{"ext", "200 202"}, {"perm", "30*"}}, 11, "", "<StateCode>403</StateCode>", ""},
        {"empty perm: the caller is no member", {{"ext", "200 202"}}, 11, "", "<StateCode>403</StateCode>", ""},
        {"empty perm in multicast refuses everybody", {{"ext", "123"}, {"mode", "multicast"}}, 11, "",
         "<StateCode>403</StateCode>", ""},
        {"a trunk caller without star", {{"ext", "200"}, {"perm", "1*"}}, 0, "", "<StateCode>403</StateCode>", ""},
        {"nobody registered", {{"ext", "123 300 999"}, {"perm", "*"}}, 11, "", "<StateCode>404</StateCode>",
         "Paging: No registered destinations at this moment"},
        {"too many calls", {{"ext", "200 202"}, {"perm", "12*"}}, 11, "1", "<StateCode>503</StateCode>",
         "Paging: Paging would cause too many active calls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, since group() would otherwise leave the perm or mode of the case before
        // in place.
        set_row(hoots, 1, {{"ext", ""}, {"perm", ""}, {"mode", ""}});
        group(c.cells);
        domains.set(1, column::max_calls, str(c.max_calls), true, false);
        make_call(c.caller);
        route();
        std::vector<std::string> sent = take_queued();
        EXPECT_EQ(count_in(sent, c.code), 1);
        if (*c.line) {
            EXPECT_EQ(count_lines(c.line), 1);
        }
        EXPECT_EQ(count_in(sent, "StartDialog>"), 0);
        // Removes the call, so that no row of an earlier case is left when the last one tests a
        // limit of 1.
        cobjs.delete_row(call);
    }
    EXPECT_EQ(count_lines("Paging: Extension 999 cannot be found in domain example.org"), 0);
}

TEST_F(hoot_events, an_entry_that_is_no_account_is_logged_and_skipped)
{
    // The unknown 999 must not stop the page: 200 still gets its leg.
    group({{"ext", "200 999"}, {"perm", "*"}});
    make_call();
    route();
    EXPECT_EQ(count_lines("Paging: Extension 999 cannot be found in domain example.org"), 1);
    EXPECT_EQ(named_members().size(), 1u);
}

TEST_F(hoot_events, a_live_page_runs_from_noise_to_the_members_hang_up)
{
    tone_file("page_begin.wav");
    tone_file("page_end.wav");
    // The pager is listed too: it is left out.
    group({{"ext", "200 123 202"}, {"perm", "*"}, {"display", "Lobby"}});
    make_call();
    route();
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(state(), "i");
    EXPECT_EQ(count_in(sent, "noise.wav"), 1);
    EXPECT_EQ(count_in(sent, "StartDialog>"), 2);
    EXPECT_EQ(count_in(sent, "http://localhost/auto"), 2);
    EXPECT_EQ(count_in(sent, "Lobby"), 2);
    EXPECT_EQ(count_in(sent, "<Expires>3000</Expires>"), 1);
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);

    // The first answer gets the pager's audio but no tone, because the other member has not
    // settled yet. The second answer settles the page, which moves it from "i" to "a".
    hoot_connected(call, response_of(members[0], 200));
    sent = take_queued();
    EXPECT_EQ(count_in(sent, "ChangeRTPDest"), 1);
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 0);
    hoot_connected(call, response_of(members[1], 200));
    sent = take_queued();
    EXPECT_EQ(state(), "a");
    EXPECT_EQ(text_of(cobjs.get(call, column::state)), "connected");
    // One SetPlayfile naming the pager and both members.
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 1);
    EXPECT_EQ(count_in(sent, "<CallID>pager</CallID>"), 2);

    // The end of the begin tone takes the page from "a" to "s". The hang-up has to come after this
    // step for the end tone to be played.
    hoot_eof(call);
    EXPECT_EQ(state(), "s");
    take_queued();
    hoot_hangup(call, true);
    sent = take_queued();
    EXPECT_EQ(state(), "d");
    EXPECT_EQ(count_in(sent, "page_end.wav"), 1);
    // The hang-up of the legs waits for the end of this tone, reported here by one member's leg.
    hoot_leg_eof(call, members[0]);
    sent = take_queued();
    EXPECT_GE(count_in(sent, "member-"), 1);
    // The leg may be ended by a 486 or by a Bye, so the two counts are added and must make one.
    EXPECT_EQ(count_in(sent, "<StateCode>486</StateCode>") + count_in(sent, "Bye"), 1);
}

TEST_F(hoot_events, the_timer_starts_the_page_with_the_members_that_answered)
{
    tone_file("page_begin.wav");
    group({{"ext", "200 202"}});
    set_row(hoots, 1, {{"perm", "*"}});
    make_call();
    route();
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);
    hoot_connected(call, response_of(members[0], 200));
    take_queued();
    // With one of two members answered the page would still wait in "i"; the timer ends that wait.
    hoot_timeout(call, str(), str());
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(state(), "a");
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 1);
    EXPECT_EQ(count_in(sent, "ChangeRTPDest"), 1);
    // The late member joins without a tone.
    hoot_connected(call, response_of(members[1], 200));
    sent = take_queued();
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 0);
    EXPECT_EQ(count_in(sent, "ChangeRTPDest"), 1);
    // The pager hangs up during the begin tone: no end tone.
    hoot_hangup(call, true);
    sent = take_queued();
    EXPECT_EQ(count_in(sent, "page_end.wav"), 0);
}

TEST_F(hoot_events, a_missing_begin_tone_is_logged_and_the_page_starts_at_once)
{
    // No tone file is written here, so the page skips "a", where it would wait for the tone to
    // end, and is in "s" right after the only member's answer.
    group({{"ext", "200"}, {"perm", "*"}});
    make_call();
    route();
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 1u);
    hoot_connected(call, response_of(members[0], 200));
    EXPECT_EQ(state(), "s");
    EXPECT_EQ(count_lines("File audio_moh/page_begin.wav not found for paging"), 1);
}

TEST_F(hoot_events, a_member_answering_after_the_end_tone_is_hung_up)
{
    tone_file("page_end.wav");
    group({{"ext", "200 202"}, {"perm", "*"}});
    make_call();
    route();
    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);
    hoot_connected(call, response_of(members[0], 200));
    // No begin tone exists in this test, so the timer leads straight to the live page and the
    // hang-up can then play the end tone.
    hoot_timeout(call, str(), str());
    take_queued();
    hoot_hangup(call, true);
    EXPECT_EQ(state(), "d");
    take_queued();
    // In "d" the pager is already gone, so a late answer must not be given any audio path.
    hoot_connected(call, response_of(members[1], 200));
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(count_in(sent, "ChangeRTPDest"), 0);
    EXPECT_FALSE(hoot_hold(call, true));
}

TEST_F(hoot_events, a_multicast_page_sends_the_pager_to_the_group_address)
{
    tone_file("page_begin.wav");
    // No ext is needed, as the group address takes the members' place. The perm is needed, because
    // an empty one refuses everybody in this mode.
    group({{"mode", "multicast"}, {"perm", "*"}, {"ip", "127.0.0.1:40000"}, {"codec", "PCMU"}});
    make_call();
    route();
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(count_in(sent, "StartDialog>"), 1);
    EXPECT_EQ(count_in(sent, "ip:127.0.0.1:40000"), 1);
    EXPECT_EQ(count_in(sent, "PCMU"), 1);
    EXPECT_EQ(count_in(sent, ">PA<"), 1);
    // There is no member answer to wait for, so routing alone connects the audio, starts the tone
    // and reaches "a".
    EXPECT_EQ(count_in(sent, "ChangeRTPDest"), 1);
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 1);
    EXPECT_EQ(state(), "a");
    EXPECT_EQ(text_of(cobjs.get(call, column::state)), "connected");
    // The media leg belongs to the call and carries its type.
    std::vector<int> media = named_members();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(text_of(legs.get(media[0], column::type)), "hoot");
}

TEST_F(hoot_events, a_recorded_page_beeps_then_records_into_a_new_message)
{
    group({{"ext", "200"}, {"perm", "*"}, {"record", "true"}});
    make_call();
    route();
    std::vector<std::string> sent = take_queued();
    // The beep comes first and no member is called while the pager records. The message row is
    // looked for after the beep's end has moved the call from "pr" to "dr".
    EXPECT_EQ(state(), "pr");
    EXPECT_EQ(count_in(sent, "mb_beep.wav"), 1);
    EXPECT_EQ(count_in(sent, "StartDialog>"), 0);
    hoot_eof(call);
    EXPECT_EQ(state(), "dr");
    sent = take_queued();
    std::vector<int> rows = messages.select_rows(column::user, str("17"), 10, 0, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text_of(messages.get(rows[0], column::type)), "page");
    EXPECT_EQ(count_in(sent, "SetRecording"), 1);
    EXPECT_EQ(count_in(sent, text_of(messages.get(rows[0], column::filename))), 1);
}

// A recorded message ready for delivery (made by the pager's call).
static int ready_message()
{
    // This call just lends its From and To to the message. It is deleted again, so it cannot be
    // mistaken for a delivery.
    int pager_call = cobjs.new_row(false);
    cobjs.set(pager_call, column::from, "<sip:123@example.org>", false, false);
    cobjs.set(pager_call, column::to, "<sip:450@example.org>", false, false);
    int row = mailbox_create_message(pager_call, 17, "page");
    cobjs.delete_row(pager_call);
    messages.set(row, column::new_, "false", false, false);
    return row;
}

TEST_F(hoot_events, recorded_messages_are_delivered_one_at_a_time_then_deleted)
{
    tone_file("page_begin.wav");
    // The perm is left out, and the delivery still has to go ahead.
    group({{"ext", "200 202"}, {"record", "true"}});
    int first = ready_message();
    int second = ready_message();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    take_queued();
    hoot_script.page_recorded_message(17);
    std::vector<int> calls = cobjs.select_rows(column::iu, str("17"), 10, 0, false);
    ASSERT_EQ(calls.size(), 1u);
    // The delivery made its own call, so the fixture takes it over from the table. It has no
    // pager, hence leg 0.
    call = calls[0];
    leg = 0;
    std::vector<std::string> sent = take_queued();
    EXPECT_EQ(state(), "2r");
    EXPECT_EQ(count_in(sent, "StartDialog>"), 2);
    // A second trigger while the first delivery is under way does nothing.
    hoot_script.page_recorded_message(17);
    EXPECT_EQ(cobjs.select_rows(column::iu, str("17"), 10, 0, false).size(), 1u);
    EXPECT_EQ(take_queued().size(), 0u);

    std::vector<int> members = named_members();
    ASSERT_EQ(members.size(), 2u);
    hoot_connected(call, response_of(members[0], 200));
    // Nothing is played for the first answer: tone and message wait until both members have
    // settled, so that they hear them together.
    EXPECT_EQ(count_in(take_queued(), "SetPlayfile"), 0);
    hoot_connected(call, response_of(members[1], 200));
    sent = take_queued();
    std::string file = text_of(messages.get(first, column::filename));
    EXPECT_EQ(count_in(sent, "page_begin.wav"), 1);
    EXPECT_EQ(count_in(sent, file), 1);
    // The end of file on one member's leg is enough to delete the message. The second message
    // stays for a delivery of its own.
    hoot_leg_eof(call, members[0]);
    EXPECT_FALSE(messages.has_row(first));
    EXPECT_TRUE(messages.has_row(second));
}

TEST_F(hoot_events, a_recorded_message_nobody_can_take_is_deleted)
{
    // Neither entry can be called, so the message is dropped instead of being kept for later. Both
    // get the same "cannot be paged" line here, while a live page logs 999 as not found.
    group({{"ext", "300 999"}, {"record", "true"}});
    int row = ready_message();
    ASSERT_NE(row, 0);
    take_queued();
    hoot_script.page_recorded_message(17);
    EXPECT_FALSE(messages.has_row(row));
    EXPECT_EQ(count_lines("Paging: Extension 999 cannot be paged in domain example.org"), 1);
    EXPECT_EQ(count_lines("Paging: Extension 300 cannot be paged in domain example.org"), 1);
    EXPECT_EQ(count_lines("Paging: No registered destinations at this moment"), 1);
}

}  // namespace hoot_events_test
