// What a port plays, records and which conference it is in: the same play
// text does not restart the file, the list is cut at blanks, joining the
// same conference twice does nothing the second time, and recording names
// that could leave the working directory are refused.
#include "codecs/audio_io.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "tests/media/call_port_fixture.h"

namespace port_media_play_test {

class port_media_play : public call_port_test {
protected:
    int slot = -1;

    void SetUp() override
    {
        call_port_test::SetUp();
        slot = open_dialog("play-a", "la", "ra");
    }
    // The mixers are global, so conference 7 would otherwise still be there for a later test. The
    // audio queue is reset last, after the base class has finished with the ports.
    void TearDown() override
    {
        call_port_test::TearDown();
        confmixs.clear();
        audio_io_reset();
    }
    call_port& port() { return call_ports[slot]; }
};

TEST_F(port_media_play, the_same_text_does_not_restart_and_the_list_is_cut_at_blanks)
{
    // The first name goes to the player and the rest to play_list. The double blank and the one at
    // the end add no empty entries.
    call_port_set_play_file(port(), str("one.wav  two.wav three.wav "), true);
    ASSERT_TRUE(port().player.is_set());
    // The address of the reader serves as its identity: a restart would be expected to put another
    // one in its place.
    wav_reader* playing = port().player.reader;
    EXPECT_EQ(port().play_list, (std::list<str>{str("two.wav"), str("three.wav")}));
    EXPECT_TRUE(port().play_cache);
    EXPECT_FALSE(port().play_failed);

    // The player moved on through the list meanwhile; the same text leaves it.
    port().play_list.pop_front();
    // The cache flag differs this time, yet play_cache stays true below: with equal text the call
    // leaves the flag alone too.
    call_port_set_play_file(port(), str("one.wav  two.wav three.wav "), false);
    EXPECT_EQ(port().player.reader, playing);
    EXPECT_EQ(port().play_list, (std::list<str>{str("three.wav")}));
    EXPECT_TRUE(port().play_cache);

    // An empty text stops the playing and clears the list and the remembered text.
    call_port_set_play_file(port(), str(), false);
    EXPECT_TRUE(port().player.empty());
    EXPECT_TRUE(port().play_list.empty());
    EXPECT_TRUE(port().play_text.empty());
}

TEST_F(port_media_play, the_same_conference_twice_does_not_arm_the_supervision_again)
{
    set_setting_raw(setting_timeout_conference, str("3"));
    call_port_set_conference(port(), 7);
    EXPECT_EQ(port().conference, 7);
    ASSERT_EQ(confmixs.count(7), 1u);
    EXPECT_EQ(confmixs.at(7).members.size(), 1u);
    // Below 10 seconds the supervision takes 10.
    EXPECT_EQ(port().rtp_timeout, 10);

    // Zero serves as a marker: had the second join armed the supervision again, the value would be
    // back at 10.
    port().rtp_timeout = 0;
    call_port_set_conference(port(), 7);
    EXPECT_EQ(port().rtp_timeout, 0);
    EXPECT_EQ(confmixs.at(7).members.size(), 1u);

    set_setting_raw(setting_timeout_conference, str("45"));
    // Conference 0 means none. The last member leaving removes the mixer, and leaving arms the
    // supervision too, with the setting of that moment: 45 is above the minimum and is taken as it
    // is.
    call_port_set_conference(port(), 0);
    EXPECT_EQ(port().conference, 0);
    EXPECT_EQ(confmixs.count(7), 0u);
    EXPECT_EQ(port().rtp_timeout, 45);
}

TEST_F(port_media_play, recording_names_outside_the_working_directory_are_refused)
{
    // A parent step, an absolute path, and a path that starts inside but climbs out: a/../../x.wav
    // goes down one level and up two.
    for (const char* name : {"../x.wav", "/x/y", "a/../../x.wav"}) {
        SCOPED_TRACE(name);
        // Capturing starts anew for each name, so the line found belongs to this round.
        log_capture_start();
        set_log_category(2, true);
        call_port_set_recording(port(), str("r"), str(name), false, 60, false);
        EXPECT_TRUE(port().recordings.empty());
        EXPECT_TRUE(log_capture_has(std::string("Refused audio file name ") + name));
    }
    // A subdirectory is allowed, so the check does not refuse every name with a slash.
    call_port_set_recording(port(), str("r"), str("calls/x.wav"), true, 60, true);
    ASSERT_EQ(port().recordings.count(str("r")), 1u);
    const port_recording& rec = port().recordings.at(str("r"));
    EXPECT_EQ(rec.file_name, str("calls/x.wav"));
    EXPECT_TRUE(rec.compress);
    EXPECT_TRUE(rec.append);
    EXPECT_EQ(rec.max_duration, 60);
    ASSERT_TRUE(rec.writer.is_set());
    EXPECT_EQ(rec.writer.writer->format, 49);

    log_capture_start();
    set_log_category(2, true);
    // Renaming goes through the same check, and a refused name leaves the recording with its old
    // one.
    call_port_change_record_filename(port(), str("r"), str("../y.wav"));
    EXPECT_TRUE(log_capture_has("Refused audio file name ../y.wav"));
    EXPECT_EQ(port().recordings.at(str("r")).file_name, str("calls/x.wav"));
}

}
