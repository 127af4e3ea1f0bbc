// The commands that change a running leg, sent as the application sends them:
// caller identity as the peer's Supported header allows, a text with a line
// break refused, credentials that answer a later challenge and never reach a
// log line, codecs, a re-INVITE with a new offer, listeners, fax detection,
// and nothing at all for a leg that does not exist.
#include <algorithm>

#include "media/call_port_hooks.h"
#include "media/leg_responses.h"
#include "media/leg_sdp.h"
#include "media/port_media.h"
#include "sip/transactions.h"
#include "tests/corebus/dialog_command_fixture.h"
#include "tests/sip/digest_test_util.h"

namespace dialog_leg_commands_test {

// Sends bus commands to a leg inside an open dialog and checks the effect in two places: the
// fields of its entry in call_ports and the messages that arrive at the callee's socket. A test
// opens its leg with dialog_leg, which returns the slot number, then hands run_command a text
// built from leg(slot) and field(). Where an offer has to go out, the leg is first bridged to an
// answered partner and then told SendReinvite. The port table, the log and the callee's socket are
// shared by the steps of a test, so messages are drained and captures restarted before the next
// check relies on them.
class dialog_leg_commands : public dialog_command_test {
protected:
    void SetUp() override
    {
        dialog_command_test::SetUp();
        // Set after the base SetUp, so nothing done there can undo the two categories.
        set_log_category(8, true);
        set_log_category(9, true);
    }


