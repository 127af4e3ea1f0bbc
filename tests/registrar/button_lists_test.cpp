// Button lists as phones get them: a key's entry by its kind (the k line,
// the set fields in their order, an empty line; CR and LF taken out of every
// field), the whole list of an account's profile in one MESSAGE to every
// registration of the account, and single keys pushed to the accounts of the
// profile, once per phone that takes button lists; static keys only when
// forced, owner keys with each account's own state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registrar/button_lists.h"
#include "db/column_names.h"
#include "tests/registrar/button_fixture.h"

namespace button_lists_test {

// A SendMessage as the core gets it: its IDs and its body.
struct sent_list {
    std::string ids;   // "ID" values joined by ","
    std::string body;
    std::string text;
};

class button_lists : public button_test {
protected:
    void SetUp() override
    {
        button_test::SetUp();
        domain_code(column::code_dnde, "*71");
        domain_code(column::code_dndd, "*72");
        take_lists();
    }

    // A key of the profile, by its row.
    static int key(int row, int profile, const char* number, const char* type, const char* user = "0",
                   const char* parameter = "", const char* label = "")
    {
        buttons.set(row, column::profile, str(profile, 0), false, false);
        buttons.set(row, column::number, number, false, false);
        buttons.set(row, column::type, type, false, false);
        buttons.set(row, column::user, user, false, false);
        buttons.set(row, column::parameter, parameter, false, false);
        buttons.set(row, column::label, label, false, false);
        return row;
    }
    // A registration of the account, taking button lists or not.
    static int phone(int account, bool takes_buttons)
    {
        int row = subscription(account, "", account);
        registrations.set(row, column::buttons, takes_buttons ? "true" : "", false, false);
        return row;
    }
    static std::string entry(int key_row, int owner) { return text_of(format_button_lines(key_row, owner)); }

    static std::string between(const std::string& text, const std::string& open, const std::string& close,
                               size_t& from)
    {
        size_t b = text.find(open, from);
        if (b == std::string::npos)
            return std::string();
        b += open.size();
        size_t e = text.find(close, b);
        from = e;
        return text.substr(b, e - b);
    }

    // The button-list MESSAGEs queued for the core since the last call.
    static std::vector<sent_list> take_lists()
    {
        std::vector<sent_list> out;
        srv_queue_mutex.lock();
        for (const str& t : srv_queue) {
            std::string text = text_of(t);
            if (text.find("<Type>application/x-buttons</Type>") == std::string::npos)
                continue;
            sent_list s;
            s.text = text;
            size_t at = 0;
            for (std::string id = between(text, "<ID>", "</ID>", at); !id.empty();
                 id = between(text, "<ID>", "</ID>", at))
                s.ids += (s.ids.empty() ? "" : ",") + id;
            at = 0;
            s.body = between(text, "<Body>", "</Body>", at);
            out.push_back(s);
        }
        srv_queue.clear();
        srv_queue_mutex.unlock();
        return out;
    }
};

TEST_F(button_lists, key_entries)
{
    key(1, 1, "3", "extension", "2", "", "Bob");
    EXPECT_EQ(entry(1, 1), "k=3\r\nx=ext\r\nl=Bob\r\n\r\n") << "an idle extension labelled Bob";
    const char* number_only[] = {"record", "private", "none", "gizmo", ""};
    for (const char* kind : number_only) {
        key(2, 1, "7", kind, "2", "42", "Label");
        EXPECT_EQ(entry(2, 1), "k=7\r\n\r\n") << kind;
    }
    // A label or a number with line ends cannot add lines or keys.
    key(3, 1, "4\r\n", "extension", "2", "", "Bob\r\nk=9\r\n");
    EXPECT_EQ(entry(3, 1), "k=4\r\nx=ext\r\nl=Bobk=9\r\n\r\n");
    // Do-not-disturb is the owner's.
    key(4, 1, "5", "dnd");
    ext(1, column::dnd, "true");
    EXPECT_EQ(entry(4, 1), "k=5\r\nc=on\r\nn=*72\r\na=message\r\nl=dnd\r\n\r\n");
    EXPECT_EQ(entry(4, 2), "k=5\r\nn=*71\r\na=message\r\nl=dnd\r\n\r\n");
}

TEST_F(button_lists, the_whole_list_goes_once_to_every_registration_of_the_account)
{
    ::button_lists.set(1, column::user, "1", false, false);   // 41's own profile
    key(7, 1, "3", "extension", "2", "", "Bob");
    key(5, 1, "1", "record");
    key(6, 1, "2", "private");
    int with_buttons = phone(1, true);
    int without = phone(1, false);
    send_registration_buttons(with_buttons);
    std::vector<sent_list> sent = take_lists();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ids, "sub-" + std::to_string(with_buttons) + ",sub-" + std::to_string(without));
    EXPECT_EQ(sent[0].body, "k=1\r\n\r\nk=2\r\n\r\nk=3\r\nx=ext\r\nl=Bob\r\n\r\n") << "keys in row order";
    EXPECT_NE(sent[0].text.find("<OtherHeader name=\"Subject\">buttons</OtherHeader>"), std::string::npos);
    // No profile, or a profile without keys: nothing.
    send_registration_buttons(phone(2, true));
    buttons.clear();
    send_registration_buttons(with_buttons);
    EXPECT_TRUE(take_lists().empty());
}

