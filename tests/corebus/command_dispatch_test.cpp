// The command dispatcher: which commands of a text run, in which order, and
// what it logs; one table of texts, checked through the log lines of
// handlers that log (Reset always; SendNotify and SendMessage for an unknown
// subscription or registration; StartDialog logs nothing at the categories
// watched here, its own tests show what it does).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/dialog_commands.h"
#include "corebus/dialog_state_commands.h"
#include "corebus/dns_request_command.h"
#include "corebus/leg_message_commands.h"
#include "corebus/media_commands.h"
#include "corebus/registration_message_commands.h"
#include "corebus/reset_command.h"
#include "corebus/registration_commands.h"
#include "corebus/start_dialog.h"
#include "corebus/start_t38.h"
#include "corebus/trunk_commands.h"
#include "media/call_port.h"
#include "runtime/log.h"
#include "tests/common/text.h"
#include "tests/common/log_capture.h"

namespace {

// Feeds command texts to dispatch_sns_command and judges what ran by the captured log, since the
// handlers leave no other trace that is checked here. The table test writes a numbered marker line
// before each text, and lines_after then returns what that text logged, to be compared with the
// row's expected lines and result. capture_start has to come first in a test that reads the log,
// as it sets the categories the expectations depend on. The remaining tests cover the lookup by
// name, the masking of passwords in refused texts and the splitting of prefixed names.
const std::string unrecognized = "SOAP: Unrecognized type, expect envelope";

// One row of the table. The lines are compared as a whole list, so an extra line fails a row just
// as a missing or misplaced one does, and an empty list demands silence.
struct dispatch_case {
    const char* why;
    std::string text;
    std::vector<std::string> lines;   // the log lines it gives, in order
    bool started;                      // the result: a StartDialog ran
};

const std::string reset_ran = "Reset: emptying the server core";

// The handler repeats the id it was given, so the line shows both that SendNotify ran and which
// element it read. A SendNotify without a CallID gives the same line with nothing after the last
// space.
std::string notify_ran(const std::string& call_id)
{
    return "Did not find call-id " + call_id;
}

std::string message_ran(const std::string& id)
{
    return "Send Message: Did not find call-id " + id;
}

// The id comes back in the line of message_ran: send_message("a") is expected to log "Send
// Message: Did not find call-id a".
std::string send_message(const std::string& id)
{
    return "<sns:SendMessage><Method>MESSAGE</Method><ID>" + id + "</ID></sns:SendMessage>";
}

// Only the opening tag with its two namespace prefixes; each row using it adds the contents and
// the closing tag itself.
const std::string env_open = "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:sns=\"http://bus.pbx.invalid/pbx\">";

// The rows rely on ids that nothing has open: the SetDialogState row expects the refusal for
// call-id 1, so no call port may be in use under that number when it runs. Where order matters,
// the ids differ: the row with two Body elements sends "b" and then "c", so a swapped run would
// show in the lines.
std::vector<dispatch_case> cases()
{
    return {
        {"an XML declaration before the envelope",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + env_open + "<env:Body><sns:Reset/></env:Body></env:Envelope>\r\n",
         {reset_ran}, false},
        {"no prefixes at all", "<Envelope><Body><Reset></Reset></Body></Envelope>", {reset_ran}, false},
        {"other prefixes", "<s:Envelope><s:Body><x:SendNotify><CallID>3</CallID></x:SendNotify></s:Body></s:Envelope>",
         {notify_ran("3")}, false},
        {"a Header before the Body is skipped, commands in it too",
         env_open + "<env:Header><sns:Reset/></env:Header><env:Body><sns:SendNotify/></env:Body></env:Envelope>",
         {notify_ran("")}, false},
        {"SetDialogState then StartDialog run both, in order, and ask for the pause",
         env_open + "<env:Body><sns:SetDialogState><CallID>1</CallID></sns:SetDialogState>"
                    "<sns:StartDialog><CallID>abc</CallID></sns:StartDialog></env:Body></env:Envelope>",
         {"Not setting dialog state of non-existing call port (call-id=1)"}, true},
        {"the same names in other letter case run nothing",
         env_open + "<env:Body><sns:setDialogState/><sns:STARTDIALOG/></env:Body></env:Envelope>", {}, false},
        {"an unknown element does not stop a later command",
         env_open + "<env:Body><sns:Bogus><CallID>1</CallID></sns:Bogus><sns:Reset/></env:Body></env:Envelope>",
         {reset_ran}, false},
        {"a bare StartDialog is refused with a line", "<sns:StartDialog><CallID>1</CallID></sns:StartDialog>",
         {unrecognized}, false},
        {"text that is not XML is refused with a line", "hello", {unrecognized}, false},
        {"an empty text is dropped silently", "", {}, false},
        {"an envelope without a Body runs nothing", env_open + "</env:Envelope>", {}, false},
        {"an indented envelope over several lines",
         env_open + "\r\n  <env:Body>\r\n    " + send_message("a") + "\r\n"
                    "    <sns:SendNotify/>\r\n  </env:Body>\r\n</env:Envelope>\r\n",
         {message_ran("a"), notify_ran("")}, false},
        {"two Body elements run in document order",
         env_open + "<env:Body>" + send_message("b") + "</env:Body><env:Body><sns:SendNotify><CallID>c</CallID>"
                    "</sns:SendNotify></env:Body></env:Envelope>",
         {message_ran("b"), notify_ran("c")}, false},
        {"a StartDialog in a second Body still asks for the pause",
         env_open + "<env:Body><sns:Reset/></env:Body><env:Body><sns:StartDialog/></env:Body></env:Envelope>",
         {reset_ran}, true},
    };
}

// The port a StartDialog opens logs its codecs in category 2, kept off here.
void capture_start()
{
    log_capture_start();
    // The marker lines are logged with 0 for both numbers, so category 0 must be on or lines_after
    // would never find its starting point.
    set_log_category(0, true);
    set_log_category(2, false);
    // Category 9 carries the dispatcher's own refusal line, which several rows expect.
    set_log_category(9, true);
}

// The legs the StartDialog cases opened, released with their timers.
void release_started_legs()
{
    // The test does not learn which slots its StartDialog texts took, so every slot is looked at
    // and each one in use is released, including any that was open before.
    for (int i = 0; i < call_port_slots; i++)
        if (!call_port::is_free(call_ports[i]))
            call_port::release(i);
}

const std::string socket_opened = "UDP: Opening socket";

// The lines logged after the marker line, less the media sockets that the
// port of a StartDialog opens.
std::vector<std::string> lines_after(const std::string& marker)
{
    // Works on a copy of all lines captured so far. Without the marker among them the result is
    // empty.
    std::vector<std::string> all = log_capture_lines(), out;
    bool seen = false;
    for (const std::string& l : all) {
        // Only the start of the line is compared, so socket lines are dropped whatever follows the
        // prefix. A line shorter than the prefix simply compares unequal and is kept.
        if (seen && l.compare(0, socket_opened.size(), socket_opened) != 0)
            out.push_back(l);
        // Set after the check above, so the marker itself stays out of the result. The whole line
        // must match: "case 1" is not found in "case 12".
        seen = seen || l == marker;
    }
    return out;
}

TEST(command_dispatch, one_table_of_texts)
{
    capture_start();
    int n = 0;
    for (const dispatch_case& c : cases()) {
        // The number makes each marker unique. It also separates equal lines of neighbouring rows:
        // the first two rows both log the Reset line, and an immediate repeat would only be
        // counted, not stored as a line of its own.
        std::string marker = "case " + std::to_string(++n);
        log_message(0, 0, str_of(marker), str::null);
        // The result is kept until the lines are compared, so a failing row reports both its log
        // and its return value.
        bool started = dispatch_sns_command(str_of(c.text));
        EXPECT_EQ(lines_after(marker), c.lines) << c.why;
        EXPECT_EQ(started, c.started) << c.why;
    }
    // Runs once after the last row, so a leg opened by an earlier row is still there while later
    // rows run. The checks in the loop are non-fatal, so a failed row does not skip this.
    release_started_legs();
}

// Compares handler addresses and runs no handler, so two names swapped in the table are caught
// without any side effects. A new command needs its line here as well, since the list is written
// out by hand.
TEST(command_dispatch, every_command_of_the_table_is_found_by_its_name)
{
    EXPECT_EQ(bus_command_find("SendPassword"), &soap_send_password);
    EXPECT_EQ(bus_command_find("StartDialog"), &soap_start_dialog);
    EXPECT_EQ(bus_command_find("SendNotify"), &soap_send_notify);
    // SendNotify is the beginning of this name, so the pair also shows that the lookup takes the
    // whole name and not just a matching start.
    EXPECT_EQ(bus_command_find("SendNotifyTalk"), &soap_send_notify_talk);
    EXPECT_EQ(bus_command_find("Reset"), &soap_reset);
    EXPECT_EQ(bus_command_find("SendMessage"), &soap_send_message);
    EXPECT_EQ(bus_command_find("DNSRequest"), &soap_dns_request);
    EXPECT_EQ(bus_command_find("SendAOC"), &soap_send_aoc);
    EXPECT_EQ(bus_command_find("SetRegisterPolicy"), &soap_set_register_policy);
    EXPECT_EQ(bus_command_find("RegisterResponse"), &soap_register_response);
    EXPECT_EQ(bus_command_find("SetPassword"), &soap_set_password);
    EXPECT_EQ(bus_command_find("SetupTrunk"), &soap_setup_trunk);
    EXPECT_EQ(bus_command_find("DeleteTrunk"), &soap_delete_trunk);
    EXPECT_EQ(bus_command_find("ReregisterTrunk"), &soap_reregister_trunk);
    EXPECT_EQ(bus_command_find("SetDialogTimeout"), &soap_set_dialog_timeout);
    EXPECT_EQ(bus_command_find("ClearDialogTimeout"), &soap_clear_dialog_timeout);
    EXPECT_EQ(bus_command_find("SetDialogCID"), &soap_set_dialog_cid);
    EXPECT_EQ(bus_command_find("SetDialogCredentials"), &soap_set_dialog_credentials);
    EXPECT_EQ(bus_command_find("SetCodecs"), &soap_set_codecs);
    EXPECT_EQ(bus_command_find("SendRefer"), &soap_send_refer);
    EXPECT_EQ(bus_command_find("SendReinvite"), &soap_send_reinvite);
    EXPECT_EQ(bus_command_find("SetListener"), &soap_set_listener);
    EXPECT_EQ(bus_command_find("FaxDetection"), &soap_fax_detection);
    EXPECT_EQ(bus_command_find("SetDialogPolicy"), &soap_set_dialog_policy);
    EXPECT_EQ(bus_command_find("SetDialogState"), &soap_set_dialog_state);
    EXPECT_EQ(bus_command_find("StartT38"), &soap_start_t38);
    EXPECT_EQ(bus_command_find("SetPlayfile"), &soap_set_playfile);
    EXPECT_EQ(bus_command_find("SetPlaybackSpeed"), &soap_set_playback_speed);
    EXPECT_EQ(bus_command_find("SetMohFile"), &soap_set_moh_file);
    EXPECT_EQ(bus_command_find("SetRecording"), &soap_set_recording);
    EXPECT_EQ(bus_command_find("ChangeRecordFilename"), &soap_change_record_filename);
    EXPECT_EQ(bus_command_find("DeleteFile"), &soap_delete_file);
    EXPECT_EQ(bus_command_find("ConnectCalls"), &soap_connect_calls);
    EXPECT_EQ(bus_command_find("ChangeRTPDest"), &soap_change_rtp_dest);
    EXPECT_EQ(bus_command_find("CallMute"), &soap_call_mute);
    EXPECT_EQ(bus_command_find("ConfMute"), &soap_conf_mute);
    EXPECT_EQ(bus_command_find("PlayConferenceAnnoucement"), &soap_play_conference_annoucement);
    EXPECT_EQ(bus_command_find("MoveIVR"), &soap_move_ivr);
}

// The text has no envelope, so it is refused and attached to the log entry. It holds three forms
// of the element: plain with an escaped character, prefixed, and empty.
TEST(command_dispatch, the_refused_text_is_attached_with_its_passwords_masked)
{
    capture_start();
    dispatch_sns_command("<sns:SetRegisterPolicy><CallID>k</CallID><Password>s3cret&amp;</Password>"
                         "<sns:Password>two</sns:Password><Password/></sns:SetRegisterPolicy>");
    // The last entry is copied under log_mutex, so the checks below can read it after the lock is
    // released. The refusal has to be the newest entry for this to pick the right one.
    log_mutex.lock();
    ASSERT_FALSE(log_entries.empty());
    log_entry last = log_entries.back();
    log_mutex.unlock();
    EXPECT_EQ(text_of(last.text), unrecognized);
    EXPECT_EQ(last.level, 5);
    // Both values become eight asterisks although one is "two" and the other far longer, so the
    // mask does not give away the length. The empty element has nothing to hide and stays as it
    // was.
    EXPECT_EQ(text_of(last.attachment), "<sns:SetRegisterPolicy><CallID>k</CallID><Password>********</Password>"
                                        "<sns:Password>********</sns:Password><Password/></sns:SetRegisterPolicy>");
}

TEST(command_dispatch, nothing_is_logged_when_the_soap_category_is_off)
{
    capture_start();
    // Has to follow capture_start, which switches this category on.
    set_log_category(9, false);
    log_message(0, 0, "marker off", str::null);
    dispatch_sns_command("<sns:StartDialog/>");
    // The same kind of bare StartDialog gives the refusal line in the table test, so the empty
    // list here comes from the category alone. The marker is logged outside category 9 and still
    // appears.
    EXPECT_EQ(lines_after("marker off"), std::vector<std::string>{});
    // The category switches outlive the test, so this one is put back for whatever runs next in
    // the process.
    set_log_category(9, true);
}

TEST(command_dispatch, local_names)
{
    EXPECT_EQ(text_of(xml_local_name("sns:SetDialogState")), "SetDialogState");
    EXPECT_EQ(text_of(xml_local_name("Body")), "Body");
    // With two colons the name starts after the last one; cutting at the first would leave
    // ":Body". A name without a colon is returned whole, and an empty one stays empty.
    EXPECT_EQ(text_of(xml_local_name("a::Body")), "Body");
    EXPECT_EQ(text_of(xml_local_name("")), "");
}

}  // namespace
