// The keys of the external-call script through the call model's dispatcher:
// the autodial rule and the customer-id check as tables, the calling-card
// dialogue (who calls, the PIN, three wrong PINs), number entry with autodial
// and speed dial, the customer id of a given length, the re-dial on the PIN
// while talking, and a new number after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../calls/leg_events_fixture.h"
#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "tests/common/trunkcalls_wiring.h"
#include "trunkcalls/extcall.h"

namespace extcall_keys_test {

// Three answers are possible: '#' dials at once, 'T' dials after a pause without keys, and a blank
// waits for more digits.
TEST(extcall_autodial, the_rule_by_mode_and_digits)
{
    struct row {
        const char* digits;
        const char* mode;
        char expected;
    };
    // In "nanpa" mode ten digits are complete, or eleven with a leading 1; one digit fewer waits.
    // 15551234 is complete with eight digits while 15561234 is not. 411 and 511 go at once, and
    // 011 gets the pause because the length of what follows is open. "row" gives the pause too,
    // and an empty or unknown mode just waits.
    const row rows[] = {
        {"2125551234", "nanpa", '#'}, {"212555123", "nanpa", ' '},   {"12125551234", "nanpa", '#'},
        {"1212555123", "nanpa", ' '}, {"15551234", "nanpa", '#'},    {"15561234", "nanpa", ' '},
        {"411", "nanpa", '#'},        {"111", "nanpa", ' '},         {"011", "nanpa", 'T'},
        {"01149", "nanpa", 'T'},      {"511", "nanpa", '#'},         {"421", "nanpa", ' '},
        {"12", "row", 'T'},           {"2125551234", "", ' '},       {"2125551234", "other", ' '},
    };
    for (const row& r : rows)
        EXPECT_EQ(autodial_decision(str(r.digits), str(r.mode)), r.expected) << r.digits << " " << r.mode;
}

// Sets up a connected call whose caller is leg "1", an extension 201 with PIN 1234 and a calling
// card. The script keeps its state in the call's row, so a test can enter the dialogue at any
// point by writing cells.
class extcall_keys : public leg_events_test {
protected:
    call_under_test c;
    int ext_201 = 0;
    int card = 0;

    void SetUp() override
    {
        leg_events_test::SetUp();
        wire_trunk_calls();
        set_log_category(3, true);
        c = make_primary_call("extcall", "connected");
        ext_201 = make_named_account("extensions", "201", c.domain);
        extensions.set(detail_row(ext_201), column::mb_pin, "1234", false, false);
        // Links the alias back to its account, so that the typed digits 201 can lead to the
        // extension.
        user_alias.set(users.get(ext_201, column::alias).to_int(), column::user, decimal(ext_201), false, false);
        card = make_card("600", "false", "nanpa");
        // Comes after both accounts exist, so that the index is made with their aliases in place.
        update_domain_alias_index(c.domain);
        // Drops whatever the set-up queued, so that a test sees only the messages it causes
        // itself.
        take_queued();
    }

    // A card consists of three rows: its settings, its alias, and the account that points to both.
    // The account's row is returned, because that is what the call refers to.
    int make_card(const char* name, const char* callback, const char* autodial)
    {
        int row = callingcards.new_row(false);
        callingcards.set(row, column::callback, callback, false, false);
        callingcards.set(row, column::autodial, autodial, false, false);
        int alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, name, false, false);
        user_alias.set(alias, column::domain, decimal(c.domain), false, false);
        int account = users.new_row(false);
        users.set(account, column::type, "callingcards", false, false);
        users.set(account, column::id, decimal(row), false, false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, decimal(c.domain), false, false);
        return account;
    }

    // Places the call in the middle of a dialogue without playing the steps before it. Emptying i6
    // lets a test call this twice: after "011" a second round with "41" holds just "41".
    void in_state(int account, const char* state, const char* pin = "")
    {
        cobjs.set(c.call, column::iu, decimal(account), false, false);
        cobjs.set(c.call, column::is, state, false, false);
        cobjs.set(c.call, column::i2, pin, false, false);
        cobjs.set(c.call, column::i6, "", false, false);
    }