TEST_F(button_lists, a_key_goes_to_every_account_of_the_profile_once_per_buttons_phone)
{
    // Domain profile 1 named by the extensions of 41 and 42; 43 uses none.
    ext(1, column::profile, "1");
    ext(2, column::profile, "1");
    int speed = key(1, 1, "1", "speed", "0", "0301", "Home");
    int blf = key(2, 1, "2", "extension", "3", "", "Carl");
    int a1 = phone(1, true);
    int a2 = phone(1, true);
    int a3 = phone(1, false);
    int b1 = phone(2, true);
    phone(3, true);
    push_button_state(speed, false);
    EXPECT_TRUE(take_lists().empty()) << "a speed dial key changes with no call";
    push_button_state(speed, true);
    EXPECT_EQ(take_lists().size(), 3u) << "forced: 41's two buttons phones and 42's";
    push_button_state(blf, false);
    std::vector<sent_list> sent = take_lists();
    ASSERT_EQ(sent.size(), 3u);
    std::string all41 = "sub-" + std::to_string(a1) + ",sub-" + std::to_string(a2) + ",sub-" + std::to_string(a3);
    EXPECT_EQ(sent[0].ids, all41) << "each time to every registration of 41";
    EXPECT_EQ(sent[1].ids, all41);
    EXPECT_EQ(sent[2].ids, "sub-" + std::to_string(b1));
    for (const sent_list& s : sent)
        EXPECT_EQ(s.body, "k=2\r\nx=ext\r\nl=Carl\r\n\r\n");
    // A key without a profile reaches nobody.
    buttons.set(blf, column::profile, "", false, false);
    push_button_state(blf, true);
    EXPECT_TRUE(take_lists().empty());
}

TEST_F(button_lists, owner_keys_carry_each_accounts_state_and_refresh_sends_them)
{
    ext(1, column::profile, "1");
    ext(2, column::profile, "1");
    ext(1, column::dnd, "true");
    int dnd = key(1, 1, "1", "dnd");
    key(2, 1, "2", "extension", "3");
    key(3, 1, "3", "speed", "0", "0301");
    phone(1, true);
    phone(2, true);
    push_button_state(dnd, false);
    std::vector<sent_list> sent = take_lists();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, "k=1\r\nc=on\r\nn=*72\r\na=message\r\nl=dnd\r\n\r\n");
    EXPECT_EQ(sent[1].body, "k=1\r\nn=*71\r\na=message\r\nl=dnd\r\n\r\n");
    // A change of 42's own state re-sends the owner keys of the profile:
    // to every account of the domain profile, each with its own state.
    refresh_profile_buttons(2);
    sent = take_lists();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, "k=1\r\nc=on\r\nn=*72\r\na=message\r\nl=dnd\r\n\r\n");
    EXPECT_EQ(sent[1].body, "k=1\r\nn=*71\r\na=message\r\nl=dnd\r\n\r\n");
    refresh_profile_buttons(3);
    EXPECT_TRUE(take_lists().empty()) << "43 has no profile";
}

}  // namespace button_lists_test
