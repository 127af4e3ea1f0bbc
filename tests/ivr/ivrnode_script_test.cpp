// The IVR-node script on the call model's tables (node 900, account 17,
// ivrnodes row 1 in example.org): the entry with its announcement and input
// timer, the initial matches, the keys and the markers "E" and "T", the
// IVRInput request it queues for the HTTP client, the answer's handling and
// the local action lists.
#include <string>
#include <vector>

#include "calls/calls.h"
#include "calls/ivrnode_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/ivrnode.h"
#include "ivr_fixture.h"
#include "net/http_client.h"
#include "tests/common/ivr_wiring.h"

namespace ivrnode_script_test {

// Two files, so a test can tell the prompt that plays from the rest of the list, which stays in
// the call's if cell. The cell keeps "$a/" as written, while PlayFile carries it expanded to
// "audio_en/".
const char* const ivrnode_wavfile = "$a/ivr_one.wav $a/ivr_two.wav";

// Holds one current call at a time. A test runs make_call, then ivrnode_route, then feeds keys,
// ends of files, timeouts or answers, and reads the result from the queued messages, web_requests,
// the log and the call's row.
class ivrnode_script : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        wire_ivr_helpers();
        set_log_category(9, true);
        add_account(17, 1, "900", "ivrnodes", 1);
        rebuild_all_domain_indexes();
        web_requests.clear();
    }
    void TearDown() override
    {
        // Cleared here, in SetUp and in make_call, because the tests check the exact number of
        // requests and one left over from before would be counted.
        web_requests.clear();
        ivr_test::TearDown();
    }

    // Row of the current call in cobjs. It is 0 until make_call sets it, so the helpers that read
    // it need make_call first.
    int call = 0;
    // Row of the caller's leg in legs, replaced together with call.
    int leg = 0;

    // A new call in the node with these cells of its row (the others empty).
    void make_call(const row_cells& node)
    {
        // Row 1 of ivrnodes is shared by the cases of a loop, so a cell set by one case would
        // still act in the next. A column that a new test starts to use belongs in this list too.
        for (const char* column : {"wavfile", "match", "match_from", "match_to", "soap_uri", "timeout", "mute"})
            ivrnodes.set(1, column, str(), false, false);
        set_row(ivrnodes, 1, node);
        // Each case gets a new row and the old one is not deleted here, so the number in call is
        // not fixed. Expected texts that name the call must be built from it.
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "ivrnode", false, false);
        // The account of the node that runs the call. An answer's ident names this account as
        // well, and a different value here makes the node drop the answer.
        cobjs.set(call, column::iu, "17", false, false);
        // The quotes and angle brackets let the IVRInput test see the escaping. The user parts 41
        // and 900 are what match_from and match_to are tried on.
        const char* from = "\"Ann\" <sip:41@example.org>";
        const char* to = "<sip:900@example.org>";
        cobjs.set(call, column::from, from, false, false);
        cobjs.set(call, column::to, to, false, false);
        // The second argument is the id that the queued messages and IVRInput carry as CallID. It
        // equals the caller's number, so a 41 in a CallID is the leg's id and not the user part of
        // the From address.
        leg = new_leg(true, "41", "sip-41", from, to, call, false);
        legs.set(leg, column::source, "127.0.0.1:5070", false, false);
        cobjs.set(call, column::leg, str::format("%d", leg), false, false);
        // What the setup itself queued, requested or logged is thrown away, so that later counts
        // and indexes cover the node's own work.
        take_queued();
        web_requests.clear();
        forget_log("make_call");
    }

    // The bodies queued since the last look.
    std::vector<std::string> sent_bodies()
    {
        // Taking the messages empties the queue, so a test that needs several checks keeps the
        // returned list. The order is kept, and the tests rely on it when they index the result.
        std::vector<std::string> out;
        for (const std::string& text : take_queued())
            out.push_back(body_of(text));
        return out;
    }

    // Counts bodies, not occurrences: a body that holds the part twice adds one.
    static int count_with(const std::vector<std::string>& bodies, const std::string& part)
    {
        int n = 0;
        for (const std::string& body : bodies)
            if (body.find(part) != std::string::npos)
                n++;
        return n;
    }

    // The file a SetDialogState plays ("" for the stop message).
    static std::string played_file(const std::string& body)
    {
        // A body without the element gives "(none)", which keeps it apart from the stop message,
        // whose element is there but empty.
        size_t at = body.find("<PlayFile>");
        if (at == std::string::npos)
            return "(none)";
        // 10 is the length of "<PlayFile>", so the text starts right behind the tag.
        at += 10;
        return body.substr(at, body.find("</PlayFile>") - at);
    }

    // Reads the row that call names at that moment, so after another make_call it shows the new
    // call.
    std::string cobj(const char* column) const { return cell(cobjs, call, column); }
    static std::string log_text()
    {
        std::string text;
        for (const std::string& line : logged())
            text += line + "\n";
        return text;
    }
    static std::string cell(const table& t, int row, const char* column) { return text_of(t.get(row, column)); }
};

