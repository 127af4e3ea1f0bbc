// Answers to list subscriptions: the members from the subscriber's patterns,
// the rlmi and multipart dialog-info bodies, the versions each part takes,
// and the regidx rows that make the list a watcher of each member.
#include <gtest/gtest.h>

#include "registrar/presence_publishing.h"
#include "db/column_names.h"
#include "registrar/resource_lists.h"
#include "tests/registrar/publishing_fixture.h"

namespace resource_lists_test {

// Checks what a list subscription is answered with and how later changes find their way to it. A
// test writes patterns into the buddies (dialog) or presence column, makes a subscription row and
// builds the body, or sends it and reads the recorded NOTIFY. Building also writes regidx rows,
// which lead update_account_blf from a changed member back to the list. The subscription's dv
// column keeps the last dialog version, so answers and later changes share one count. Account rows
// are not extension names: rows 1, 2 and 3 are 41, 42 and 43.
class resource_lists : public publishing_test {
protected:
    // Gives one "row event" text per regidx entry of the subscription, such as "2 dialog", in the
    // order select_rows returns them, so comparing the vector checks the order as well.
    static std::vector<std::string> members_of(int registration)
    {
        std::vector<std::string> out;
        for (int row : regidx.select_rows(column::reg, str(registration, 0), 100, 0, false))
            out.push_back(text_of(regidx.get(row, column::user)) + " " + text_of(regidx.get(row, column::event)));
        return out;
    }

    // The parts of a multipart body with the boundary "break", without their
    // delimiter lines.
    static std::vector<std::string> parts_of(const std::string& body)
    {
        std::vector<std::string> parts;
        size_t at = body.find("--break\r\n");
        while (at != std::string::npos) {
            // The delimiter with its line break is 9 characters long, so the part starts right
            // behind it.
            size_t from = at + 9;
            // Searched without the line break, so that the closing "--break--" also ends a part.
            // It cannot start one, because the searches for a start ask for "--break\r\n".
            size_t next = body.find("--break", from);
            parts.push_back(body.substr(from, next == std::string::npos ? std::string::npos : next - from));
            at = body.find("--break\r\n", from);
        }
        return parts;
    }

    // Cuts off the part's headers at the first blank line, leaving the XML alone for xml_errors. A
    // part without a blank line comes back whole.
    static std::string document_of(const std::string& part)
    {
        size_t start = part.find("\r\n\r\n");
        return start == std::string::npos ? part : part.substr(start + 4);
    }
};

TEST_F(resource_lists, a_dialog_list_has_one_part_per_member_in_name_order_with_rising_versions)
{
    // 42 matches both "4?" and its own name but must get one part only, and 41 matches "4?" but is
    // the subscriber itself.
    extensions.set(1, column::buddies, "4? 1* 42", false, false);
    users.set(3, column::dialog_subscribe, "15", false, false);   // 43 does not let 41 watch it
    extensions.set(8, column::first_name, "Dee \"Q\" <x>", false, false);
    users.set(8, column::domain, "2", false, false);              // 22 is of another domain
    int list = subscription(1, "dialog");
    // The count goes on from the stored value: with 5 in dv, the two parts take 6 and 7, and 7 is
    // written back.
    registrations.set(list, column::dv, "5", false, false);
    std::string body = text_of(build_dialog_list(1, list));
    std::vector<std::string> parts = parts_of(body);
    ASSERT_EQ(parts.size(), 2u) << body;
    EXPECT_EQ(parts[0],
              "Content-Type: application/dialog-info+xml\r\n\r\n<?xml version=\"1.0\"?>\r\n<dialog-info "
              "xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"6\" state=\"full\" "
              "entity=\"sip:15@localhost\"><dialog><local><identity display=\"15 (15)\">sip:15@localhost</identity>"
              "<target uri=\"sip:15@localhost\"/></local></dialog></dialog-info>\r\n");
    EXPECT_NE(parts[1].find("version=\"7\" state=\"full\" entity=\"sip:42@localhost\""), std::string::npos);
    // The closing delimiter with its line break is 11 characters: two dashes, "break", two dashes,
    // CR and LF.
    EXPECT_EQ(body.substr(body.size() - 11), "--break--\r\n");
    EXPECT_EQ(dv(list), "7");
    // The rows follow the order of the parts, by name and not by account row: 15 is row 6 and
    // still comes before 42, which is row 2.
    EXPECT_EQ(members_of(list), (std::vector<std::string>{"6 dialog", "2 dialog"}));
    for (const std::string& part : parts)
        EXPECT_EQ(xml_errors(document_of(part)), "") << part;
}

TEST_F(resource_lists, the_list_answers_leave_as_one_notify_each_with_their_content_types)
{
    extensions.set(1, column::buddies, "4?", false, false);
    extensions.set(1, column::presence, "4?", false, false);
    int dialog = subscription(1, "dialog");
    int presence = subscription(1, "presence");
    send_dialog_list(1, dialog);
    send_presence_list(1, presence);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].event, "dialog");
    // The two content types are compared as exact text because they differ in form: here the
    // boundary comes first and has no quotes, while the presence one has it last and quoted.
    EXPECT_EQ(sent[0].content_type, "multipart/related;boundary=break;type=\"application/dialog-info+xml\"");
    EXPECT_EQ(parts_of(sent[0].body).size(), 2u);
    EXPECT_EQ(sent[1].event, "presence");
    EXPECT_EQ(sent[1].content_type,
              "multipart/related;type=\"application/rlmi+xml\"; start=\"<sip:41@localhost>\"; boundary=\"break\"");
    EXPECT_NE(sent[1].body.find("version=\"1\" fullState=\"true\">"), std::string::npos);
}

