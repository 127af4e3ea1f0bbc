// Ringing registrations over the real tables: one leg and one StartDialog per
// registration row in list order, the parties in the domain's dialable form,
// the registering account's credentials, and nothing at all for an empty list.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "call_model_fixture.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"

namespace ring_registrations_test {

// Fixture over the real tables: the domain example.com with country code 49, a call of type "hunt"
// and its caller leg. ring_registrations returns the rows of the legs it made and queues one
// StartDialog for each, in the same order, so the tests can compare rung[i], the cells of that leg
// and bodies[i] with one another.
class ring_registrations_rows : public call_model_test {
protected:
    int domain = 0;
    int call = 0;
    int caller_leg = 0;

    void SetUp() override
    {
        call_model_test::SetUp();
        // Sets the value the CodecLock element is expected to carry; the last test switches it to
        // false.
        set_setting_raw(setting_codec_lock, str("true"));
        domain = domains.new_row(false);
        domains.set(domain, column::name, "example.com", false, false);
        domains.set(domain, column::country_code, "49", false, false);
        call = cobjs.new_row(false);
        cobjs.set(call, column::domain, decimal(domain), false, false);
        cobjs.set(call, column::type, "hunt", false, false);
        caller_leg = legs.new_row(false);
        legs.set(caller_leg, column::ref, decimal(call), false, false);
        // This id, not the row number of the leg, is what the new dialogs name as their OtherSide.
        legs.set(caller_leg, column::id, "17", false, false);
        legs.set(caller_leg, column::cid, "caller-leg@10.0.0.1", false, false);
    }

    // An extension account named name in the domain.
    int extension(const char* name, const char* password, const char* codecs, const char* first = "")
    {
        // An account is spread over three tables: the detail row holds password, codecs and first
        // name, the alias row the name, and the users row ties them together. The users row is
        // returned, as registrations and ring_registrations refer to accounts by it.
        int detail = extensions.new_row(false);
        extensions.set(detail, column::password, password, false, false);
        extensions.set(detail, column::codecs, codecs, false, false);
        extensions.set(detail, column::first_name, first, false, false);
        // Alias and account point at each other, so both rows must exist before their cells are
        // filled.
        int alias = user_alias.new_row(false);
        int account = users.new_row(false);
        user_alias.set(alias, column::name, name, false, false);
        user_alias.set(alias, column::domain, decimal(domain), false, false);
        user_alias.set(alias, column::user, decimal(account), false, false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, decimal(domain), false, false);
        users.set(account, column::type, "extensions", false, false);
        users.set(account, column::id, decimal(detail), false, false);
        return account;
    }

    // Binds a contact to an account through fuser; the callid is what comes out as the
    // Registration element.
    static int registration(int account, const char* contact, const char* call_id)
    {
        int row = registrations.new_row(false);
        registrations.set(row, column::fuser, decimal(account), false, false);
        registrations.set(row, column::contact, contact, false, false);
        registrations.set(row, column::callid, call_id, false, false);
        return row;
    }

    // The StartDialog bodies queued since the last call; a failure for any other command.
    static std::vector<std::string> start_dialogs()
    {
        // Empties the queue, so each call sees only the commands since the last one. A foreign
        // command fails the test but stays in the result, so the size checks after it fail as
        // well.
        std::vector<std::string> out;
        for (const std::string& text : take_queued()) {
            std::string body = body_of(text);
            EXPECT_EQ(body.rfind("<sns:StartDialog>", 0), 0u) << body;
            out.push_back(body);
        }
        return out;
    }

    // The unescaped text of one element of a body; "(absent)" when it is not there.
    static std::string field(const std::string& body, const std::string& name)
    {
        // Finds the first element of that name, without attributes. A missing element gives
        // "(absent)" and an empty one "", which the tests tell apart: Trunk is left out, while
        // OutboundProxy is sent empty.
        std::string open = "<" + name + ">", close = "</" + name + ">";
        size_t at = body.find(open);
        if (at == std::string::npos)
            return "(absent)";
        at += open.size();
        std::string raw = body.substr(at, body.find(close, at) - at);
        // The ampersand is decoded last: done first, an escaped "&amp;lt;" would become "&lt;" and
        // then wrongly "<".
        const char* const entities[][2] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
                                           {"&amp;", "&"}};
        for (const auto& e : entities)
            for (size_t p = raw.find(e[0]); p != std::string::npos; p = raw.find(e[0], p + 1))
                raw.replace(p, std::string(e[0]).size(), e[1]);
        return raw;
    }

    // Counts the legs that belong to the call through their ref cell, the caller's own leg
    // included.
    static int legs_of(int call_object) { return legs.count_rows(column::ref, decimal(call_object)); }
};