// Matched as one piece, so the order of the three elements counts. A message that starts a prompt
// has a name between the PlayFile tags and does not match.
const std::string stop_message = "<PlayFile></PlayFile><PlayLoop>false</PlayLoop><PlayAlert>false</PlayAlert>";

TEST_F(ivrnode_script, the_entry_answers_with_the_first_prompt_and_arms_the_input_timer)
{
    // The cell is in seconds and the timer in milliseconds: "2" gives 2000. Leading digits are
    // enough ("5x" gives 5000), text without digits still arms a timer of 0, and a huge value is
    // capped at 86400000, which is 24 hours. An empty cell alone arms none.
    struct entry_case {
        const char* timeout;
        const char* expires;   // "" when no timer is armed
    } cases[] = {{"2", "2000"}, {"5x", "5000"}, {"", ""}, {"abc", "0"}, {"99999999999", "86400000"}};
    for (const entry_case& c : cases) {
        make_call({{"wavfile", ivrnode_wavfile}, {"timeout", c.timeout}});
        ivrnode_route(call);
        std::vector<std::string> sent = sent_bodies();
        // An assertion that stops the test, since the next lines index the first two messages.
        ASSERT_GE(sent.size(), 2u) << c.timeout;
        EXPECT_EQ(sent[0], "<sns:ClearDialogTimeout><CallID>41</CallID></sns:ClearDialogTimeout>");
        EXPECT_NE(sent[1].find("<PlayFile>audio_en/ivr_one.wav</PlayFile>"), std::string::npos) << sent[1];
        EXPECT_NE(sent[1].find("<StateCode>200</StateCode><StateReason>Ok</StateReason>"), std::string::npos);
        if (*c.expires) {
            ASSERT_EQ(sent.size(), 3u) << c.timeout;
            // Arg1 and Arg2 are the two texts that ivrnode_timeout gets when the timer fires:
            // "ivrto" tells the node's own timer from others and "T" is the marker added to the
            // input.
            EXPECT_EQ(sent[2], "<sns:SetDialogTimeout><CallID>41</CallID><Arg1>ivrto</Arg1><Arg2>T</Arg2><Expires>" +
                                   std::string(c.expires) + "</Expires></sns:SetDialogTimeout>");
        } else {
            EXPECT_EQ(sent.size(), 2u) << c.timeout;
        }
        EXPECT_EQ(cobj("is"), "announcement");
        // The if cell holds the files still to come: the first has left the list as soon as it
        // plays. The i1 cell below is the input typed so far.
        EXPECT_EQ(cobj("if"), "$a/ivr_two.wav");
        EXPECT_EQ(cobj("i1"), "");
        EXPECT_EQ(cobj("state"), "connected");
        EXPECT_EQ(cell(legs, leg, "state"), "connected");
    }
}

