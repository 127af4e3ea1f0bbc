// The daemon builds the codec table from the codec preference setting at
// start-up: the preference list it logs follows pbx.xml, unknown words are
// skipped and telephone events come last.
#include "tests/common/daemon_runner.h"

namespace {

using codec_preference_daemon = daemon_test;

TEST_F(codec_preference_daemon, start_up_applies_the_configured_preference)
{
    write_settings("<codec_preference>8 nonsense 0 g729</codec_preference>");
    start(foreground_args());
    ASSERT_TRUE(wait_log("Codec preference: ", 20)) << log_text();
    std::string log = log_text();
    EXPECT_NE(log.find("Codec preference: pcma/8000 pcmu/8000 g729/8000 telephone-event/8000"), std::string::npos)
        << log;
}

TEST_F(codec_preference_daemon, default_preference_without_a_setting)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_log("Codec preference: ", 20)) << log_text();
    EXPECT_NE(log_text().find("Codec preference: pcmu/8000 pcma/8000 g722/8000 g729/8000 g726-32/8000 gsm/8000 "
                              "telephone-event/8000"),
              std::string::npos)
        << log_text();
}

}