TEST_F(ring_registrations_rows, three_registrations_ring_in_list_order)
{
    // The two accounts differ in password and codecs, so a value taken from the wrong one shows.
    int caller = extension("41", "caller-secret", "pcmu");
    int callee = extension("42", "callee-secret", "g722 pcma", "Bob");
    int phone_a = registration(callee, "sip:42@10.0.0.5:5062", "reg-a@10.0.0.5");
    int phone_b = registration(callee, "sips:42@10.0.0.6:5061;transport=tls", "reg-b@10.0.0.6");
    int phone_c = registration(caller, "sip:41@10.0.0.7", "reg-c@10.0.0.7");   // another account's phone

    // The list runs b, a, c while the rows were made a, b, c, so the result proves list order and
    // not row order. The 0 stands where the last test passes the caller's account, hence no
    // Identity element here.
    std::vector<int> rung = ring_registrations({phone_b, phone_a, phone_c}, call, caller_leg,
                                               "\"Alice\" <sip:41@example.com>", "<sip:42@example.com>", 0,
                                               callee, true, "<http://ring>;info=alert-autoanswer", "pic-7",
                                               true);

    // A fatal check, because the loop below indexes rung and bodies up to 2.
    ASSERT_EQ(rung.size(), 3u);
    // The caller's leg and the three new ones.
    EXPECT_EQ(legs_of(call), 4);
    std::vector<std::string> bodies = start_dialogs();
    ASSERT_EQ(bodies.size(), 3u);
    // The expected values in the order of the list: phone_b, phone_a, phone_c.
    const char* const contacts[] = {"sips:42@10.0.0.6:5061;transport=tls", "sip:42@10.0.0.5:5062",
                                    "sip:41@10.0.0.7"};
    const char* const registration_ids[] = {"reg-b@10.0.0.6", "reg-a@10.0.0.5", "reg-c@10.0.0.7"};
    // The credentials follow the account that registered the phone: the third phone belongs to 41
    // and logs in with that account's password, although 42 is being called.
    const char* const users_of[] = {"42", "42", "41"};
    const char* const passwords[] = {"callee-secret", "callee-secret", "caller-secret"};
    std::set<std::string> call_ids;
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const std::string& b = bodies[i];
        int leg = rung[i];
        std::string call_id = field(b, "CallID");
        // Each dialog gets a fresh Call-ID of eight hex digits, such as 0a1b2c3d@pbx, which the
        // leg keeps in cid. It is not the Call-ID of the registration, which travels separately.
        EXPECT_TRUE(std::regex_match(call_id, std::regex("[0-9a-f]{8}@pbx"))) << call_id;
        call_ids.insert(call_id);
        EXPECT_EQ(cell(legs, leg, "cid"), call_id);
        EXPECT_EQ(cell(legs, leg, "id"), "") << "the core names the leg later";
        EXPECT_EQ(cell(legs, leg, "ref"), std::to_string(call));
        EXPECT_EQ(cell(legs, leg, "inbound"), "false");
        EXPECT_EQ(cell(legs, leg, "sec"), "true");
        // The leg belongs to the account being called, also for the third phone, which another
        // account registered.
        EXPECT_EQ(cell(legs, leg, "ext"), std::to_string(callee));
        EXPECT_EQ(cell(legs, leg, "pic"), "pic-7");
        // Only the call object was given this type in the setup, so the leg takes it from there.
        EXPECT_EQ(cell(legs, leg, "type"), "hunt");
        // The leg keeps the parties in the very form that was sent.
        EXPECT_EQ(cell(legs, leg, "from"), field(b, "From"));
        EXPECT_EQ(cell(legs, leg, "to"), field(b, "To"));
        EXPECT_EQ(field(b, "URI"), contacts[i]);
        EXPECT_EQ(field(b, "Registration"), registration_ids[i]);
        EXPECT_EQ(field(b, "Username"), users_of[i]);
        EXPECT_EQ(field(b, "Password"), passwords[i]);
        EXPECT_EQ(field(b, "OtherSide"), "17");
        EXPECT_EQ(field(b, "Secure"), "true");
        EXPECT_EQ(field(b, "AlertInfo"), "<http://ring>;info=alert-autoanswer");
        EXPECT_EQ(field(b, "Picture"), "pic-7");
        EXPECT_EQ(field(b, "AnalyseDTMF"), "true");
        EXPECT_EQ(field(b, "Codec"), "g722 pcma") << "the callee's codecs, whoever registered";
        EXPECT_EQ(field(b, "CodecLock"), "true");
        // These elements are left out entirely, while OutboundProxy below is present and empty.
        EXPECT_EQ(field(b, "Identity"), "(absent)");
        EXPECT_EQ(field(b, "CLIP"), "(absent)");
        EXPECT_EQ(field(b, "AcceptRedirect"), "(absent)");
        EXPECT_EQ(field(b, "Trunk"), "(absent)");
        EXPECT_EQ(field(b, "OutboundProxy"), "");
    }
    // A set drops duplicates, so a size of three means that no Call-ID was used twice.
    EXPECT_EQ(call_ids.size(), 3u) << "three different Call-IDs";
    // Both passwords end in "secret", so one search covers them.
    EXPECT_EQ(count_lines_containing("secret"), 0) << "no password in a log line";
}