TEST_F(resource_lists, a_later_call_of_a_member_reaches_the_list_as_one_document_of_that_member)
{
    // Other accounts are moved to a second domain, which leaves 42, 43 and the new 44 as the
    // members whose versions are counted below.
    users.set(6, column::domain, "2", false, false);
    users.set(7, column::domain, "2", false, false);
    users.set(8, column::domain, "2", false, false);
    memory_account(13, "extensions", 13, "44");
    extensions.set(1, column::buddies, "4?", false, false);
    int list = subscription(1, "dialog");
    registrations.set(list, column::dv, "10", false, false);
    send_dialog_list(1, list);
    EXPECT_EQ(dv(list), "13") << "42, 43 and 44 took 11, 12 and 13";
    // Throws away the first multipart answer, so that the count below covers only what the call
    // causes.
    take_sent();
    call(1, "alerting", "<sip:43@localhost>", "<sip:15@localhost>", 1);
    leg(1, 1, 3, "c-1");
    // Reports account row 3, which is 43. The list is reached through its regidx row, and the
    // single document takes the next version, 13 + 1 = 14.
    update_account_blf(3, 0);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call_id, "sub-" + std::to_string(list));
    EXPECT_EQ(sent[0].content_type, "application/dialog-info+xml");
    // 43 is in the From of the call, hence "initiator", and its state is expected as confirmed
    // although the call is still alerting.
    EXPECT_NE(sent[0].body.find("version=\"14\" state=\"full\" entity=\"sip:43@localhost\"><dialog id=\"dummy\" "
                                "call-id=\"c-1\" direction=\"initiator\"><state>confirmed</state>"),
              std::string::npos)
        << sent[0].body;
}

TEST_F(resource_lists, a_quote_in_a_display_name_escapes_the_whole_label)
{
    extensions.set(1, column::buddies, "42", false, false);
    extensions.set(2, column::display_name, "Bo \"B\" <b>", false, false);
    int list = subscription(1, "dialog");
    std::string body = text_of(build_dialog_list(1, list));
    // The label stands inside a double-quoted attribute, where a bare quote would end the value
    // and a bare "<" would make the XML malformed.
    EXPECT_NE(body.find("<identity display=\"42 (Bo &quot;B&quot; &lt;b&gt;)\">"), std::string::npos) << body;
    EXPECT_EQ(xml_errors(document_of(parts_of(body).at(0))), "");
}

TEST_F(resource_lists, answering_again_replaces_the_members_of_the_earlier_answer)
{
    extensions.set(1, column::buddies, "42 43", false, false);
    int list = subscription(1, "dialog");
    // Called for its side effects: it writes the regidx rows and takes versions 1 and 2. The
    // second answer has one member and takes 3.
    build_dialog_list(1, list);
    EXPECT_EQ(members_of(list).size(), 2u);
    extensions.set(1, column::buddies, "43", false, false);
    build_dialog_list(1, list);
    EXPECT_EQ(members_of(list), std::vector<std::string>{"3 dialog"});
    // 42 gets a connected call so that there is something to report. An unchanged dv then shows
    // that its regidx row is gone, not that there was no news.
    call(1, "connected", "<sip:41@localhost>", "<sip:42@localhost>", 1);
    leg(1, 1, 2, "c-1", true);
    std::string before = dv(list);
    update_account_blf(2, 0);
    EXPECT_EQ(dv(list), before) << "a member dropped from the list no longer reaches it";
    leg(2, 1, 3, "c-2", true);
    update_account_blf(3, 0);
    EXPECT_EQ(dv(list), "4") << "versions 1..3 went to the two answers; a member's change is one more";
}

TEST_F(resource_lists, an_empty_list_sends_an_empty_dialog_body_and_a_list_without_resources)
{
    int list = subscription(1, "dialog");
    // With no members there are no parts, and not even a closing delimiter is written. The
    // presence body below still carries its rlmi document, with a list that has no resources.
    EXPECT_EQ(text_of(build_dialog_list(1, list)), "");
    int presence = subscription(1, "presence");
    EXPECT_EQ(text_of(build_presence_list(1, presence)),
              "--break\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <sip:41@localhost>\r\nContent-Type: "
              "application/rlmi+xml;charset=\"UTF-8\"\r\n\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?><list "
              "xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"sip:41@localhost\" version=\"1\" "
              "fullState=\"true\"></list>\r\n--break--\r\n");
    // The start parameter has to equal the Content-ID of the rlmi part above, since that is how
    // multipart/related names its root part.
    EXPECT_EQ(text_of(presence_list_content_type(1)),
              "multipart/related;type=\"application/rlmi+xml\"; start=\"<sip:41@localhost>\"; boundary=\"break\"");
}

TEST_F(resource_lists, a_presence_list_names_each_member_and_records_it)
{
    // The owner is matched by the pattern and also named outright, and is left out in both cases.
    extensions.set(1, column::presence, "4? 41", false, false);
    extensions.set(3, column::first_name, "A&B", false, false);
    int list = subscription(1, "presence");
    std::string body = text_of(build_presence_list(1, list));
    // 42 is shown by its number, 43 by the first name set above, with the ampersand escaped for
    // XML.
    EXPECT_NE(body.find("fullState=\"true\"><resource uri=\"sip:42@localhost\"><name>42</name></resource>"
                        "<resource uri=\"sip:43@localhost\"><name>A&amp;B</name></resource></list>"),
              std::string::npos)
        << body;
    EXPECT_EQ(members_of(list), (std::vector<std::string>{"2 presence", "3 presence"})) << "never the owner";
    // A presence list leaves the dialog version count untouched.
    EXPECT_EQ(dv(list), "");
    EXPECT_EQ(xml_errors(document_of(parts_of(body).at(0))), "");
}

}  // namespace resource_lists_test
