// The star-code matcher through the script's entry, one row per dialled
// text: the result word, the extension column it writes, the first prompt
// of the confirmation and the status notices; then the toggles, the lists
// and the hand-overs.
#include <gtest/gtest.h>

#include "registrar/notify_sending_hooks.h"
#include "db/column_names.h"
#include "starcode_fixture.h"

namespace starcode_matcher_test {

// Dials star codes as account 11 and checks what the matcher made of them: the word, the
// extension's columns, the prompts and the status notices. A large table covers the codes one call
// at a time, and the tests after it cover what needs more than one row: prompts played to their
// end, codes changed in the domain, the lists fed from call records, the message lamp and the
// mailbox. The calls of one test share the same extension row, so a value written by one call is
// still there for the next unless the test sets it again.
struct code_case {
    const char* what;
    const char* dialled;
    const char* column;      // the extension column set before and checked after
    // Rows whose code should leave the extension alone put "x" in `dnd` and expect to find it
    // again.
    const char* before;
    const char* after;
    const char* word;        // the result word (`is`)
    const char* first;       // the first file played
    int notices;             // extension status notices sent
};

class starcode_matcher : public starcode_test {};

TEST_F(starcode_matcher, each_code_sets_its_feature_and_says_its_confirmation)
{
    // The forwarding codes differ in detail. "*71-456" stores "456" without the dash, while
    // "*73-555" stores "-555". Forwarding all calls to the caller's own 123 clears the column, yet
    // "*73123" stores "123". A bare "*71" or "*73" asks for the number, so the old "9" stays and
    // no notice goes out.
    const code_case cases[] = {
        {"dnd on", "*78", "dnd", "false", "true", "dnde", "audio_en/code_dnde.wav", 1},
        {"dnd off", "*79", "dnd", "true", "false", "dndd", "audio_en/code_dndd.wav", 1},
        {"block cid on", "*67", "block_cid", "", "true", "bcide", "audio_en/code_bcide.wav", 1},
        {"block cid off", "*68", "block_cid", "true", "false", "bcidd", "audio_en/code_bcidd.wav", 1},
        {"anonymous on", "*88", "anonymous", "false", "true", "banoe", "audio_en/code_banoe.wav", 1},
        {"anonymous off", "*89", "anonymous", "true", "false", "banod", "audio_en/code_banod.wav", 1},
        {"forward all off", "*72", "cfa", "555", "", "cfad", "audio_en/code_cfad.wav", 1},
        {"forward busy off", "*74", "cfb", "555", "", "cfbd", "audio_en/code_cfbd.wav", 1},
        {"forward no answer off", "*76", "cfn", "555", "", "cfnd", "audio_en/code_cfnd.wav", 1},
        {"forward all with a dash", "*71-123", "cfa", "", "", "cfad", "audio_en/code_cfad.wav", 1},
        {"forward all to a number", "*71-456", "cfa", "", "456", "cfae2", "audio_en/code_cf2.wav", 1},
        {"forward all to 200", "*71200", "cfa", "", "200", "cfae2", "audio_en/code_cf2.wav", 1},
        {"forward all to itself", "*71123", "cfa", "555", "", "cfad", "audio_en/code_cfad.wav", 1},
        {"forward busy keeps the dash", "*73-555", "cfb", "", "-555", "cfbe2", "audio_en/code_cf3.wav", 1},
        {"forward busy", "*73555", "cfb", "", "555", "cfbe2", "audio_en/code_cf3.wav", 1},
        {"forward busy to itself", "*73123", "cfb", "", "123", "cfbe2", "audio_en/code_cf3.wav", 1},
        {"forward no answer", "*75444", "cfn", "", "444", "cfne2", "audio_en/code_cf4.wav", 1},
        {"forward all asks", "*71", "cfa", "9", "9", "cfae", "audio_en/code_cfae.wav", 0},
        {"forward busy asks", "*73", "cfb", "9", "9", "cfbe", "audio_en/code_cfbe.wav", 0},
        {"clear message waiting", "*99", "vm_indicator", "2/3", "", "clrvm", "audio_en/code_clrvm.wav", 0},
        {"voicemail email off", "*96", "vmail_option", "read", "keep", "vmd", "audio_en/code_vmd.wav", 0},
        {"voicemail email without address", "*95", "vmail_option", "keep", "keep", "unavail",
         "audio_en/code_unavailable.wav", 0},
        {"trace with digits", "*63123", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
        {"trace without a record", "*63", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
        {"intercom asks", "*90", "dnd", "x", "x", "ie", "audio_en/aa_enter_extension_number.wav", 0},
        {"intercom with a number", "*90200", "dnd", "x", "x", "not_allowed", "audio_en/ex_permission.wav", 0},
        {"no code", "*5", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
        {"empty", "", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
        {"white list without a caller", "*91", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
        {"a code of the call handling", "*9812", "dnd", "x", "x", "unavail", "audio_en/code_unavailable.wav", 0},
    };
    for (const code_case& c : cases) {
        // Only this row's column is reset; the others keep what earlier rows left in them.
        extensions.set(1, c.column, c.before, false, false);
        std::vector<std::string> files = dial(c.dialled);
        EXPECT_EQ(word(), c.word) << c.what;
        EXPECT_EQ(feature(c.column), c.after) << c.what;
        ASSERT_FALSE(files.empty()) << c.what;
        EXPECT_EQ(files[0], c.first) << c.what;
        // make_call empties the list of notices, so the count belongs to this one call. A code
        // that clears a column counts as well: "*72" gives 1.
        EXPECT_EQ((int)starcode_status_notices().size(), c.notices) << c.what;
        for (int account : starcode_status_notices())
            EXPECT_EQ(account, 11) << c.what;
        // Nothing is logged for a text that no code takes.
        if (std::string(c.word) == "unavail") {
            EXPECT_EQ(count_lines("Agent"), 0) << c.what;
        }
    }
}

TEST_F(starcode_matcher, the_confirmation_of_a_number_says_it_and_the_call_ends_after_the_last_prompt)
{
    std::vector<std::string> files = dial("*73555");
    // Prompts are sent one at a time: one file is out and the three digits of 555 wait in `if`.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(cell(cobjs, call, "if"), "$a/bi_5.wav $a/bi_5.wav $a/bi_5.wav");
    // Each end of file brings out the next waiting entry, with "$a" played as "audio_en".
    for (int i = 0; i < 3; i++) {
        starcode_eof(call);
        EXPECT_EQ(played(), std::vector<std::string>{"audio_en/bi_5.wav"}) << i;
    }
    // With nothing left in `if`, the fourth end of file hangs up instead of playing.
    starcode_eof(call);
    EXPECT_EQ(played(), std::vector<std::string>{"end 486"});
}

TEST_F(starcode_matcher, both_dnd_columns_on_one_code_toggle)
{
    // Switching on is "*78" by default, so now both columns hold the same text and the outcome
    // depends on the present value of `dnd`.
    domains.set(1, column::code_dndd, "*78", false, false);
    extensions.set(1, column::dnd, "false", false, false);
    // Three rounds from "false" show the code switching on, off and on again; a code that only
    // ever set one value would fail in the second.
    const char* expected[][2] = {{"dnde", "true"}, {"dndd", "false"}, {"dnde", "true"}};
    for (const auto& e : expected) {
        dial("*78");
        EXPECT_EQ(word(), e[0]);
        EXPECT_EQ(feature("dnd"), e[1]);
    }
}

TEST_F(starcode_matcher, voicemail_by_email_needs_an_address_and_sends_no_status)
{
    // The address is what makes the difference: without one, the table above expects "unavail" for
    // the same "*95".
    extensions.set(1, column::email_address, "alice@example.org", false, false);
    // Starts from "none" so that "attach" below can only come from the code.
    extensions.set(1, column::email_vmail, "none", false, false);
    EXPECT_EQ(dial("*95")[0], "audio_en/code_vme.wav");
    EXPECT_EQ(word(), "vme");
    EXPECT_EQ(feature("vmail_option"), "read");
    EXPECT_EQ(feature("email_vmail"), "attach");
    // Looked at before the next dial, which would empty the list.
    EXPECT_TRUE(starcode_status_notices().empty());
    dial("*96");
    EXPECT_EQ(feature("email_vmail"), "none");
}

TEST_F(starcode_matcher, an_empty_column_never_matches_and_a_code_moved_is_matched_at_its_new_text)
{
    // With its column empty the feature has no code at all: "*78" no longer reaches it, and the
    // empty text is not taken as a match for whatever is dialled.
    domains.set(1, column::code_dnde, "", false, false);
    dial("*78");
    EXPECT_EQ(word(), "unavail");
    domains.set(1, column::code_dnde, "*55", false, false);
    dial("*55");
    EXPECT_EQ(word(), "dnde");
    // The earlier step wins when two columns hold one code.
    domains.set(1, column::code_bcide, "*55", false, false);
    // `code_dnde` still holds "*55" here, so the word "bcide" shows that caller-id blocking is
    // tried before do-not-disturb.
    dial("*55");
    EXPECT_EQ(word(), "bcide");
}

TEST_F(starcode_matcher, credit_is_said_with_its_point_as_a_digit)
{
    // The amount is split at its point: 12, the point and 50 become three files. The sentence
    // before it is already playing and so is not in `if`.
    users.set(11, column::credit, "12.50", false, false);
    std::vector<std::string> files = dial("*61");
    EXPECT_EQ(word(), "credit");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0], "audio_en/ex_your_credit.wav");
    EXPECT_EQ(cell(cobjs, call, "if"), "$a/bi_12.wav $a/bi_dot.wav $a/bi_50.wav");
    // An amount without a point gives a single file, with no "dot" and no decimals added.
    users.set(11, column::credit, "7", false, false);
    dial("*61");
    EXPECT_EQ(cell(cobjs, call, "if"), "$a/bi_7.wav");
}

TEST_F(starcode_matcher, the_last_caller_goes_on_the_white_or_black_list)
{
    // Three call records of the account, from older to newer. The list code has to pass over the
    // last, which the account placed itself, and take the one before it rather than the oldest.
    int older = cdre.new_row(false);
    cdre.set(older, column::u, "11", false, false);
    cdre.set(older, column::f, "<sip:300@other.net>", false, false);
    int newest = cdre.new_row(false);
    cdre.set(newest, column::u, "11", false, false);
    // A display name and a full address, to show that only the user part, 2045551234, ends up as
    // the number.
    cdre.set(newest, column::f, "\"Dan\" <sip:2045551234@example.org>", false, false);
    // A call the account placed itself (its leg came in) names no caller.
    int placed = cdre.new_row(false);
    cdre.set(placed, column::u, "11", false, false);
    cdre.set(placed, column::o, "in", false, false);
    cdre.set(placed, column::f, "<sip:123@example.org>", false, false);
    dial("*91");
    EXPECT_EQ(word(), "white");
    EXPECT_EQ(cell(cobjs, call, "i1"), "2045551234");
    int row = adrbook.find_row(column::number, "2045551234");
    // Row 0 stands for "not found"; the cells below are worth reading only with a real row.
    ASSERT_NE(row, 0);
    EXPECT_EQ(cell(adrbook, row, "user"), "11");
    EXPECT_EQ(cell(adrbook, row, "domain"), "1");
    EXPECT_EQ(cell(adrbook, row, "display_number"), "2045551234");
    EXPECT_EQ(cell(adrbook, row, "type"), "white");
    // The number is said, then the list's confirmation.
    std::string queue = cell(cobjs, call, "if");
    // Compares just the tail of the queue, so the check does not depend on how the number is split
    // into files.
    EXPECT_EQ(queue.substr(queue.size() - std::string("$a/code_whitelist.wav").size()),
              "$a/code_whitelist.wav");
    // The same caller on the black list: the row changes its type.
    dial("*92");
    EXPECT_EQ(word(), "black");
    // The number is still found at the same row, which was changed in place.
    EXPECT_EQ(adrbook.find_row(column::number, "2045551234"), row);
    EXPECT_EQ(cell(adrbook, row, "type"), "black");
    // An anonymous last caller is put on no list.
    int anonymous = cdre.new_row(false);
    cdre.set(anonymous, column::u, "11", false, false);
    cdre.set(anonymous, column::f, "\"Anonymous\" <sip:anonymous@anonymous.invalid>", false, false);
    dial("*91");
    EXPECT_EQ(word(), "unavail");
}

TEST_F(starcode_matcher, clearing_the_message_lamp_notifies_the_phones_watching_it)
{
    // A phone's subscription to the message lamp of account 11, the row that the notification has
    // to find.
    int watch = registrations.new_row(false);
    registrations.set(watch, column::domain, "1", false, false);
    registrations.set(watch, column::fuser, "11", false, false);
    registrations.set(watch, column::tuser, "11", false, false);
    registrations.set(watch, column::event, "message-summary", false, false);
    registrations.set(watch, column::callid, "watch-11", false, false);
    extensions.set(1, column::vm_indicator, "2/3", false, false);
    // Static, so that the lambda can use it without a capture; cleared because it outlives a
    // single run of the test.
    static std::vector<std::string> sent;
    sent.clear();
    notify_sending_calls.send_notify = [](const str& call_id, const str& event, const str&, const str& body) {
        sent.push_back(text_of(call_id) + " " + text_of(event) + " " + text_of(body));
    };
    make_call();
    starcode_route(call, "*99", false);
    // Put back before the checks, since the fixture's TearDown does not reset this hook and the
    // lambda would stay in place for later tests.
    notify_sending_calls = notify_sending_hooks();
    EXPECT_EQ(word(), "clrvm");
    EXPECT_EQ(feature("vm_indicator"), "");
    // Counts the messages for this subscription that say no messages are waiting. The compared
    // beginning is the call id and event as the lambda joined them, so other notifications do not
    // disturb the count.
    int notifies = 0;
    for (const std::string& text : sent)
        if (text.rfind("watch-11 message-summary ", 0) == 0 && text.find("Messages-Waiting: no") != std::string::npos)
            notifies++;
    EXPECT_EQ(notifies, 1);
}

TEST_F(starcode_matcher, the_own_mailbox_code_hands_the_call_to_the_mailbox)
{
    dial("*97");
    // make_call set the type to "starcode"; the changed type together with a single routing line
    // in the log shows that the call was handed over, and only once.
    EXPECT_EQ(cell(cobjs, call, "type"), "mailbox");
    EXPECT_EQ(count_lines("mailbox::on_route"), 1);
}

}  // namespace starcode_matcher_test
