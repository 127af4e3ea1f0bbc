// Incoming calls through the application's end of the bus, on a fixture of
// domains, extensions, trunks and CO lines: each GetDialogState either
// refuses the caller's dialog with one SetDialogState and leaves no row, or
// makes the call object and the caller's leg and routes the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "tests/common/bus_replay.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/scratch_directory.h"

namespace incoming_calls_replay_test {

struct state_fields {
    std::string from;
    std::string to;
    std::string uri;
    std::string trunk;
    std::string replaces;
    std::string identity;
    std::string id;
    std::string privacy = "false";
};

state_fields fields_of(const char* from, const char* to, const char* uri, const char* trunk = "")
{
    state_fields f;
    f.from = from;
    f.to = to;
    f.uri = uri;
    f.trunk = trunk;
    return f;
}

std::string state_event(const std::string& port, const state_fields& f)
{
    std::string body = "<sns:GetDialogState><Call-ID>" + port + "</Call-ID><SIP-ID>sip-" + port + "</SIP-ID><URI>" +
                       f.uri + "</URI><From>" + f.from + "</From><To>" + f.to + "</To><Trunk>" + f.trunk +
                       "</Trunk><Replaces>" + f.replaces + "</Replaces><Codec>0</Codec><Identity>" + f.identity +
                       "</Identity><Id>" + f.id + "</Id><Transport>udp:127.0.0.1:5070</Transport><Privacy>" +
                       f.privacy + "</Privacy></sns:GetDialogState>";
    str e = bus_event_envelope(str(body.data(), (int)body.size()));
    return std::string(e.data(), (size_t)e.length());
}

std::string joined_lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

class incoming_calls_replay : public testing::Test {
protected:
    scratch_directory dir;

    // Domain 1 localhost (49/30, emergency numbers 112 and 110, hot-desk
    // code *80); extensions 41 (codecs "8 0"), 42, 45 (hot desk of 41) and
    // 112; the auto attendant 60; domain 2 other.org that takes no calls,
    // with extension 71; trunk 3 mapping +4930 DIDs by the To number with 40
    // as fallback; trunk 4 without entries; CO lines 1 and 2 held by 41.
    void SetUp() override
    {
        write_text_file(dir.path + "/pbx.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config><email_list_performance>ops@localhost"
                        "</email_list_performance></pbx-config>");
        write_domain_rows(dir.path, 1, "localhost",
                          {{"country_code", "49"}, {"area_code", "30"}, {"e911", "112 110"}, {"code_cfr", "*80"},
                           {"default_dialplan", "1"}});
        write_domain_rows(dir.path, 2, "other.org", {{"max_calls", "0"}});
        write_account_rows(dir.path, 41, 1, "extensions", "41", {{"codecs", "8 0"}});
        write_account_rows(dir.path, 42, 1, "extensions", "42");
        write_account_rows(dir.path, 40, 1, "extensions", "40");
        write_account_rows(dir.path, 45, 1, "extensions", "45", {{"cfr", "44"}});
        write_account_rows(dir.path, 44, 1, "extensions", "44");
        write_account_rows(dir.path, 112, 1, "extensions", "112");
        write_account_rows(dir.path, 60, 1, "attendants", "60");
        write_account_rows(dir.path, 71, 2, "extensions", "71");
        write_row_file(dir.path, "trunks", 3,
                       {{"name", "Carrier"}, {"domain", "1"}, {"codecs", "0"},
                        {"dial_extension", "!^\\+4930(.*)$!\\1!t!40"}});
        write_row_file(dir.path, "trunks", 4, {{"name", "Bare"}, {"domain", "1"}});
        // Every outside number of the domain goes out through Carrier.
        write_row_file(dir.path, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
        write_row_file(dir.path, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "10"}, {"trunk", "3"}, {"pattern", "*"}});
        write_row_file(dir.path, "colines", 1, {{"trunk", "9"}, {"user", "41"}});
        write_row_file(dir.path, "colines", 2, {{"trunk", "9"}, {"user", "41"}});
        write_row_file(dir.path, "registrations", 1,
                       {{"tuser", "42"}, {"fuser", "42"}, {"contact", "<sip:42@127.0.0.1:5090>"},
                        {"callid", "reg-42"}, {"domain", "1"}});
    }

    std::vector<std::string> replay(const std::vector<std::string>& texts)
    {
        return bus_replay(texts, "--dir " + dir.path);
    }
};

int count_with(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            n++;
    return n;
}

const char* const rows_step = "!rows\tcobjs\tfrom\tto\tid\tdomain\tleg\tclip\ttp\ttype";
const char* const leg_rows_step = "!rows\tlegs\tid\tcid\tref\text\tcu\ttrunk\ttype\treg\tcr\tsource";