TEST_F(ivrnode_script, keys_stop_the_announcement_once_unless_mute_is_false)
{
    // The comparison is exact: "FALSE" and an empty cell still let the first key stop the
    // announcement.
    for (const char* mute : {"", "true", "false", "FALSE"}) {
        // The pattern takes neither "1" nor "12", so both keys stay unmatched, the input grows and
        // the timer is armed for each.
        make_call({{"wavfile", ivrnode_wavfile}, {"timeout", "2"}, {"mute", mute}, {"match", "!^9$!1!"}});
        ivrnode_route(call);
        // Drops the entry's messages. Its own SetDialogTimeout would otherwise make three where
        // two are expected.
        take_queued();
        ivrnode_dtmf(call, "1");
        ivrnode_dtmf(call, "2");
        std::vector<std::string> sent = sent_bodies();
        int stops = std::string(mute) == "false" ? 0 : 1;
        EXPECT_EQ(count_with(sent, stop_message), stops) << mute;
        if (stops) {
            // The stop is the first message that the first key causes, ahead of the new timer.
            EXPECT_NE(sent[0].find(stop_message), std::string::npos) << mute;
        }
        // Each unmatched key arms the timer anew.
        EXPECT_EQ(count_with(sent, "<sns:SetDialogTimeout>"), 2) << mute;
        EXPECT_EQ(cobj("i1"), "12") << mute;
        // Stopping the sound leaves the rest of the list alone, so the second file is still due.
        EXPECT_EQ(cobj("if"), "$a/ivr_two.wav") << mute;
    }
}

TEST_F(ivrnode_script, a_key_text_of_another_length_is_logged_and_ignored)
{
    make_call({{"wavfile", ivrnode_wavfile}, {"timeout", "2"}});
    ivrnode_route(call);
    ivrnode_dtmf(call, "4");
    take_queued();
    for (const char* text : {"12", ""}) {
        // Needed between the two texts: with "" the line searched for is just the prefix, which
        // the line logged for "12" would match as well.
        forget_log(text);
        ivrnode_dtmf(call, text);
        EXPECT_TRUE(take_queued().empty()) << text;
        EXPECT_EQ(count_lines((std::string("Received unknown DTMF ") + text).c_str()), 1) << text;
        EXPECT_EQ(cobj("i1"), "4") << text;
    }
}

TEST_F(ivrnode_script, the_end_of_the_list_starts_it_again_and_types_e)
{
    for (const char* mute : {"", "false"}) {
        make_call({{"wavfile", ivrnode_wavfile}, {"timeout", "2"}, {"mute", mute}});
        ivrnode_route(call);
        take_queued();
        // The first end moves on to the second file and empties the list. The second end finds
        // nothing left, starts over with the first file and adds "E" to the input.
        ivrnode_eof(call);
        std::vector<std::string> sent = sent_bodies();
        ASSERT_EQ(sent.size(), 1u) << mute;
        EXPECT_EQ(played_file(sent[0]), "audio_en/ivr_two.wav");
        EXPECT_EQ(cobj("if"), "");
        ivrnode_eof(call);
        sent = sent_bodies();
        // The first prompt again, then (nothing typed yet) the marker's stop
        // unless mute is "false"; the marker arms no timer.
        ASSERT_EQ(sent.size(), std::string(mute) == "false" ? 1u : 2u) << mute;
        EXPECT_EQ(played_file(sent[0]), "audio_en/ivr_one.wav");
        if (sent.size() == 2) {
            EXPECT_EQ(played_file(sent[1]), "");
        }
        EXPECT_EQ(count_with(sent, "<sns:SetDialogTimeout>"), 0) << mute;
        EXPECT_EQ(cobj("i1"), "E");
        EXPECT_EQ(cobj("if"), "$a/ivr_two.wav");
    }
}

