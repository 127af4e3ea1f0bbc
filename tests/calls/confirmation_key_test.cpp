// A leg that must confirm the call by a key: its answer gets the prompt that
// says who calls and which key to press, the call stays unconnected and the
// other legs keep ringing; the key (the first word of the leg's `symbol`)
// then connects the call.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/recording_files.h"
#include "calls/audio_files.h"
#include "calls/ivr_hooks.h"
#include "db/column_names.h"
#include "leg_events_fixture.h"

namespace confirmation_key_test {

struct key_case {
    const char* why;
    const char* symbol;
    const char* caller;       // "recorded": an extension with name_use; "named": one without; "": no extension
};

class confirmation_key : public leg_events_test {};

TEST_F(confirmation_key, the_answer_waits_for_the_first_word_of_symbol_and_the_key_connects)
{
    const key_case cases[] = {
        {"a single key; the caller's recorded name", "5", "recorded"},
        {"a key and the word mailbox; the caller's extension name spelled", "5 mailbox", "named"},
        {"a single key; a caller without extension is its number", "5", ""},
        {"a key and the word mailbox; no extension", "5 mailbox", ""},
    };
    for (const key_case& c : cases) {
        call_under_test call = make_primary_call("mailbox");
        std::string name_prompt = text_of(ivr_calls.say_phone_number("2125551234"));
        if (*c.caller) {
            int extension = make_named_account("extensions", "41", call.domain);
            bool recorded = std::string(c.caller) == "recorded";
            set_extension_field(extension, column::name_use, recorded ? "True" : "false");
            set_cell(legs, call.caller, "ext", std::to_string(extension));
            name_prompt = text_of(recorded ? recorded_name_file(extension) : ivr_calls.say_digits(get_account_name(extension)));
            ASSERT_FALSE(name_prompt.empty()) << c.why;
        }
        int confirming = add_placed_leg(call.call, "2");
        int ringing = add_placed_leg(call.call, "3");
        set_cell(legs, confirming, "symbol", c.symbol);
        take_queued();
        forget_log();

        respond("2", 200, "OK");

        std::string prompts = "space10 " + name_prompt + " $a/aa_trying_to_reach.wav " +
                              text_of(ivr_calls.say_press_keys("5", str())) + " space20";
        std::string expected = state_body("2", 200, "Ok", text_of(resolve_audio_file("1", s(prompts))), true, true);
        EXPECT_EQ(joined(bodies()), joined({expected})) << c.why;
        EXPECT_EQ(lines_equal("Connect ignored, waiting for confirmation key"), 1) << c.why;
        EXPECT_EQ(cell(legs, ringing, "state"), "") << "the others keep ringing: " << c.why;
        EXPECT_EQ(cell(legs, confirming, "symbol"), c.symbol) << c.why;

        key("2", "4");
        EXPECT_TRUE(bodies().empty()) << "another key connects nothing: " << c.why;

        key("2", "5");
        std::vector<std::string> connect = {moh_off("1")};
        for (const std::string& b : bridge_bodies("2", {"3"}))
            connect.push_back(b);
        EXPECT_EQ(joined(bodies()), joined(connect)) << c.why;
        EXPECT_EQ(lines_equal("Connect by confirmation key"), 1) << c.why;
        EXPECT_EQ(cell(legs, confirming, "symbol"), "") << c.why;
        EXPECT_EQ(cell(legs, ringing, "state"), "terminated") << c.why;
        legs.clear();
        cobjs.clear();
        users.clear();
        user_alias.clear();
        extensions.clear();
    }
}

// The confirmation key is not collected as a typed key, even on an
// extension's leg where keys are collected.
TEST_F(confirmation_key, the_key_is_not_collected_on_an_extension_leg)
{
    call_under_test call = make_primary_call("mailbox");
    int confirming = add_placed_leg(call.call, "2");
    set_cell(legs, confirming, "ext", "40");
    set_cell(legs, confirming, "symbol", "7");
    respond("2", 200);
    key("2", "3");
    EXPECT_EQ(cell(legs, confirming, "digits"), "3");
    key("2", "7");
    EXPECT_EQ(cell(legs, confirming, "digits"), "3") << "the confirmation key is not appended";
    EXPECT_EQ(cell(legs, confirming, "symbol"), "");
}

}  // namespace confirmation_key_test