TEST_F(incoming_calls_replay, refusals_answer_once_and_leave_no_row)
{
    struct refusal_case {
        const char* why;
        state_fields fields;
        std::string answer;   // the SetDialogState's code and reason
        std::string log;      // a line that must be logged, or empty
    };
    const refusal_case cases[] = {
        {"an unknown caller without a trunk",
         fields_of("&lt;sip:99@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost"),
         "<StateCode>404</StateCode><StateReason>Not Found</StateReason>",
         "Received incoming call without trunk information and user has not been found"},
        {"an auto attendant as identity without a trunk",
         fields_of("&lt;sip:60@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost"),
         "<StateCode>404</StateCode><StateReason>Not Found</StateReason>", "Call from account 60: Not an extension"},
        {"a domain that takes no more calls",
         fields_of("&lt;sip:71@other.org&gt;;tag=1", "&lt;sip:42@other.org&gt;", "sip:42@other.org"),
         "<StateCode>503</StateCode><StateReason>Service Unavailable</StateReason>",
         "Call Reject: Too many calls (domain other.org)"},
        {"a number the trunk cannot place, without dialplan",
         fields_of("&lt;sip:0301234567@carrier&gt;;tag=1", "&lt;sip:555@carrier&gt;", "sip:555@carrier", "4"),
         "<StateCode>404</StateCode><StateReason>Not Found</StateReason>",
         "Domain trunk Bare@localhost could not identify user for"},
    };
    for (const refusal_case& c : cases) {
        std::vector<std::string> out = replay({state_event("5", c.fields), rows_step, leg_rows_step});
        std::string all = joined_lines(out);
        EXPECT_EQ(count_with(out, "<sns:SetDialogState>"), 1) << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, "<sns:SetDialogState><CallID>5</CallID>"), 1) << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, c.answer), 1) << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, "row cobjs"), 0) << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, "row legs"), 0) << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, c.log), 1) << c.why << "\n" << all;
    }
}

// The lines of the output that hold the part, joined.
std::string lines_with(const std::vector<std::string>& lines, const std::string& part)
{
    std::string out;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            out += l + "\n";
    return out;
}

TEST_F(incoming_calls_replay, an_extension_calling_an_extension_makes_the_call_and_rings_it)
{
    state_fields f = fields_of("&lt;sip:41@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost");
    f.id = "reg-41";
    std::vector<std::string> out = replay({state_event("5", f), rows_step, leg_rows_step});
    std::string all = joined_lines(out);
    EXPECT_EQ(lines_with(out, "row cobjs"),
              "row cobjs 1 from=<sip:41@localhost> to=<sip:42@localhost> id=sip-5 domain=1 leg=1 clip= tp=2 "
              "type=attendant\n")
        << all;
    std::string legs = lines_with(out, "row legs");
    EXPECT_EQ(legs.substr(0, legs.find('\n')),
              "row legs 1 id=5 cid=sip-5 ref=1 ext=41 cu=41 trunk= type= reg=reg-41 cr= source=udp:127.0.0.1:5070")
        << all;
    EXPECT_EQ(count_with(out, "<sns:SetCodecs><CallID>5</CallID><Codec>8 0</Codec><CodecLock>true</CodecLock>"), 1)
        << "the caller's codecs, locked by the setting\n" << all;
    EXPECT_EQ(count_with(out, "<sns:StartDialog>"), 1) << all;
    EXPECT_EQ(count_with(out, "<URI>&lt;sip:42@127.0.0.1:5090&gt;</URI>"), 1) << "the callee's binding\n" << all;
    // Nothing refused: the caller only hears the comfort noise of a ringing
    // call, still unanswered.
    EXPECT_EQ(count_with(out, "<sns:SetDialogState>"), 1) << all;
    EXPECT_EQ(count_with(out, "<sns:SetDialogState><CallID>5</CallID><PlayFile>audio_moh/noise.wav</PlayFile>"
                              "<PlayLoop>true</PlayLoop>"),
              1)
        << all;
    EXPECT_EQ(count_with(out, "<StateCode>100</StateCode>"), 1) << all;
}

TEST_F(incoming_calls_replay, the_caller_columns_follow_the_event_and_the_accounts)
{
    struct caller_case {
        const char* why;
        state_fields fields;
        std::string want;   // a line of the rows that must be printed
    };
    state_fields private_call =
        fields_of("&lt;sip:41@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost");
    private_call.privacy = "true";
    const caller_case cases[] = {
        {"privacy gives the call clip true", private_call, "clip=true"},
        {"a hot-desked phone calls as the hot-desk extension",
         fields_of("&lt;sip:44@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost"),
         "row legs 1 id=5 cid=sip-5 ref=1 ext=45 cu=45"},
        {"a hot-desked phone keeps its account for an emergency number",
         fields_of("&lt;sip:44@localhost&gt;;tag=1", "&lt;sip:112@localhost&gt;", "sip:112@localhost"),
         "row legs 1 id=5 cid=sip-5 ref=1 ext=44 cu=44"},
        {"a trunk call to a DID of the trunk's entries",
         fields_of("&lt;sip:0301234567@carrier&gt;;tag=1", "&lt;sip:+493042@carrier&gt;", "sip:+493042@carrier",
                   "3"),
         "row legs 1 id=5 cid=sip-5 ref=1 ext= cu= trunk=3 type=trunk reg= cr=+49301234567"},
    };
    for (const caller_case& c : cases) {
        std::vector<std::string> out = replay({state_event("5", c.fields), rows_step, leg_rows_step});
        EXPECT_EQ(count_with(out, c.want), 1) << c.why << "\n" << joined_lines(out);
    }
}