    // The peer's 200 to the INVITE as the leg reads its capabilities from it.
    static void peer_supports(call_port& cp, const std::string& supported)
    {
        // The answer never crosses the socket: it is built here and handed straight to the
        // capability reader, which lets a test pick the Supported text without running an INVITE
        // first.
        sip_packet answer = peer_response(200, "x", "rt", {}, "sip:3001@127.0.0.1");
        answer.add_header(str("Supported"), str_of(supported));
        call_port_read_peer_capabilities(cp, answer);
    }
    // The session version of the o= line of a message's description.
    static std::string origin_field(const std::string& message, int index)
    {
        std::string body = body_of(message);
        size_t at = body.find("o=");
        // Without a description the result is empty, so the caller's comparison fails with a
        // message instead of substr throwing on npos.
        if (at == std::string::npos)
            return "";
        // Both the start and the length leave out the two characters "o=", so the line ends just
        // before its CRLF.
        std::string line = body.substr(at + 2, body.find("\r\n", at) - at - 2);
        // Each pass cuts one field off the front. With no blank left, npos + 1 wraps to 0 and the
        // text stays as it is, so too high an index yields the last field.
        for (int i = 0; i < index; i++)
            line = line.substr(line.find(' ') + 1);
        return line.substr(0, line.find(' '));
    }
};

// content_type has three cases: nullptr expects no message, "" expects an INFO that has no
// Content-Type, and other text is the type the INFO must carry.
struct cid_row {
    const char* why;
    const char* supported;      // the peer's Supported header
    const char* only;           // the Only element, nullptr for none
    const char* content_type;   // of the INFO the peer gets; nullptr: nothing sent
    const char* body;
    bool parties_change;
};

TEST_F(dialog_leg_commands, caller_identity_goes_out_as_the_peer_allows)
{
    // The decoded form of the escaped texts sent below. The comparison is exact, so the order of
    // the two lines and the CRLF after each count too.
    const char* sipfrag = "From: \"Bob\" <sip:5@x>\r\nTo: \"Carol\" <sip:6@x>\r\n";
    // callerid is decisive wherever it stands in the header, even beside Only. Only matters for
    // from-change, where it suppresses the INFO but not the change of parties.
    const cid_row rows[] = {
        {"callerid: a sipfrag INFO, the dialog keeps its parties", "callerid", nullptr, "message/sipfrag", sipfrag,
         false},
        {"callerid wins over from-change", "from-change, callerid", "true", "message/sipfrag", sipfrag, false},
        {"from-change: the parties change and an INFO carries them", "from-change", nullptr, "", "", true},
        {"from-change, Only in capitals counts as false", "from-change", "TRUE", "", "", true},
        {"from-change, Only true: the parties change, nothing sent", "from-change", "true", nullptr, "", true},
        {"neither: the parties change, nothing sent", "100rel", nullptr, nullptr, "", true},
    };
    int n = 0;
    for (const cid_row& r : rows) {
        SCOPED_TRACE(r.why);
        // A new Call-ID for each row, cid-0 to cid-5, gives a leg that still has Alice as its
        // party, so a row that changes the parties cannot influence the next one.
        std::string call_id = "cid-" + std::to_string(n++);
        int slot = dialog_leg(call_id.c_str());
        call_port& cp = call_ports[slot];
        peer_supports(cp, r.supported);
        // The values are escaped as XML text inside the command. A nullptr leaves the Only element
        // out altogether, which is a different input from an empty one.
        run_command("SetDialogCID", leg(slot) + field("From", "&quot;Bob&quot; &lt;sip:5@x&gt;") +
                                        field("To", "&quot;Carol&quot; &lt;sip:6@x&gt;") +
                                        (r.only ? field("Only", r.only) : ""));
        std::vector<std::string> sent = callee->drain();
        // An ASSERT, because sent[0] is read below whenever a message is expected.
        ASSERT_EQ(sent.size(), r.content_type ? 1u : 0u);
        // The tag ltag has to survive the new identity: From and To tags identify the dialog, and
        // the peer could not match an INFO that lost it. In the callerid rows Alice stays in From
        // and Bob appears in the body alone.
        std::string from = r.parties_change ? "\"Bob\" <sip:5@x>;tag=ltag" : "\"Alice\" <sip:2001@pbx.example>;tag=ltag";
        if (r.content_type) {
            EXPECT_EQ(start_line(sent[0]).substr(0, 5), "INFO ");
            EXPECT_EQ(header(sent[0], "Call-ID"), call_id);
            EXPECT_EQ(header(sent[0], "Content-Type"), r.content_type);
            EXPECT_EQ(body_of(sent[0]), r.body);
            EXPECT_EQ(header(sent[0], "From"), from);
        }
        // Checked outside the if, since in the rows that send nothing this is the one place where
        // the change of parties shows.
        EXPECT_EQ(text_of(cp.local_party.print()), from);
        // The new To text replaces the remote party, yet the peer's own tag must stay for later
        // requests in the dialog.
        EXPECT_EQ(text_of(cp.remote_party.tag()), "rt");
    }
}

TEST_F(dialog_leg_commands, a_party_text_with_a_line_break_is_refused_and_logged)
{
    // CRLF, a bare LF and a bare CR are each enough for a refusal, and the logged line names the
    // field that held it. In a header such a break would begin a new header line.
    struct row {
        const char* from;
        const char* to;
        const char* line;
    } rows[] = {
        {"&lt;sip:5@x&gt;\r\nIdentity: forged", "&lt;sip:6@x&gt;",
         "SetDialogCID refused: From holds a line break or NUL"},
        {"&lt;sip:5@x&gt;", "&lt;sip:6@x&gt;\nX: y", "SetDialogCID refused: To holds a line break or NUL"},
        {"&lt;sip:5@x&gt;\rX: y", "&lt;sip:6@x&gt;", "SetDialogCID refused: From holds a line break or NUL"},
    };
    int slot = dialog_leg("cid-broken");
    call_port& cp = call_ports[slot];
    // With from-change and no Only, an accepted command would send an INFO and change the local
    // party, so both checks in the loop would notice it.
    peer_supports(cp, "from-change");
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        // A new capture for each row: the first and third expect the same line, which the earlier
        // row could otherwise supply.
        log_capture_start();
        set_log_category(8, true);
        run_command("SetDialogCID", leg(slot) + field("From", r.from) + field("To", r.to));
        EXPECT_TRUE(callee->drain().empty());
        EXPECT_EQ(text_of(cp.local_party.print()), "\"Alice\" <sip:2001@pbx.example>;tag=ltag");
        EXPECT_TRUE(log_capture_has(r.line));
        log_mutex.lock();
        // back() on an empty container is undefined, hence the -1. The refusal must be the last
        // entry for its level to be the one read, and the level is copied out while the mutex is
        // held.
        int level = log_entries.empty() ? -1 : log_entries.back().level;
        log_mutex.unlock();
        EXPECT_EQ(level, 4);
    }
    std::string with_nul = "&lt;sip:6@x&gt;";
    // The NUL is appended as a character because a std::string built from a literal ends at the
    // first NUL. Passing the std::string on keeps its length and so the NUL.
    with_nul += '\0';
    log_capture_start();
    set_log_category(8, true);
    run_command("SetDialogCID", leg(slot) + field("From", "&lt;sip:5@x&gt;") + field("To", with_nul));
    EXPECT_TRUE(callee->drain().empty());
    EXPECT_TRUE(log_capture_has("SetDialogCID refused: To holds a line break or NUL"));
}

