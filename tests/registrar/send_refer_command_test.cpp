// SendRefer: an out-of-dialog REFER to a registered phone as the phone gets
// it (to its Contact; From = To = the phone's address, Call-ID the leg's slot
// number, our Contact, Refer-To the target), nothing for an unknown
// registration, and a refused text with a line break.
#include "registrar/contact_requests.h"
#include "registrar/registration_store.h"
#include "tests/corebus/dialog_command_fixture.h"

namespace send_refer_command_test {

// Runs the SendRefer command against a phone played by a leg_peer and reads the REFER as it
// arrives there. SetUp puts one answered registration, "reg-1@phone", into reg_ins with the peer's
// port as its source and its Contact as the route, and connects contact_request_calls to the real
// sending functions. A test then passes fields to run_command, and the registration named there
// decides where the request goes. Both reg_ins and the calls are shared by the process, so
// TearDown empties them before the base class cleans up.
class send_refer : public dialog_command_test {
protected:
    std::unique_ptr<leg_peer> phone = std::make_unique<leg_peer>();

    void SetUp() override
    {
        dialog_command_test::SetUp();
        reg_ins.clear();
        contact_request_calls = {contact_send_notify, contact_send_request, contact_route_request};
        reg_in& r = reg_ins[str("reg-1@phone")];
        r.call_id = str("reg-1@phone");
        r.source = ip_adr(string_to_ip(str("127.0.0.1")), phone->port);
        r.transport = sip_transport(sip_transport::udp);
        r.answered = true;
        r.route.push_back(name_addr(str_of(contact())));
    }
    void TearDown() override
    {
        reg_ins.clear();
        contact_request_calls = {};
        dialog_command_test::TearDown();
    }

    // Has to be built at run time, because the port belongs to the peer that was just created.
    std::string contact() const { return "<sip:2001@127.0.0.1:" + std::to_string(phone->port) + ">"; }
    // The angle brackets are written as entities because the fields are command text in XML; the
    // REFER carries them as plain brackets.
    static std::string refer_fields(const std::string& call_id, const std::string& registration,
                                    const std::string& to = "&lt;sip:3001@pbx.example&gt;")
    {
        return field("CallID", call_id) + field("From", "&lt;sip:2001@pbx.example&gt;") + field("To", to) +
               field("Registration", registration);
    }
};

struct refer_row {
    const char* why;
    const char* call_id;    // the CallID text
    const char* sent_id;    // the REFER's Call-ID
};

TEST_F(send_refer, the_phone_gets_a_refer_named_by_the_slot_number)
{
    // Makes the next leg take slot 6, so that the row with a SIP Call-ID has a known number to
    // expect. The assertion below confirms it.
    call_port_cursor = 6;
    ASSERT_EQ(dialog_leg("leg-six@pbx"), 6);
    const refer_row rows[] = {
        {"a number is used as it is, whether or not a leg holds it", "17", "17"},
        {"the SIP Call-ID of a leg gives its slot", "leg-six@pbx", "6"},
        {"an unknown Call-ID gives -1", "nobody@x", "-1"},
    };
    for (const refer_row& r : rows) {
        SCOPED_TRACE(r.why);
        run_command("SendRefer", refer_fields(r.call_id, "reg-1@phone"));
        std::string refer = phone->receive_method("REFER");
        ASSERT_FALSE(refer.empty());
        // The request line takes the bare URI, so the first and last character of the Contact, its
        // angle brackets, are cut off.
        EXPECT_EQ(start_line(refer), "REFER " + contact().substr(1, contact().size() - 2) + " SIP/2.0");
        EXPECT_EQ(header(refer, "Call-ID"), r.sent_id);
        // The REFER's To repeats the command's From, while the command's To ends up in Refer-To.
        EXPECT_EQ(header(refer, "To"), "<sip:2001@pbx.example>");
        std::string from = header(refer, "From");
        // Only the text before the first ";" is compared, since the tag behind it is not known
        // beforehand.
        EXPECT_EQ(from.substr(0, from.find(';')), "<sip:2001@pbx.example>");
        EXPECT_NE(from.find(";tag="), std::string::npos) << from;
        EXPECT_EQ(header(refer, "Refer-To"), "<sip:3001@pbx.example>");
        // From here to the end of the loop body this name hides the fixture's contact(), so the
        // request line has to be checked above it.
        std::string contact = header(refer, "Contact");
        // Our own address and SIP port, put in when the message was printed.
        ASSERT_GT(contact.size(), 30u) << contact;
        EXPECT_EQ(contact.substr(0, 15), "<sip:127.0.0.1:") << contact;
        EXPECT_EQ(contact.substr(contact.size() - 15), ";transport=udp>") << contact;
        // The prefix and the suffix are 15 characters each. What is left after taking off 30 is
        // the port, and the size check above ensures it has at least one character.
        std::string port = contact.substr(15, contact.size() - 30);
        EXPECT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << contact;
        EXPECT_EQ(header(refer, "CSeq").substr(header(refer, "CSeq").find(' ')), " REFER");
    }
    EXPECT_TRUE(callee->drain().empty());
}

TEST_F(send_refer, nothing_goes_out_for_an_unknown_registration_or_a_broken_text)
{
    log_capture_start();
    set_log_category(8, true);
    run_command("SendRefer", refer_fields("3", "reg-2@phone"));
    run_command("SendRefer", refer_fields("3", ""));
    // This registration exists, so only the line break in To can stop the request. The two
    // commands before it fail on the registration: one unknown, one empty.
    run_command("SendRefer", refer_fields("3", "reg-1@phone", "&lt;sip:3001@pbx.example&gt;\r\nX-Injected: 1"));
    EXPECT_TRUE(phone->drain().empty());
    EXPECT_TRUE(log_capture_has("SendRefer refused: To holds a line break or NUL"));
}

}  // namespace send_refer_command_test