TEST_F(ivrnode_script, a_match_posts_ivr_input_to_the_soap_uri)
{
    // Patterns are separated by a blank and tried on the whole input. "123" lacks the T and
    // matches neither, "123T" matches the first and gives "123", and an input that ends in E
    // matches the second.
    make_call({{"wavfile", ivrnode_wavfile},
               {"timeout", "2"},
               {"match", "!^([0-9]{3})T$!\\1! !E$!-!"},
               {"soap_uri", "http://127.0.0.1:8080/ivr"}});
    ivrnode_route(call);
    for (const char* key : {"1", "2", "3"})
        ivrnode_dtmf(call, key);
    // A timeout with another name must not add its T, or the input would be "123T" too early and
    // already be posted.
    ivrnode_timeout(call, "other", "T");
    EXPECT_TRUE(web_requests.empty()) << "the digits alone, or another timer, submit nothing";
    take_queued();
    ivrnode_timeout(call, "ivrto", "T");
    ASSERT_EQ(web_requests.size(), 1u);
    const http_client_job& job = web_requests.front();
    // The call's row and the node's account. The same text comes back to ivrnode_web_callback,
    // which uses it to find the call and to check that this node still runs it.
    EXPECT_EQ(text_of(job.ident), std::to_string(call) + " 17");
    EXPECT_EQ(text_of(job.host), "127.0.0.1:8080");
    EXPECT_EQ(text_of(job.path), "/ivr");
    EXPECT_EQ(text_of(job.method), "POST");
    EXPECT_EQ(text_of(job.headers), "SOAPAction: IvrInput\r\nContent-Type: text/xml\r\n");
    // The output is the match's result without the T, the addresses are escaped for XML, and IpAdr
    // is the source cell of the leg.
    EXPECT_NE(text_of(job.body).find("<sns:IVRInput><CallID>41</CallID><Output>123</Output><From>&quot;Ann&quot; "
                                     "&lt;sip:41@example.org&gt;</From><To>&lt;sip:900@example.org&gt;</To>"
                                     "<IpAdr>127.0.0.1:5070</IpAdr></sns:IVRInput>"),
              std::string::npos)
        << text_of(job.body);
    // Nothing else happens: no timer, the input stays.
    EXPECT_TRUE(take_queued().empty());
    // A post does not clear the input, so later keys and markers are added behind "123T".
    EXPECT_EQ(cobj("i1"), "123T");

    // "-" posts an empty Output.
    web_requests.clear();
    // The first end plays the second file and posts nothing. The second types E, the input becomes
    // "123TE", and "!E$!-!" matches because it is not tied to the start.
    ivrnode_eof(call);
    ivrnode_eof(call);
    ASSERT_EQ(web_requests.size(), 1u);
    EXPECT_NE(text_of(web_requests.front().body).find("<Output></Output>"), std::string::npos);
}

TEST_F(ivrnode_script, an_address_of_no_known_form_sends_nothing)
{
    // An unknown scheme, no scheme at all, and a word that merely resembles "action:". The match
    // has a result, 5, but it is neither posted nor routed, and the call stays with the node.
    for (const char* uri : {"ftp://127.0.0.1/ivr", "127.0.0.1:8080/ivr", "actions:goto?dest=123"}) {
        make_call({{"match", "!^1$!5!"}, {"soap_uri", uri}});
        ivrnode_route(call);
        ivrnode_dtmf(call, "1");
        EXPECT_TRUE(web_requests.empty()) << uri;
        EXPECT_EQ(cobj("type"), "ivrnode") << uri;
        EXPECT_EQ(cobj("i1"), "1") << uri;
    }
}