TEST_F(dialog_leg_commands, credentials_answer_a_later_challenge_and_stay_out_of_the_log)
{
    // The & makes the two spellings differ: the command carries "&amp;", while the port must store
    // "&", as the digest is computed over the decoded password.
    const std::string password = "pw-s3cret&x";
    int slot = dialog_leg("cred-leg");
    // Categories 0 to 14 are switched on so that a password written under one of them would be
    // found by the search at the end.
    for (int c = 0; c < 15; c++)
        set_log_category(c, true);
    run_command("SetDialogCredentials", leg(slot) + field("Username", "2001") + field("Password", "pw-s3cret&amp;x"));
    // The same command refused by the dispatcher logs its text, masked.
    dispatch_sns_command(str_of("<sns:SetDialogCredentials>" + leg(slot) +
                                "<Password>pw-s3cret&amp;x</Password></sns:SetDialogCredentials>"));
    call_port& cp = call_ports[slot];
    EXPECT_EQ(text_of(cp.auth_user), "2001");
    EXPECT_EQ(text_of(cp.auth_pass), password);

    bridge_to_answered_partner(slot);
    run_command("SendReinvite", leg(slot));
    std::string invite = callee->receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    // The INVITE is parsed back from the wire so that the 407 is built from the request it answers
    // and can be matched to its transaction.
    sip_packet sent(str_of(invite));
    sip_packet challenge(407, str("Proxy Authentication Required"), sent);
    challenge.add_header(str("Proxy-Authenticate"), str("Digest realm=\"peer.example\",nonce=\"n1\",qop=\"auth\""));
    // The 407 is not read from a socket, so its sender and transport are filled in by hand: the
    // callee's own port, over UDP.
    challenge.peer = ip_adr(string_to_ip(str("127.0.0.1")), callee->port);
    challenge.transport = sip_transport(sip_transport::udp);
    // Handing the 407 to the transaction layer has two effects at the callee: an ACK for the
    // refused INVITE, then a second INVITE with credentials.
    EXPECT_TRUE(message_repetition(challenge));
    EXPECT_FALSE(callee->receive_method("ACK").empty());
    std::string again = callee->receive_method("INVITE");
    std::string answer = header(again, "Proxy-Authorization");
    EXPECT_EQ(digest_param_of(answer, "username"), "2001") << again;
    // The expected digest is computed apart from the leg's code. uri, nc and cnonce are chosen by
    // the sender and so taken from its header; user, realm, password, method and nonce come from
    // the test.
    EXPECT_EQ(digest_param_of(answer, "response"),
              oracle_digest("2001", "peer.example", password, "INVITE", digest_param_of(answer, "uri"), "n1", "auth",
                            digest_param_of(answer, "nc"), digest_param_of(answer, "cnonce")));

    int lines = 0;
    // Held for the whole loop, as another thread adding an entry could invalidate the iteration.
    log_mutex.lock();
    // The search uses the part before the &, so it finds the password both decoded and in its
    // escaped spelling.
    for (const log_entry& e : log_entries) {
        lines++;
        EXPECT_EQ(text_of(e.text).find("pw-s3cret"), std::string::npos) << text_of(e.text);
        EXPECT_EQ(text_of(e.attachment).find("pw-s3cret"), std::string::npos) << text_of(e.attachment);
    }
    log_mutex.unlock();
    EXPECT_GT(lines, 0);   // the messages and the refused text were logged
}

