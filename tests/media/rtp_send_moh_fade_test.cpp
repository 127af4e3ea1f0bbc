// Music on hold fades in from its first sound: while its file is still
// being loaded (or cannot be), the port sends silence and the gain waits
// at its start, so the fade is not spent on silence and the music does not
// come in at once at a partial level.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_moh_fade_test {

class rtp_send_moh_fade : public rtp_send_test {};

TEST_F(rtp_send_moh_fade, the_gain_waits_for_the_file_to_sound)
{
    call_port& cp = port();
    // No file thread loads it here, as when the disk is slow.
    cp.moh_file = str("moh-not-loaded.wav");
    cp.moh.open(cp.moh_file);
    cp.moh_volume = 0;
    cp.moh_delta = 64;
    cp.moh_target = 65536;
    // 200 ms: far more than the 1024 samples of the fade.
    steps(10);
    EXPECT_EQ(cp.moh_volume, 0);
    EXPECT_EQ(cp.moh_delta, 64);
}

}