// The answers of the outside application, by status and body.
TEST_F(ivrnode_script, the_answer_routes_or_hangs_up)
{
    // The prefix here is ns while the node's own request uses sns, so the destination has to be
    // found whatever the prefix is.
    const std::string envelope = "<?xml version=\"1.0\"?><ns:Envelope xmlns:ns=\"x\"><ns:Body><ns:IVROutput>"
                                 "<ns:CallID>41</ns:CallID><ns:Destination>123</ns:Destination>"
                                 "</ns:IVROutput></ns:Body></ns:Envelope>";
    // The status decides before the body: 404 ends the call although its envelope names 123, and
    // 204 routes like 200. Code 0 stands for no answer. The 404 and 0 cases appear twice because
    // each row checks one line of the log.
    struct answer_case {
        int code;
        std::string body;
        bool routed;
        const char* line;   // the line logged
    } cases[] = {
        {200, envelope, true, "Received response code 200 with destination 123"},
        {204, envelope, true, "Received response code 204 with destination 123"},
        {200, "<html>123</html>", false, "Received response code 200 with destination "},
        {200, "<Envelope><Body><IVROutput></IVROutput></Body></Envelope>", false,
         "Received response code 200 with destination "},
        {404, envelope, false, "IVR Node: Received http code 404"},
        {0, "", false, "IVR Node: Received http code 0"},
        // A failed POST: one line more, at level 4, with the reason.
        {404, envelope, false, "IVR Node: POST of the input of call %d to 127.0.0.1:8080/ivr failed: HTTP status 404"},
        {0, "", false,
         "IVR Node: POST of the input of call %d to 127.0.0.1:8080/ivr failed: no answer (connection refused, "
         "closed or timed out)"},
    };
    for (const answer_case& c : cases) {
        make_call({{"wavfile", ivrnode_wavfile}, {"soap_uri", "http://127.0.0.1:8080/ivr"}});
        ivrnode_route(call);
        take_queued();
        forget_log("answer");
        // Host and path are those of the soap_uri above, since the line about a failed POST
        // repeats them.
        ivrnode_web_callback(str::format("%d 17", call), "127.0.0.1:8080", "/ivr", c.code, str(c.body.c_str()),
                             "text/xml");
        // Some of the lines contain %d for the call's row, which is known only after make_call.
        std::string line = text_of(str::format(c.line, call));
        EXPECT_EQ(count_lines(line), 1) << c.code << " " << c.body << "\n" << log_text();
        std::vector<std::string> sent = sent_bodies();
        if (c.routed) {
            // Routed on: another script runs the call.
            EXPECT_NE(cobj("type"), "ivrnode") << c.code;
            EXPECT_EQ(count_with(sent, "<StateCode>486</StateCode>"), 0) << c.code;
        } else {
            EXPECT_EQ(count_with(sent, "<StateCode>486</StateCode><StateReason>Busy Here</StateReason>"), 1)
                << c.code << " " << c.body;
        }
    }
}

TEST_F(ivrnode_script, a_late_answer_is_dropped)
{
    // The call ended: nothing, not even a line.
    make_call({{"wavfile", ivrnode_wavfile}});
    ivrnode_route(call);
    int ended = call;
    // The ident still names the deleted row, as when the caller hangs up before the server
    // answers.
    cobjs.delete_row(ended);
    take_queued();
    forget_log("ended");
    ivrnode_web_callback(str::format("%d 17", ended), "h", "/", 200, "<Envelope/>", "text/xml");
    EXPECT_TRUE(take_queued().empty());
    EXPECT_EQ(count_lines("IVR Node"), 0);
    EXPECT_EQ(count_lines("Received response code"), 0);

    // Another script runs it, or another node: one line, nothing changes.
    struct later_case {
        // The first case changes the type, the second keeps "ivrnode" but changes the account, so
        // the type alone does not show that node 17 still has the call.
        const char* type;
        const char* account;
    } cases[] = {{"attendant", ""}, {"ivrnode", "16"}};
    for (const later_case& c : cases) {
        make_call({{"wavfile", ivrnode_wavfile}});
        ivrnode_route(call);
        cobjs.set(call, column::type, c.type, false, false);
        cobjs.set(call, column::iu, c.account, false, false);
        take_queued();
        forget_log("later");
        // A 404 would make the node send 486 to its own call. Here that would end a call that
        // something else now runs, so nothing may be queued.
        ivrnode_web_callback(str::format("%d 17", call), "h", "/", 404, "", "text/xml");
        EXPECT_TRUE(take_queued().empty()) << c.type;
        EXPECT_EQ(count_lines(text_of(
                      str::format("IVR Node: Dropped the answer for call %d: node 17 no longer runs it", call))),
                  1)
            << c.type;
        EXPECT_EQ(cobj("type"), c.type);
    }
}