TEST_F(dialog_leg_commands, codecs_set_by_the_bus_lead_the_next_offer)
{
    int slot = dialog_leg("codec-leg");
    call_port& cp = call_ports[slot];
    // CodecLock accepts capitals, unlike Only in SetDialogCID and Fax in FaxDetection, which take
    // the lower-case word.
    run_command("SetCodecs", leg(slot) + field("Codec", "8 0") + field("CodecLock", "TRUE"));
    EXPECT_TRUE(cp.codec_lock);
    // The order of "8 0" is kept, A-law before u-law, and the DTMF entry follows although the
    // command does not name it. In the offer below it appears as 101.
    EXPECT_EQ(cp.codec_preference, (std::list<int>{codec_alaw, codec_ulaw, codec_dtmf}));
    bridge_to_answered_partner(slot);
    run_command("SendReinvite", leg(slot));
    std::string invite = callee->receive_method("INVITE");
    std::string body = body_of(invite);
    size_t m = body.find("m=audio ");
    ASSERT_NE(m, std::string::npos) << invite;
    std::string m_line = body.substr(m, body.find("\r\n", m) - m);
    // Comparing from "RTP/AVP " leaves the media port out of the check.
    EXPECT_EQ(m_line.substr(m_line.find("RTP/AVP ")), "RTP/AVP 8 0 101") << m_line;

    // A command without Codec does not keep "8 0": the list returns to the configured preference.
    // "no" releases the lock.
    run_command("SetCodecs", leg(slot) + field("CodecLock", "no"));
    EXPECT_FALSE(cp.codec_lock);
    EXPECT_EQ(cp.codec_preference, local_codec_maping.preference);
}

TEST_F(dialog_leg_commands, send_reinvite_offers_again_with_the_next_session_version)
{
    int slot = dialog_leg("reinvite-leg");
    call_port& cp = call_ports[slot];
    // A description passed through went out last, under 1999: the new offer
    // differs from it and goes out under the next version.
    cp.local_sdp.session_version = str("1999");
    call_port_note_passed_description(cp);
    // Saved before the offer goes out: a changed description keeps its session id and raises the
    // version alone.
    std::string session_id = text_of(cp.local_sdp.session_id);
    bridge_to_answered_partner(slot);
    run_command("SendReinvite", leg(slot));
    std::string invite = callee->receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_EQ(header(invite, "Call-ID"), "reinvite-leg");
    // The peer's tag in To makes this a request inside the dialog; without it the peer would see a
    // new call.
    EXPECT_NE(header(invite, "To").find("tag=rt"), std::string::npos) << invite;
    EXPECT_EQ(header(invite, "Content-Type"), "application/sdp");
    EXPECT_EQ(origin_field(invite, 1), session_id) << invite;
    EXPECT_EQ(origin_field(invite, 2), "2000") << invite;
    EXPECT_EQ(cp.oa_state, 3);

    // RFC 3261 14.1: no second INVITE while the first waits for its answer.
    run_command("SendReinvite", leg(slot));
    // Other messages may arrive here, and only an INVITE fails the test. The seven characters
    // compared include the blank after the method.
    for (const std::string& m : callee->drain())
        EXPECT_NE(start_line(m).substr(0, 7), "INVITE ") << m;

    // The answer came: the next offer may go.
    cp.invite_outstanding = false;
    // No real 200 arrives in this test, so both fields that hold back the next offer are reset by
    // hand.
    cp.oa_state = 2;
    // 99 must become 100: the version is counted as a number, and the text grows by one digit.
    cp.local_sdp.session_version = str("99");
    call_port_note_passed_description(cp);
    run_command("SendReinvite", leg(slot));
    EXPECT_EQ(origin_field(callee->receive_method("INVITE"), 2), "100");
}

TEST_F(dialog_leg_commands, listeners_are_added_first_then_removed_within_the_table)
{
    int slot = dialog_leg("listen-leg");
    // Port 9 is a leg; port 5 is free and never becomes a listener.
    call_port_cursor = 9;
    ASSERT_EQ(open_dialog("listening-leg", "l9", ""), 9);
    // A port that passes its media through must decode it for a listener.
    call_ports[slot].passthrough_mode = 1;
    log_capture_start();
    set_log_category(2, true);
    // Of the added numbers just 9 qualifies: 5 is a free port, and 512 and -3 lie outside the
    // table. Sub 5 and Sub 700 name no listener and must do no harm, and the last Add 5 is refused
    // like the first.
    run_command("SetListener", leg(slot) + field("Add", "5") + field("Sub", "5") + field("Add", "9") +
                                   field("Add", "512") + field("Add", "-3") + field("Sub", "700") +
                                   field("Add", "5"));
    EXPECT_EQ(call_ports[slot].listeners, (std::set<int>{9}));
    // The link has two ends: the number in the leg's set and a listener channel in port 9 that
    // points back to the leg. find_channel is negative where there is none.
    EXPECT_GE(call_port::find_channel(call_ports[9], slot, channel_listener), 0);
    EXPECT_LT(call_port::find_channel(call_ports[5], slot, channel_listener), 0);
    EXPECT_EQ(call_ports[slot].passthrough_mode, 0);
    std::vector<std::string> lines = log_capture_lines();
    // Leaving pass-through is logged a single time, although the command holds several Add
    // elements.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("listen-leg: Media-aware pass-through mode")), 1);

    // Removal has to undo both ends; a channel left in port 9 would still refer to this leg.
    run_command("SetListener", leg(slot) + field("Sub", "9"));
    EXPECT_TRUE(call_ports[slot].listeners.empty());
    EXPECT_LT(call_port::find_channel(call_ports[9], slot, channel_listener), 0);
}