    // Sends one key event per character from the caller's leg, as a phone would. The script can
    // thus act on the last digit of a PIN or number without a closing "#".
    void keys(const std::string& typed)
    {
        for (char k : typed)
            key("1", std::string(1, k).c_str());
    }

    // Shares its name with the namespace of the column names. That works because a name before
    // "::" is looked up only among namespaces, types and templates, so column::is keeps its
    // meaning.
    std::string column(const char* name) { return cell(cobjs, c.call, name); }

    // Ends the prompt now playing: the script plays the next file or acts
    // on the end of its list.
    void end_of_prompts()
    {
        // The number of files in a prompt list varies, so this repeats up to five times and stops
        // as soon as the call's row is gone. Each round builds a new script object, which finds
        // its place from the row.
        for (int i = 0; i < 5 && cobjs.has_row(c.call); i++)
            extcall(c.call, 0).on_eof();
    }
};

TEST_F(extcall_keys, the_card_asks_who_calls_then_the_pin_then_the_number)
{
    cobjs.set(c.call, column::iu, decimal(card), false, false);
    // Only the account is set beforehand; start itself has to choose the first question for a
    // card.
    extcall(c.call, 0).start(str());
    EXPECT_EQ(column(column::is), "enter_extension");
    keys("201");
    EXPECT_EQ(column(column::is), "enter_pin");
    EXPECT_EQ(column(column::i1), "201");
    // The fourth digit completes the PIN, with no "#" needed.
    keys("1234");
    EXPECT_EQ(column(column::is), "numw");
    EXPECT_EQ(cell(legs, c.caller, "ext"), "") << "a card does not make the caller the extension";
    EXPECT_NE(joined(bodies()).find("ex_enter_number.wav"), std::string::npos);
}

TEST_F(extcall_keys, three_wrong_pins_end_the_call_after_the_prompt)
{
    in_state(card, "enter_pin", "1234");
    cobjs.set(c.call, column::i1, "201", false, false);
    // Four digits make one try. After the first and second wrong PIN the state is already
    // "wrong_pin", yet keys still count, so another try is possible.
    keys("0000");
    keys("1111");
    EXPECT_EQ(column(column::is), "wrong_pin");
    EXPECT_TRUE(cobjs.has_row(c.call));
    keys("2222");
    EXPECT_EQ(column(column::i7), "3");
    EXPECT_EQ(lines_equal("Extcall: 3 wrong PINs for account 201 from 2125551234, hanging up"), 1);
    keys("1234");
    EXPECT_EQ(column(column::is), "wrong_pin") << "no key counts after the third wrong PIN";
    // Clears the earlier messages, so that "Busy Here" can only come from the end of the prompt
    // and not from the third wrong PIN itself.
    take_queued();
    end_of_prompts();
    EXPECT_NE(joined(bodies()).find("Busy Here"), std::string::npos) << "the call ends 486";
}

TEST_F(extcall_keys, the_card_dials_when_the_number_is_complete_or_after_five_seconds)
{
    in_state(card, "numw");
    // After 011 the script sets a 5000 ms timer on the caller's leg that enters "#" for the
    // caller, which closes the number if no more keys come.
    keys("011");
    std::string sent = joined(bodies());
    EXPECT_NE(sent.find(text_of(set_dialog_timeout_body(str("1"), str("5000"), str("send-input"), str("#")))),
              std::string::npos)
        << sent;
    in_state(card, "numw");
    keys("41");
    EXPECT_EQ(column(column::i6), "41");
    // Being empty here also shows that 011 above only started the timer and dialled nothing yet.
    EXPECT_EQ(column(column::i3), "") << "41 waits";
    keys("1");
    // Only the start is compared, since the cell may hold more than the number.
    EXPECT_EQ(column(column::i3).substr(0, 3), "411") << "411 is dialled at once";
}