TEST_F(ring_registrations_rows, an_empty_list_does_nothing)
{
    // The callee does have a registered phone, which must not ring: only the list handed over
    // counts, the table is not searched for more.
    int callee = extension("42", "callee-secret", "pcmu");
    registration(callee, "sip:42@10.0.0.5", "reg-a@10.0.0.5");
    // Taken before the call because the caller's leg is already in the table.
    int legs_before = legs.row_count();
    EXPECT_TRUE(ring_registrations({}, call, caller_leg, "<sip:41@example.com>", "<sip:42@example.com>", callee,
                                   callee, false, "", "", false)
                    .empty());
    EXPECT_EQ(legs.row_count(), legs_before);
    EXPECT_TRUE(take_queued().empty());
}

// One pair of parties as handed to ring_registrations, and as expected in the StartDialog.
struct party_case {
    const char* from;
    const char* to;
    const char* sent_from;   // the user parts in the form a phone of the domain dials them
    const char* sent_to;
};

TEST_F(ring_registrations_rows, parties_go_out_in_the_domains_dialable_form)
{
    int callee = extension("42", "pw", "");
    int phone = registration(callee, "sip:42@10.0.0.5", "reg-a@10.0.0.5");
    // With country code 49, +49 30 1234567 becomes 0 and 301234567, while +44 12345678 becomes 00
    // and the whole number. Display name and tag survive the change. A user part that is no full
    // global number, such as anna or +4930, passes unchanged.
    const party_case cases[] = {
        {"<sip:+49301234567@example.com>", "<sip:42@example.com>", "<sip:0301234567@example.com>",
         "<sip:42@example.com>"},   // the domain's own country: national form
        {"\"Far\" <sip:+4412345678@example.com>;tag=x1", "<sip:+49301234567@example.com>",
         "\"Far\" <sip:004412345678@example.com>;tag=x1", "<sip:0301234567@example.com>"},   // abroad: international
        {"<sip:anna@example.com>", "<sip:+4930@example.com>", "<sip:anna@example.com>",
         "<sip:+4930@example.com>"},   // no global number, and one too short to be one
    };
    // Each round rings the same phone again and adds a leg; rung[0] is the row made in this round.
    for (const party_case& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<int> rung = ring_registrations({phone}, call, caller_leg, c.from, c.to, 0, callee, false, "",
                                                   "", false);
        std::vector<std::string> bodies = start_dialogs();
        ASSERT_EQ(bodies.size(), 1u);
        ASSERT_EQ(rung.size(), 1u);
        EXPECT_EQ(field(bodies[0], "From"), c.sent_from);
        EXPECT_EQ(field(bodies[0], "To"), c.sent_to);
        EXPECT_EQ(cell(legs, rung[0], "from"), c.sent_from);
        // An insecure call leaves the element out and the cell empty, rather than writing "false"
        // as CodecLock and AnalyseDTMF do.
        EXPECT_EQ(field(bodies[0], "Secure"), "(absent)");
        EXPECT_EQ(cell(legs, rung[0], "sec"), "");
    }
}

TEST_F(ring_registrations_rows, identity_codec_lock_and_a_row_without_contact)
{
    set_setting_raw(setting_codec_lock, str("false"));
    int caller = extension("41", "pw1", "pcmu", "Alice");
    int callee = extension("42", "pw2", "");
    // The row still gets its leg and its StartDialog: whatever it lacks is sent empty or left out.
    int bare = registrations.new_row(false);   // no contact, no account
    // The caller leg is 0, so there is no other side to name, and the caller's account is given
    // for the identity.
    std::vector<int> rung = ring_registrations({bare}, call, 0, "<sip:41@example.com>", "<sip:42@example.com>",
                                               caller, callee, false, "", "", false);
    std::vector<std::string> bodies = start_dialogs();
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(rung.size(), 1u);
    EXPECT_EQ(field(bodies[0], "URI"), "") << "nothing is checked here";
    // The display name comes from the account's first name, as the From handed over has none; the
    // address is built from its alias and domain.
    EXPECT_EQ(field(bodies[0], "Identity"), "\"Alice\" <sip:41@example.com>");
    EXPECT_EQ(field(bodies[0], "CodecLock"), "false");
    // The callee's codec cell is empty, and the element is then left out instead of being sent
    // empty.
    EXPECT_EQ(field(bodies[0], "Codec"), "(absent)");
    // Without an account on the registration there are no credentials to send, even though caller
    // and callee both have passwords.
    EXPECT_EQ(field(bodies[0], "Username"), "(absent)");
    EXPECT_EQ(field(bodies[0], "Password"), "(absent)");
    EXPECT_EQ(field(bodies[0], "Registration"), "(absent)");
    EXPECT_EQ(field(bodies[0], "OtherSide"), "(absent)");
    EXPECT_EQ(field(bodies[0], "AnalyseDTMF"), "false");
}

}   // namespace ring_registrations_test