TEST_F(dialog_leg_commands, fax_detection_takes_only_the_lower_case_word)
{
    const std::pair<const char*, bool> rows[] = {
        {"true", true}, {"TRUE", false}, {"True", false}, {"yes", false}, {"", false}, {nullptr, false},
    };
    int slot = dialog_leg("fax-leg");
    for (const auto& r : rows) {
        // Primed with the opposite of the expected value, so a command that does nothing fails in
        // each row, including the one where Fax is missing and detection must be switched off.
        call_ports[slot].detect_fax = !r.second;
        run_command("FaxDetection", leg(slot) + (r.first ? field("Fax", r.first) : ""));
        EXPECT_EQ(call_ports[slot].detect_fax, r.second) << (r.first ? r.first : "(missing)");
    }
}

TEST_F(dialog_leg_commands, a_leg_that_does_not_exist_is_left_alone)
{
    // A real leg that a badly resolved reference could hit by mistake.
    int slot = dialog_leg("bystander");
    call_port& cp = call_ports[slot];
    std::list<int> codecs = cp.codec_preference;
    const char* references[] = {"77", "nobody@peer.example", "512", "-1", ""};
    for (const char* reference : references) {
        SCOPED_TRACE(reference);
        std::string id = field("CallID", reference);
        run_command("SetDialogTimeout", id + field("Arg1", "t") + field("Expires", "0"));
        run_command("SetDialogCID", id + field("From", "&lt;sip:5@x&gt;") + field("To", "&lt;sip:6@x&gt;"));
        run_command("SetDialogCredentials", id + field("Username", "u") + field("Password", "p"));
        run_command("SetCodecs", id + field("Codec", "8"));
        run_command("SendReinvite", id);
        // Names the bystander as listener, so the added port is valid and the unknown CallID alone
        // can stop the command.
        run_command("SetListener", id + field("Add", std::to_string(slot)));
        run_command("FaxDetection", id + field("Fax", "true"));
        run_command("ClearDialogTimeout", id);
        // The whole table is searched, because a wrong lookup could land elsewhere: an empty text
        // read as 0, for example, would show at slot 0.
        for (int i = 0; i < call_port_slots; i++) {
            EXPECT_TRUE(call_ports[i].dialog_timers.empty()) << i;
            EXPECT_TRUE(call_ports[i].listeners.empty()) << i;
            EXPECT_TRUE(call_ports[i].auth_user.empty()) << i;
            EXPECT_FALSE(call_ports[i].detect_fax) << i;
        }
        EXPECT_EQ(cp.codec_preference, codecs);
        EXPECT_EQ(text_of(cp.local_party.print()), "\"Alice\" <sip:2001@pbx.example>;tag=ltag");
        EXPECT_TRUE(callee->drain().empty());
    }
    // A timer started with Expires 0 but kept in no port would be missed by the loop above and
    // would report here.
    fire_everything();
    EXPECT_TRUE(timeout_reports().empty());
    // The same commands reach the leg by its own number.
    run_command("FaxDetection", leg(slot) + field("Fax", "true"));
    // The counter-check: the same texts work with a valid number, so the silence above came from
    // the reference and not from a malformed command.
    run_command("SetDialogCredentials", leg(slot) + field("Username", "u") + field("Password", "p"));
    EXPECT_TRUE(cp.detect_fax);
    EXPECT_EQ(text_of(cp.auth_user), "u");
}

}  // namespace dialog_leg_commands_test