TEST_F(ivrnode_script, an_initial_match_routes_before_any_answer)
{
    // match_from is tried first, and match_to only when it gives nothing. In the second row
    // "!^42$!" fails on 41, then "!^4(1)$!12\1!" captures "1" and gives 121. In the last row
    // neither matches and the node answers as usual.
    struct initial_case {
        const char* match_from;
        const char* match_to;
        const char* line;   // "" when the node answers
    } cases[] = {
        {"!^41$!123!", "!^900$!200!", "IVR Node: Go to 123 because of initial match"},
        {"!^42$!123! !^4(1)$!12\\1!", "", "IVR Node: Go to 121 because of initial match"},
        {"!^42$!123!", "!^900$!200!", "IVR Node: Go to 200 because of initial match"},
        {"!^42$!123!", "!^901$!200!", ""},
    };
    for (const initial_case& c : cases) {
        make_call({{"wavfile", ivrnode_wavfile}, {"match_from", c.match_from}, {"match_to", c.match_to}});
        ivrnode_route(call);
        std::vector<std::string> sent = sent_bodies();
        EXPECT_EQ(count_lines("because of initial match"), *c.line ? 1 : 0) << c.match_from;
        if (*c.line) {
            EXPECT_EQ(count_lines(c.line), 1) << c.match_from << "\n" << log_text();
            EXPECT_EQ(count_with(sent, "ivr_one.wav"), 0) << c.match_from;
            // The call left before the entry's announcement began, so neither its state nor its
            // prompt may show.
            EXPECT_NE(cobj("is"), "announcement");
            EXPECT_NE(cobj("type"), "ivrnode");
        } else {
            EXPECT_EQ(count_with(sent, "ivr_one.wav"), 1) << c.match_from;
            EXPECT_EQ(cobj("is"), "announcement");
        }
    }
}

// Local routing: an empty soap_uri routes the result; "-" hangs up.
TEST_F(ivrnode_script, an_empty_soap_uri_routes_the_result)
{
    // Key 1 gives 123 and the call is routed, or "-" and it ends with 486, or no match and it
    // stays with the node.
    struct route_case {
        const char* match;
        bool routed;
    } cases[] = {{"!^1$!123!", true}, {"!^1$!-!", false}, {"!^2$!123!", false}};
    for (const route_case& c : cases) {
        make_call({{"wavfile", ivrnode_wavfile}, {"match", c.match}});
        ivrnode_route(call);
        take_queued();
        ivrnode_dtmf(call, "1");
        std::vector<std::string> sent = sent_bodies();
        bool busy = count_with(sent, "<StateCode>486</StateCode>") == 1;
        if (c.routed) {
            EXPECT_NE(cobj("type"), "ivrnode") << c.match;
            EXPECT_FALSE(busy) << c.match;
        } else {
            // Covers both rows that are not routed: "-" must give the 486, and the pattern that
            // does not match must give none.
            EXPECT_EQ(busy, std::string(c.match) == "!^1$!-!") << c.match;
        }
    }
}