TEST_F(incoming_calls_replay, a_did_of_the_trunk_reaches_its_extension)
{
    std::vector<std::string> out =
        replay({state_event("5", fields_of("&lt;sip:0301234567@carrier&gt;;tag=1", "&lt;sip:+493042@carrier&gt;",
                                           "sip:+4930999@carrier", "3"))});
    std::string all = joined_lines(out);
    EXPECT_EQ(count_with(out, "Domain trunk Carrier@localhost sends call to 42 in domain localhost"), 1) << all;
    EXPECT_EQ(count_with(out, "<sns:SetCodecs><CallID>5</CallID><Codec>0</Codec><CodecLock>true</CodecLock>"), 1)
        << "the trunk's codecs\n" << all;
    EXPECT_EQ(count_with(out, "<URI>&lt;sip:42@127.0.0.1:5090&gt;</URI>"), 1) << all;
}

TEST_F(incoming_calls_replay, an_emergency_number_is_no_account_of_the_caller_domain)
{
    // 41's CO lines are both in use, so the call is bound to none and the
    // domain's dial plan sends it out through Carrier.
    std::vector<std::string> out = replay(
        {"!set\tcolines\t1\tleg\t99", "!set\tcolines\t2\tleg\t99",
         state_event("5", fields_of("&lt;sip:41@localhost&gt;;tag=1", "&lt;sip:112@localhost&gt;", "sip:112@localhost")),
         "!rows\tcobjs\tpriority\ttype"});
    std::string all = joined_lines(out);
    EXPECT_EQ(count_with(out, "Calling user 112 conflicts with emergency number"), 1) << all;
    EXPECT_EQ(count_with(out, "row cobjs 1 priority=911 type=extcall"), 1) << all;
    std::vector<std::string> mails = email_record_lines(dir.path);
    ASSERT_EQ(mails.size(), 1u) << all;
    EXPECT_NE(mails[0].find("to=<ops@localhost>\tsubject=41 is calling 112!\t"), std::string::npos)
        << "the emergency email\n" << all;
    EXPECT_EQ(count_with(out, "<Trunk>3</Trunk>"), 1) << "out through the domain's trunk\n" << all;
}

TEST_F(incoming_calls_replay, a_replaces_request_takes_only_a_waiting_leg_it_may_take)
{
    // Call 1: leg 1 of extension 42 with the SIP Call-ID abc, leg 2 its
    // partner; 42 lets only 43 watch its dialogs.
    const std::vector<std::string> existing = {
        "!set\tcobjs\t1\tdomain\t1", "!set\tcobjs\t1\tleg\t2",   "!set\tlegs\t1\tref\t1",
        "!set\tlegs\t1\tcid\tabc",   "!set\tlegs\t1\tid\t31",    "!set\tlegs\t2\tref\t1",
        "!set\tlegs\t2\tid\t32",
    };
    struct replaces_case {
        const char* why;
        const char* state;
        const char* watchers;
        const char* owner_leg;   // the leg of extension 42: the named one (1) or its partner (2)
        bool joined;
    };
    const replaces_case cases[] = {
        {"a connected leg is never taken", "connected", "", "1", false},
        {"a held leg of an account that does not let the caller watch", "onhold", "43", "1", false},
        {"a held trunk leg belongs to its partner's account", "onhold", "43", "2", false},
        {"a held leg the caller may watch is replaced", "onhold", "", "1", true},
    };
    for (const replaces_case& c : cases) {
        std::vector<std::string> steps = existing;
        steps.push_back(std::string("!set\tlegs\t1\tstate\t") + c.state);
        steps.push_back(std::string("!set\tlegs\t") + c.owner_leg + "\text\t42");
        write_account_rows(dir.path, 42, 1, "extensions", "42", {}, {{"dialog_subscribe", c.watchers}});
        state_fields f =
            fields_of("&lt;sip:41@localhost&gt;;tag=1", "&lt;sip:42@localhost&gt;", "sip:42@localhost");
        f.replaces = "abc;to-tag=1;from-tag=2";
        steps.push_back(state_event("5", f));
        std::vector<std::string> out = replay(steps);
        std::string all = joined_lines(out);
        EXPECT_EQ(count_with(out, "<sns:ConnectCalls><CallID>5</CallID><CallID>32</CallID>"), c.joined ? 1 : 0)
            << "the new leg joins the held leg's partner\n" << c.why << "\n" << all;
        EXPECT_EQ(count_with(out, "<StateCode>404</StateCode><StateReason>Not Available</StateReason>"),
                  c.joined ? 0 : 1)
            << c.why << "\n" << all;
    }
}

}  // namespace incoming_calls_replay_test
