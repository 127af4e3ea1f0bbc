// The attendant console's blocks built from tables in this process: the edge
// cases of the account, call, conference and queue blocks as one table, the
// updates posted to waiting consoles, the parties of a call and the full
// answer of "start".
#include "console_fixture.h"
#include "webcontent/console_account_blocks.h"
#include "webcontent/console_call_blocks.h"
#include "webcontent/console_state.h"
#include "webcontent/console_watch.h"

namespace console_blocks_test {

class console_blocks : public console_test {};

// The start element that the calls made by the fixture's call helper show, shared by the expected
// texts below.
const std::string call_start = "<start>2026-12-16 10:00:00</start>";

// The cases share one set of tables and run in the order listed, so rows pile up. Ids are kept
// distinct for that reason, and some later cases have an empty setup and reuse earlier rows;
// moving or removing a case can break another.
TEST_F(console_blocks, edge_cases_of_the_blocks)
{
    struct block_case {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing; what a case needs
        // must therefore come from the tables or from globals.
        void (*setup)();
        std::string (*build)();
        std::string expected;
    } cases[] = {
        {"only the busy forwarding is set",
         [] { extension(11, 1, "211", {{column::cfb, "301"}}); },
         [] {
             str out;
             build_forward_xml(out, 11);
             return text_of(out);
         },
         "<forward><busy>301</busy></forward>"},
        {"every forwarding in its fixed order",
         [] {
             // The cells are given out of order, and their values 1 to 5 number the places in the
             // output: all, redirect, busy, unanswered, unregistered.
             extension(10, 1, "210", {{column::cfd, "5"}, {column::cfa, "1"}, {column::cfn, "4"},
                                      {column::cfr, "2"}, {column::cfb, "3"}});
         },
         [] {
             str out;
             build_forward_xml(out, 10);
             return text_of(out);
         },
         "<forward><all>1</all><redirect>2</redirect><busy>3</busy><unanswered>4</unanswered>"
         "<unregistered>5</unregistered></forward>"},
        {"an agent of two queues lists them in row order, each once",
         [] {
             // Queue zq comes before aq because row 30 precedes row 31, not by name. The doubled
             // space and the repeated 212 in row 31 still give one entry. Row 32 holds 2120 and
             // 21, which only resemble 212, and row 36 lies in domain 2.
             extension(12, 1, "212");
             account(30, 1, "acds", "zq");
             acds.set(30, column::agents, "212 300", false, false);
             account(31, 1, "acds", "aq");
             acds.set(31, column::agents, "100  212 212", false, false);
             account(32, 1, "acds", "mq");
             acds.set(32, column::agents, "2120 21", false, false);
             account(36, 2, "acds", "other domain");
             acds.set(36, column::agents, "212", false, false);
         },
         [] {
             str out;
             build_acd_membership_xml(out, "1", "212");
             return text_of(out);
         },
         "<acd><queue>zq</queue><queue>aq</queue></acd>"},
        {"an ACD call is listed by its ringing agent",
         [] {
             extension(13, 1, "213");
             account(33, 1, "acds", "sales");
             // Neither the caller 0301555 nor the queue sales is in the watched map. The call is
             // found only through its last argument, 13, the row of the watched extension 213.
             call(40, 1, "acd", "sip:0301555@x.test", "<sip:sales@a.test>", 13);
         },
         [] {
             str out;
             build_console_calls_xml(out, "1", watched_account_map{{"213", 13}});
             return text_of(out);
         },
         "<Calls><Call><id></id><type>acd</type><to>sales</to><from>0301555</from><state></state>" + call_start +
             "<trunk></trunk><display>yes</display></Call></Calls>"},
        {"a call of two watched extensions is listed once, without leg values",
         [] {
             extension(14, 1, "214");
             extension(15, 1, "215");
             call(41, 1, "", "\"Ann\" <sip:214@a.test>;tag=1", "sip:215@a.test");
             // The leg has the id 9 and the state connected, yet the list leaves both elements
             // empty. The posted update further down does carry the values of its leg.
             leg(51, 41, "9", "connected");
         },
         [] {
             str out;
             // Both parties are watched, so a search for each account would meet call 41 twice; it
             // must still appear once.
             build_console_calls_xml(out, "1", watched_account_map{{"214", 14}, {"215", 15}});
             return text_of(out);
         },
         "<Calls><Call><id></id><type></type><to>215</to><from>214</from><state></state>" + call_start +
             "<trunk></trunk><display>yes</display></Call></Calls>"},
        {"a conference whose call has no legs has an empty list",
         [] {
             // Of the three names only 800 is a conference: nosuch has no account and 217 is an
             // extension, so neither adds an element.
             extension(16, 1, "216", {{column::pacusers, "800 nosuch 217"}});
             extension(17, 1, "217");
             account(34, 1, "conferences", "800");
             conferences.set(34, column::name, "Room & Co", false, false);
             conferences.set(34, column::type, "meet", false, false);
             call(42, 1, "conference", "sip:216@a.test", "<sip:800@a.test>");
         },
         [] {
             str out;
             build_console_conferences_xml(out, "1", 16);
             return text_of(out);
         },
         "<conferences><conference><account>800</account><displayName>Room &amp; Co</displayName>"
         "<type>meet</type><list></list></conference></conferences>"},
        {"a conference lists the callers of its legs",
         [] {
             extension(24, 1, "224", {{column::pacusers, "801"}});
             account(37, 1, "conferences", "801");
             call(44, 1, "conference", "sip:224@a.test", "<sip:801@a.test>");
             leg(52, 44, "3", "connected", "\"Bo\" <sip:224@A.Test>;tag=2");
         },
         [] {
             str out;
             build_console_conferences_xml(out, "1", 24);
             return text_of(out);
         },
         "<conferences><conference><account>801</account><displayName></displayName><type></type>"
         "<list><participant>224@a.test</participant></list></conference></conferences>"},
        {"a queue without calls and agents holds only its account",
         [] {
             // No call and no agents are set for q3, so the queue element ends after its account.
             // Row 35 serves again in the last case as an account that is not an extension.
             extension(18, 1, "218", {{column::pacusers, "q3"}});
             account(35, 1, "acds", "q3");
         },
         [] {
             str out;
             build_console_queues_xml(out, "1", 18);
             return text_of(out);
         },
         "<queues><queue><account>q3</account></queue></queues>"},
        {"a pattern lists no conference and no queue",
         [] {
             // The pattern 8* would fit conferences 800, 801 and 802, but these two blocks take
             // literal names only.
             extension(19, 1, "219", {{column::pacusers, "2* 8*"}});
             account(38, 1, "conferences", "802");
         },
         [] {
             str out;
             // Both builders append to the same string, so the empty result shows that neither
             // writes even its outer element.
             build_console_conferences_xml(out, "1", 19);
             build_console_queues_xml(out, "1", 19);
             return text_of(out);
         },
         ""},
        {"a posted call update carries the leg's id, state and trunk",
         [] {
             extension(21, 1, "221");
             extension(22, 1, "222");
             // Call 43 and its leg 50 are used again by the next case, which asks for the called
             // side 222, and by the orbit case; both have an empty setup.
             call(43, 1, "", "sip:221@a.test", "<sip:222@a.test>;tag=x");
             leg(50, 43, "7", "alerting");
             // The helper takes no trunk, so the cell is set here; it comes back as the trunk
             // element of the update.
             legs.set(50, column::trunk, "4", false, false);
         },
         [] { return text_of(build_console_call_update(21, 43, 50, true)); },
         "<Call><id>7</id><type></type><to>222</to><from>221</from><state>alerting</state>" + call_start +
             "<trunk>4</trunk><display>yes</display></Call>"},
        {"the called side of the same leg sees the same parties",
         [] {},
         [] { return text_of(build_console_call_update(22, 43, 50, false)); },
         "<Call><id>7</id><type></type><to>222</to><from>221</from><state>alerting</state>" + call_start +
             "<trunk>4</trunk><display>yes</display></Call>"},
        {"a call of outside parties posted for no account is empty",
         [] { call(45, 1, "", "sip:0301@x.test", "sip:999@a.test"); },
         [] { return text_of(build_console_call_update(0, 45, 0, false)); },
         ""},
        {"the orbit update is empty",
         [] {},
         [] { return text_of(build_console_orbit_update(21, 43, 50, true)); },
         ""},
        {"do-not-disturb posts the escaped extension element without a wrapper",
         [] { extension(23, 1, "223", {{column::first_name, "A&B <x>"}, {column::dnd, "true"}}); },
         [] { return text_of(build_console_extension_update(23, "dnd", "true")); },
         "<extension><account>223</account><firstName>A&amp;B &lt;x&gt;</firstName><lastName></lastName>"
         "<doNotDisturb>true</doNotDisturb><voicemail></voicemail><credit></credit>"
         "<registered>false</registered></extension>"},
        {"a redirect change posts nothing",
         [] {},
         [] { return text_of(build_console_extension_update(23, "cfr", "5")); },
         ""},
        {"an account that is no extension posts nothing",
         [] {},
         [] { return text_of(build_console_extension_update(35, "dnd", "true")); },
         ""},
    };
    for (const block_case& c : cases) {
        // Setup must run just before build, since the builders read the tables at the time of the
        // call. The label in the message names the failing case, as the loop has a single check
        // for all of them.
        c.setup();
        EXPECT_EQ(c.build(), c.expected) << c.what;
    }
}

TEST_F(console_blocks, the_user_part_of_a_party)
{
    // The number has to come out with or without angle brackets and a display name, and a tag or a
    // line end after the bracket must not leak into it. An empty party gives an empty user.
    const char* cases[][2] = {
        {"sip:201@h", "201"},         {"<sip:201@h>", "201"}, {"\"Ann\" <sip:201@h>", "201"},
        {"<sip:300@h>;tag=x", "300"}, {"Ann <sip:201@h>\r\n", "201"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(call_party_user(c[0])), c[1]) << c[0];
}

TEST_F(console_blocks, the_watched_accounts_follow_the_patterns_and_the_dialog_permission)
{
    // Both patterns fit 202 and 203, and two spaces separate them; each extension must still be
    // collected once. 201 fits as well but does not watch itself.
    extension(1, 1, "201", {{column::pacusers, "2*  20?"}});
    extension(2, 1, "202");
    extension(3, 1, "203");
    extension(4, 1, "204");
    // 204 fits the patterns but lets only 999 watch its dialogs, so it is left out.
    users.set(4, column::dialog_subscribe, "999", false, false);
    // The last three rows each miss for one reason: 301 fits no pattern, 205 is a queue, and 206
    // belongs to domain 2.
    extension(5, 1, "301");
    account(6, 1, "acds", "205");
    extension(7, 2, "206");
    watched_account_map watched;
    collect_watched_accounts(1, 1, watched, column::pacusers);
    EXPECT_EQ(watched, (watched_account_map{{"202", 2}, {"203", 3}}));

    // A fresh map, so that the entries of the first call cannot hide what this one collects.
    watched_account_map none;
    collect_watched_accounts(1, 2, none, column::pacusers);
    EXPECT_TRUE(none.empty());
}

TEST_F(console_blocks, the_full_answer_of_start)
{
    // The pattern 2* also fits 201 itself, which must appear only in the me element and not again
    // among the extensions.
    extension(1, 1, "201", {{column::pacusers, "2*"}, {column::first_name, "Me"}});
    extension(2, 1, "202", {{column::first_name, "A&B <x>"}});
    // The forwarding gives 203 a forward element; 201 and 202 have none set and omit it.
    extension(3, 1, "203", {{column::cfa, "300"}});
    // A second 202 in domain 2 must not show up, so the answer lists 202 once.
    extension(4, 2, "202");
    str out;
    build_console_full_state(out, 1, "1", "tok");
    EXPECT_EQ(text_of(out),
              "<?xml version=\"1.0\"?>\r\n<resultSet><responseType>full</responseType><responseToken>tok"
              "</responseToken><me><account>201</account><firstName>Me</firstName><lastName></lastName>"
              "<doNotDisturb>false</doNotDisturb><voicemail></voicemail><credit></credit>"
              "<registered>false</registered></me><extensions><extension><account>202</account>"
              "<firstName>A&amp;B &lt;x&gt;</firstName><lastName></lastName><doNotDisturb>false</doNotDisturb>"
              "<voicemail></voicemail><credit></credit><registered>false</registered></extension><extension>"
              "<account>203</account><firstName></firstName><lastName></lastName><doNotDisturb>false"
              "</doNotDisturb><voicemail></voicemail><credit></credit><registered>false</registered><forward>"
              "<all>300</all></forward></extension></extensions></resultSet>\r\n");

    // With account 0 and an empty token the answer shrinks to its frame: the token and me elements
    // are dropped rather than written empty, and the document stays complete.
    str empty;
    build_console_full_state(empty, 0, "1", "");
    EXPECT_EQ(text_of(empty), "<?xml version=\"1.0\"?>\r\n<resultSet><responseType>full</responseType>"
                              "</resultSet>\r\n");
}

}  // namespace console_blocks_test