TEST_F(extcall_keys, speed_dial_and_an_unknown_code)
{
    int entry = adrbook.new_row(false);
    adrbook.set(entry, column::domain, decimal(c.domain), false, false);
    // The speed code is stored with its star, just as it is typed; the "#" ends the entry and is
    // not part of the code.
    adrbook.set(entry, column::speed, "*12", false, false);
    adrbook.set(entry, column::number, "5550199", false, false);
    in_state(ext_201, "numw");
    keys("*12#");
    EXPECT_NE(column(column::is), "error");
    EXPECT_NE(column(column::i3).find("5550199"), std::string::npos) << column(column::i3);
    in_state(ext_201, "numw");
    take_queued();
    // No address book entry has this code, so the caller hears the error prompt and no number is
    // dialled.
    keys("*99#");
    EXPECT_EQ(column(column::is), "error");
    EXPECT_NE(joined(bodies()).find("ex_wrong_id.wav"), std::string::npos);
}

TEST_F(extcall_keys, a_customer_id_of_the_given_length_becomes_the_calls_cmc)
{
    // A number as the mode is the length of the id: 987 leaves the state alone, and the fourth
    // digit completes 9876 without "#".
    domains.set(c.domain, column::cmcmode, "4", false, false);
    in_state(ext_201, "ac");
    keys("987");
    EXPECT_EQ(column(column::is), "ac");
    keys("6");
    EXPECT_EQ(column(column::cmc), "9876");
    EXPECT_EQ(column(column::is), "wait");
}

TEST_F(extcall_keys, the_customer_id_check)
{
    struct row {
        const char* mode;
        const char* code;
        bool accepted;
    };
    int entry = adrbook.new_row(false);
    adrbook.set(entry, column::domain, decimal(c.domain), false, false);
    adrbook.set(entry, column::cmc, "77", false, false);
    // The check is given an account and no call, so the domain with its mode and address book has
    // to be reachable from the account.
    users.set(ext_201, column::domain, decimal(c.domain), false, false);
    // Mode "4" looks at the length alone: 1234 passes without an address book entry and 123 does
    // not. Mode "#" takes 5, which is not in the book either. The empty mode and the unknown "x"
    // go by the book, where 77 is listed and 78 is not.
    const row rows[] = {{"4", "1234", true}, {"4", "123", false}, {"#", "5", true},
                        {"", "77", true},    {"", "78", false},   {"x", "77", true}};
    for (const row& r : rows) {
        domains.set(c.domain, column::cmcmode, r.mode, false, false);
        EXPECT_EQ(check_cmc(ext_201, str(r.code)), r.accepted) << r.mode << " " << r.code;
    }
}

TEST_F(extcall_keys, the_pin_while_talking_ends_the_far_leg_and_asks_again)
{
    int placed = add_placed_leg(c.call, "2");
    // The third argument is the PIN the typed keys are compared with while the two sides talk.
    in_state(ext_201, "connected", "1234");
    keys("1234");
    EXPECT_EQ(column(column::is), "numw");
    EXPECT_EQ(column(column::i6), "");
    // Only the far leg ends. The caller's leg remains, ready for a new number, and the PIN digits
    // are not taken as its start.
    EXPECT_EQ(cell(legs, placed, "state"), "terminated");
}

TEST_F(extcall_keys, a_key_after_a_failure_starts_a_new_number_and_stops_the_hang_up_timer)
{
    legs.set(c.caller, column::ext, decimal(ext_201), false, false);
    legs.set(c.caller, column::trunk, "3", false, false);
    in_state(ext_201, "busy");
    take_queued();
    keys("5");
    // The key is not used up by leaving the failure state: it is already the first digit of the
    // new number.
    EXPECT_EQ(column(column::is), "num");
    EXPECT_EQ(column(column::i6), "5");
    std::string sent = joined(bodies());
    // A hang-up timeout with an empty time cancels the pending one; without it the call would be
    // cut off while the caller is still typing.
    EXPECT_NE(sent.find(text_of(set_dialog_timeout_body(str("1"), str(), str("hang-up"), str()))), std::string::npos)
        << sent;
}

}  // namespace extcall_keys_test
