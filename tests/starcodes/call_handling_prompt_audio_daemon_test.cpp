// From outside, what a caller hears of two call-handling codes that end by
// themselves: baresip phone 201 (Digest) dials "*85" with no held call and
// "*98700" for an attendant whose `admin` list does not name 201. tshark on
// lo captures the daemon's RTP to the phone; the audio decoded from it is the
// failure's prompt file, not the prompt of the success it stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/starcodes/code_call_audio.h"

namespace call_handling_prompt_audio_daemon_test {

struct refusal_case {
    const char* code;
    const char* prompt;        // heard
    const char* not_prompt;    // the success's first prompt
};

const refusal_case refusals[] = {
    {"*85", "audio_en/code_park_failed.wav", "audio_en/code_park.wav"},
    {"*98700", "audio_en/code_unavailable.wav", "audio_en/code_record_start.wav"},
};

class call_handling_prompt_audio : public code_call_audio_test {
protected:
    baresip_peer phone_201;
    int media_201 = 0;

    void TearDown() override
    {
        phone_201.stop();
        code_call_audio_test::TearDown();
    }
};

TEST_F(call_handling_prompt_audio, a_refused_park_or_recording_is_heard_as_its_own_prompt)
{
    write_settings("<log_level>9</log_level>");
    copy_audio();
    write_domain_rows(dir, 1, "localhost",
                      {{"code_park", "*85"}, {"code_rec", "*98"}, {"camp_enabled", "false"}});
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}, {"admin", "true"}});
    write_account_rows(dir, 700, 1, "attendants", "700", {{"admin", "5*"}});
    start_and_wait();
    ASSERT_TRUE(start_phone(phone_201, "201", media_201)) << phone_201.output();
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();

    int n = 0;
    for (const refusal_case& c : refusals) {
        SCOPED_TRACE(std::string(c.code) + " hears " + c.prompt);
        n++;
        std::string heard = hear_code_call(phone_201, media_201, c.code, "refusal-" + std::to_string(n));
        ASSERT_GE(heard.size(), 4000u) << "half a second of audio at least\n" << log_text();
        double share = share_heard(heard, c.prompt);
        double other_share = share_heard(heard, c.not_prompt);
        EXPECT_GE(share, 0.9) << "of the prompt's sound heard; of " << c.not_prompt << ": " << other_share;
        EXPECT_LT(other_share, share - 0.1) << "the other prompt would match as well";
    }
}

}  // namespace call_handling_prompt_audio_daemon_test
