// The service-flag call script on the call model's tables, each kind of call
// a row: an allowed caller toggles a manual flag and hears its new state in
// the flag's sound family, a caller outside allow_ext (or not an extension)
// hears the permission prompt and changes nothing, a clock flag only says the
// code is unavailable; keys change nothing, the end of the prompt ends the
// call with 486.
#include <string>
#include <vector>

#include "calls/calls.h"
#include "calls/service_flag_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/service_flag_script.h"
#include "ivr_fixture.h"
#include "tests/common/ivr_wiring.h"

namespace service_flag_script_test {

struct route_case {
    const char* what;
    const char* allow_ext;
    const char* mode;
    const char* sound;
    const char* stored;      // `state` before the call
    int caller_account;      // the leg's `ext`; 0: not an extension
    const char* prompt;      // the file played ("$a/" is audio_en, "$m/" audio_moh)
    const char* state_after;
    const char* word;        // the script's state word (`is`)
};

class service_flag_script : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        wire_ivr_helpers();
    }

    int call = 0;
    int leg = 0;

    void make_call(int caller_account)
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::type, "srvflag", false, false);
        cobjs.set(call, column::iu, "15", false, false);
        leg = new_leg(true, "41", "sip-41", "<sip:a@example.org>", "<sip:night@example.org>", call, false);
        cobjs.set(call, column::leg, str::format("%d", leg), false, false);
        if (caller_account)
            legs.set(leg, column::ext, str::format("%d", caller_account), false, false);
        take_queued();
    }

    static std::string cell(table& t, int row, const char* column) { return std::string(t.get(row, column).c_str()); }
};

TEST_F(service_flag_script, a_call_switches_an_allowed_manual_flag_and_plays_its_state)
{
    const route_case cases[] = {
        {"night on from empty", "20*", "", "night", "", 13, "audio_en/bi_night_on.wav", "true", "on"},
        {"night off", "20*", "", "night", "true", 13, "audio_en/bi_night_off.wav", "false", "off"},
        {"night on from other", "1* 20*", "manual", "night", "yes", 13, "audio_en/bi_night_on.wav", "true", "on"},
        {"service on", "200", "", "service", "false", 13, "audio_en/bi_active.wav", "true", "on"},
        {"service off", "200", "", "service", "true", 13, "audio_en/bi_inactive.wav", "false", "off"},
        {"gong on", "*", "", "", "false", 13, "audio_moh/bi_gong1.wav", "true", "on"},
        {"gong off", "*", "", "bells", "true", 13, "audio_moh/bi_gong2.wav", "false", "off"},
        {"caller not allowed", "20*", "", "night", "true", 14, "audio_en/ex_permission.wav", "true", "invalid"},
        {"nobody allowed", "", "", "night", "false", 13, "audio_en/ex_permission.wav", "false", "invalid"},
        {"caller no extension", "*", "", "night", "false", 0, "audio_en/ex_permission.wav", "false", "invalid"},
        {"clock flag, allowed", "*", "clock", "night", "false", 13, "audio_en/code_unavailable.wav", "false", ""},
        {"clock flag, not allowed", "", "clock", "night", "true", 14, "audio_en/code_unavailable.wav", "true", "invalid"},
    };
    for (const route_case& c : cases) {
        srvflags.set(1, column::allow_ext, c.allow_ext, false, false);
        srvflags.set(1, column::mode, c.mode, false, false);
        srvflags.set(1, column::sound, c.sound, false, false);
        srvflags.set(1, column::state, c.stored, false, false);
        make_call(c.caller_account);
        service_flag_route(call);
        // The leg's timers stop (other legs would end), then the prompt answers.
        std::vector<std::string> sent = take_queued();
        ASSERT_EQ(sent.size(), 2u) << c.what;
        EXPECT_EQ(body_of(sent[0]), "<sns:ClearDialogTimeout><CallID>41</CallID></sns:ClearDialogTimeout>") << c.what;
        std::string body = body_of(sent[1]);
        std::string played = body.substr(body.find("<PlayFile>") + 10);
        played = played.substr(0, played.find("</PlayFile>"));
        EXPECT_EQ(played, c.prompt) << c.what;
        EXPECT_NE(body.find("<PlayAlert>true</PlayAlert><ConfDest></ConfDest><AnalyseDTMF>true</AnalyseDTMF>"
                            "<StateCode>200</StateCode><StateReason>Ok</StateReason>"),
                  std::string::npos)
            << c.what << ": " << body;
        EXPECT_EQ(cell(srvflags, 1, "state"), c.state_after) << c.what;
        EXPECT_EQ(cell(cobjs, call, "is"), c.word) << c.what;
        EXPECT_EQ(cell(cobjs, call, "state"), "connected") << c.what;
        EXPECT_EQ(cell(legs, leg, "state"), "connected") << c.what;

        // Keys change nothing; the end of the prompt ends the call with 486.
        service_flag_dtmf(call, "5");
        EXPECT_TRUE(take_queued().empty()) << c.what;
        EXPECT_EQ(cell(srvflags, 1, "state"), c.state_after) << c.what;
        service_flag_eof(call);
        sent = take_queued();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_NE(body_of(sent[0]).find("486"), std::string::npos) << c.what;
        EXPECT_NE(body_of(sent[0]).find("Busy Here"), std::string::npos) << c.what;
    }
}

}  // namespace service_flag_script_test