// The action lists, with the input 200 (extension row 2), 999 (nobody) or
// 500 (a hunt group).
TEST_F(ivrnode_script, action_lists_run_every_item_in_order)
{
    // Night Plan is in domain 1 like the node's account, Day in domain 2. An action finds the
    // first, and row 3 becomes the "3" in dial_plan; the second counts as not found.
    set_row(dial_plan, 3, {{"name", "Night Plan"}, {"domain", "1"}});
    set_row(dial_plan, 4, {{"name", "Day"}, {"domain", "2"}});
    // Items are separated by colons, and empty or nameless ones are passed over silently. Of a
    // repeated parameter the last value counts: "value=true&value=false" leaves dnd "false". Both
    // + and %20 stand for a blank. An unknown action does not stop the list, so the bye after jump
    // still runs. After a goto, bye and cmc are skipped with a line, but set still acts.
    struct action_case {
        const char* list;
        const char* input;
        std::vector<const char*> lines;   // logged, in any order
        const char* dnd;                  // extension row 2's dnd after
        const char* dial_plan;            // account 13's dial_plan after
        const char* cmc;                  // the call's cmc after
        const char* type;                 // the call's type after ("" when the row is gone, "routed": not
                                          // "ivrnode" any more)
        bool busy;                        // 486 sent
    } cases[] = {
        {"action:set?name=dnd&value=true", "200", {}, "true", "", "", "ivrnode", false},
        {"Action::set?name=dnd&&value=true&value=false", "200", {}, "false", "", "", "ivrnode", false},
        {"action:set?name=dnd&value=true", "999", {"IVR Node: User 999 not found"}, "", "", "", "ivrnode", false},
        {"action:set?name=dnd&value=true", "500", {"IVR Node: User 500 is not an extension"}, "", "", "", "ivrnode",
         false},
        {"action:set?value=true", "200", {"IVR Node: Parameter not set"}, "", "", "", "ivrnode", false},
        {"action:dialplan?plan=Night+Plan", "200", {"IVR Node: Set dial plan for u 200 to Night Plan"}, "", "3", "",
         "ivrnode", false},
        {"action:dialplan?plan=Day", "200", {"IVR Node: Dial plan Day not found"}, "", "", "", "ivrnode", false},
        {"action:cmc?value=77", "200", {}, "", "", "77", "ivrnode", false},
        {"action:cmc?value=77", "999", {"IVR Node: User 999 not found"}, "", "", "", "ivrnode", false},
        {"action:jump:bye", "200", {"IVR Node: Unknown action jump"}, "", "", "", "", true},
        {"ACTION:goto?dest=123", "", {}, "", "", "", "routed", false},
        {"action:goto", "200", {"IVR Node: Destination missing for goto"}, "", "", "", "ivrnode", false},
        {"action:goto?dest=123:bye:cmc?value=5:set?name=dnd&value=true",
         "200",
         {"IVR Node: Skipped bye after goto", "IVR Node: Skipped cmc after goto"},
         "true",
         "",
         "",
         "routed",
         false},
        {"action:?:dialplan?plan=Night%20Plan", "200", {"IVR Node: Set dial plan for u 200 to Night Plan"}, "", "3",
         "", "ivrnode", false},
    };
    for (const action_case& c : cases) {
        // The cases share these rows, so what an earlier action wrote must go before the next case
        // compares them.
        extensions.set(2, column::dnd, str(), false, false);
        users.set(13, column::dial_plan, str(), false, false);
        make_call({{"wavfile", ivrnode_wavfile}, {"soap_uri", c.list}});
        ivrnode_route(call);
        take_queued();
        forget_log("actions");
        // Hands over the input directly, without keys or a match pattern, so that a row can also
        // use an empty input.
        ivrnode(call, 0).submit_input(c.input, true);
        for (const char* line : c.lines)
            EXPECT_EQ(count_lines(line), 1) << c.list << " " << line << "\n" << log_text();
        // No other line of an action that could not act.
        for (const char* kind : {"not found", "is not an extension", "Parameter not set", "Unknown action",
                                 "Skipped", "Destination missing"}) {
            // The expected number comes from the row's own lines: the goto row with bye and cmc
            // lists two that contain "Skipped", so two are allowed, and a row without lines allows
            // none of any kind.
            int expected = 0;
            for (const char* line : c.lines)
                expected += std::string(line).find(kind) != std::string::npos ? 1 : 0;
            int seen = 0;
            // Limited to the node's own lines, so that a "not found" logged elsewhere does not
            // count.
            for (const std::string& line : logged())
                seen += line.find("IVR Node: ") != std::string::npos && line.find(kind) != std::string::npos ? 1 : 0;
            EXPECT_EQ(seen, expected) << c.list << " " << kind << "\n" << log_text();
        }
        EXPECT_EQ(cell(extensions, 2, "dnd"), c.dnd) << c.list;
        EXPECT_EQ(cell(users, 13, "dial_plan"), c.dial_plan) << c.list;
        if (std::string(c.type) == "routed") {
            EXPECT_NE(cobj("type"), "ivrnode") << c.list;
        } else if (*c.type) {
            EXPECT_EQ(cobj("type"), c.type) << c.list;
        }
        // The cmc cell is compared while the node still has the call. After a goto or a bye the
        // row is another script's or gone.
        if (std::string(c.type) == "ivrnode") {
            EXPECT_EQ(cobj("cmc"), c.cmc) << c.list;
        }
        // Exactly one 486 counts as busy. This also empties the queue for the next case.
        EXPECT_EQ(count_with(sent_bodies(), "<StateCode>486</StateCode>") == 1, c.busy) << c.list;
        EXPECT_TRUE(web_requests.empty()) << c.list;
    }
}

}  // namespace ivrnode_script_test
