// The media commands as the application sends them, through the real
// dispatcher onto ports of the table: which fields count, which ports act,
// and what a command that names no port leaves alone.
#include "codecs/audio_io.h"
#include "corebus/media_commands.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "tests/common/log_capture.h"
#include "tests/corebus/dialog_command_fixture.h"

namespace media_commands_handlers_test {

// The tests send each command as text through run_command and then read call_ports and confmixs
// directly, so what they check is the state the handler left, not a reply. Ports are opened at
// chosen slots first, because several commands name ports by literal numbers.
class media_commands_handlers : public dialog_command_test {
protected:
    // confmixs is not a member of the fixture, so a conference left by one test would still exist
    // in the next, where checks such as count(13) being 0 rely on a fresh map.
    void TearDown() override
    {
        dialog_command_test::TearDown();
        confmixs.clear();
        audio_io_reset();
    }
    // Moving the cursor first makes open_dialog take the wanted slot, so port_at(5, ...) gives
    // port 5. Tests that write "5", "7" or "9" into a command depend on this; the others use the
    // returned slot.
    static int port_at(int slot, const char* call_id)
    {
        call_port_cursor = slot;
        return open_dialog(call_id, "lt", "rt");
    }
};

TEST_F(media_commands_handlers, set_moh_file_stores_each_field_given_and_only_those)
{
    int slot = port_at(4, "moh-leg");
    call_port& cp = call_ports[slot];
    run_command("SetMohFile", leg(slot) + field("MOHFile", "moh.wav") + field("MOHVolume", "0") +
                                  field("MOHDelta", "64") + field("MOHDestination", "65536"));
    EXPECT_EQ(cp.moh_file, str("moh.wav"));
    // The name is held twice, as moh_file and as the name of the moh source, and both have to
    // follow the command. The empty MOHFile below must clear both too.
    EXPECT_EQ(cp.moh.name, str("moh.wav"));
    EXPECT_EQ(cp.moh_volume, 0);
    EXPECT_EQ(cp.moh_delta, 64);
    EXPECT_EQ(cp.moh_target, 65536);

    // Only the volume: the source and the ramp stay.
    run_command("SetMohFile", leg(slot) + field("MOHVolume", "32768"));
    EXPECT_EQ(cp.moh.name, str("moh.wav"));
    EXPECT_EQ(cp.moh_volume, 32768);
    EXPECT_EQ(cp.moh_delta, 64);
    EXPECT_EQ(cp.moh_target, 65536);

    // An empty file without a volume stops the music and the gain with it.
    run_command("SetMohFile", leg(slot) + field("MOHFile", ""));
    EXPECT_TRUE(cp.moh.name.empty());
    EXPECT_TRUE(cp.moh_file.empty());
    EXPECT_EQ(cp.moh_volume, 0);
}

// Music that cannot play says so where the command names it: a leg that is
// not there, a file that is not there; a file that is there says nothing.
TEST_F(media_commands_handlers, set_moh_file_logs_a_missing_port_and_a_missing_file)
{
    log_capture_start();
    set_log_category(2, true);
    // No leg was opened at 77, so the number resolves to no port and the message repeats it as
    // given.
    run_command("SetMohFile", field("CallID", "77") + field("MOHFile", "audio_moh/moh.wav"));
    EXPECT_TRUE(log_capture_has("SetMohFile: no call port 77"));

    int slot = port_at(4, "moh-missing");
    run_command("SetMohFile", leg(slot) + field("MOHFile", "audio_moh/no-such-music.wav"));
    EXPECT_TRUE(log_capture_has("SetMohFile: moh-missing: music file audio_moh/no-such-music.wav not found, the "
                                "leg hears silence"));
    EXPECT_EQ(call_ports[slot].moh.name, str("audio_moh/no-such-music.wav")) << "the leg still holds the name";

    // mkstemp writes the real name over the X's, so this has to be a writable array. The file it
    // creates is empty, which is enough here: the handler's warning is about a file that is not
    // found.
    char there[] = "/tmp/moh_handler_XXXXXX";
    int fd = mkstemp(there);
    ASSERT_GE(fd, 0);
    close(fd);
    // Starting the capture again drops the two SetMohFile messages provoked above; if they stayed,
    // the loop at the end would find them and fail.
    log_capture_start();
    set_log_category(2, true);
    run_command("SetMohFile", leg(slot) + field("MOHFile", there));
    // The leg gives up the file before unlink removes it, and an empty name must not be reported
    // as a missing file.
    run_command("SetMohFile", leg(slot) + field("MOHFile", ""));
    unlink(there);
    for (const std::string& line : log_capture_lines())
        EXPECT_EQ(line.find("SetMohFile"), std::string::npos) << "a file that is there, and no music: " << line;
}

TEST_F(media_commands_handlers, set_playfile_plays_on_every_port_named_and_keeps_a_running_file)
{
    int a = port_at(3, "play-a"), b = port_at(5, "play-b"), c = port_at(8, "play-c");
    // The unused 77 stands before the last leg on purpose: a handler that stopped at the first
    // number without a port would leave port 8 without the file. The upper-case TRUE counts for
    // PlayLoop, unlike for the Mute field.
    run_command("SetPlayfile", leg(a) + leg(b) + field("CallID", "77") + leg(c) + field("PlayFile", "hello.wav") +
                                   field("PlayLoop", "TRUE") + field("Speed", "2"));
    for (int s : {a, b, c}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(call_ports[s].play_text, str("hello.wav"));
        EXPECT_TRUE(call_ports[s].player.is_set());
        EXPECT_TRUE(call_ports[s].play_loop);
        EXPECT_FALSE(call_ports[s].play_alert);
        EXPECT_EQ(call_ports[s].player.step, 2);
    }
    EXPECT_TRUE(call_port::is_free(call_ports[77]));
    EXPECT_TRUE(call_ports[77].play_text.empty());

    // The same reader pointer after the second command means that naming the running file again
    // does not open it anew. The flags are still taken from the new command, so the absent
    // PlayLoop turns looping off, while the absent Speed leaves the step at 2.
    wav_reader* playing = call_ports[a].player.reader;
    run_command("SetPlayfile", leg(a) + field("PlayFile", "hello.wav") + field("PlayAlert", "true"));
    EXPECT_EQ(call_ports[a].player.reader, playing);
    EXPECT_TRUE(call_ports[a].play_alert);
    EXPECT_FALSE(call_ports[a].play_loop);
    EXPECT_EQ(call_ports[a].player.step, 2);

    run_command("SetPlaybackSpeed", leg(a) + field("Speed", "3"));
    EXPECT_EQ(call_ports[a].player.step, 3);
    // Here a missing Speed does change something: the step falls from 3 back to 1.
    run_command("SetPlaybackSpeed", leg(a));
    EXPECT_EQ(call_ports[a].player.step, 1);
}

TEST_F(media_commands_handlers, connect_calls_links_every_port_with_the_others_or_nothing_at_all)
{
    int a = port_at(3, "cc-3"), b = port_at(7, "cc-7"), c = port_at(9, "cc-9");
    run_command("ConnectCalls", leg(a) + leg(b));
    EXPECT_EQ(call_ports[a].rtp_destinations, std::set<int>{b});
    EXPECT_EQ(call_ports[b].rtp_destinations, std::set<int>{a});
    EXPECT_EQ(call_ports[a].peer, b);
    // Two legs that send only to each other run in pass-through; with a third leg the mode of port
    // 3 goes back to 0.
    EXPECT_EQ(call_ports[a].passthrough_mode, 1);

    // 600 lies beyond the 512 ports and is skipped, so the other three are still linked: port 3
    // sends to 7 and 9, port 7 to 3 and 9, port 9 to 3 and 7. A free port inside the table, such
    // as 40 below, blocks the whole command instead.
    run_command("ConnectCalls", leg(a) + leg(b) + leg(c) + field("CallID", "600"));
    EXPECT_EQ(call_ports[a].rtp_destinations, (std::set<int>{b, c}));
    EXPECT_EQ(call_ports[b].rtp_destinations, (std::set<int>{a, c}));
    EXPECT_EQ(call_ports[c].rtp_destinations, (std::set<int>{a, b}));
    EXPECT_EQ(call_ports[a].passthrough_mode, 0);

    // A released port in the list: nothing changes anywhere.
    run_command("ConnectCalls", leg(a) + leg(b) + field("CallID", "40"));
    EXPECT_TRUE(log_capture_has("Connect calls: Call 40 already disconnected"));
    EXPECT_EQ(call_ports[a].rtp_destinations, (std::set<int>{b, c}));
    EXPECT_EQ(call_ports[c].rtp_destinations, (std::set<int>{a, b}));

    // One port alone sends to nobody.
    run_command("ConnectCalls", leg(c));
    EXPECT_TRUE(call_ports[c].rtp_destinations.empty());
    // A receiving port keeps a channel for each port that sends to it, and find_channel gives its
    // index or a negative number. Clearing the destinations of port 9 must also remove its channel
    // on port 3, or the two sides would disagree.
    EXPECT_LT(call_port::find_channel(call_ports[a], c, channel_destination), 0);
}

TEST_F(media_commands_handlers, change_rtp_dest_adds_in_order_then_removes)
{
    int a = port_at(3, "rd-3"), b = port_at(7, "rd-7");
    // "7" and "rd-7" name the same port, once by slot and once by Call-ID, so the set holds it
    // once. 11 is both added and removed, and 900 is beyond the table, which leaves only port 7.
    run_command("ChangeRTPDest", leg(a) + field("Add", "7") + field("Add", "11") + field("Add", "rd-7") +
                                     field("Sub", "11") + field("Add", "900"));
    EXPECT_EQ(call_ports[a].rtp_destinations, std::set<int>{b});
    EXPECT_EQ(call_port::find_channel(call_ports[b], a, channel_destination), 0);
    EXPECT_LT(call_port::find_channel(call_ports[11], a, channel_destination), 0);
}

TEST_F(media_commands_handlers, mute_flags_take_only_the_lower_case_word)
{
    int a = port_at(3, "mute-3");
    // Joining creates the mixer for conference 12, which the ConfMute and announcement checks
    // below look up with at().
    call_port_set_conference(call_ports[a], 12);
    run_command("CallMute", leg(a) + field("Mute", "true"));
    EXPECT_TRUE(call_ports[a].muted);
    // The leg is muted at this point, so TRUE is not merely ignored: it counts as false and
    // unmutes the leg.
    run_command("CallMute", leg(a) + field("Mute", "TRUE"));
    EXPECT_FALSE(call_ports[a].muted);
    run_command("ConfMute", field("Conference", "12") + field("Mute", "true"));
    EXPECT_TRUE(confmixs.at(12).muted);
    run_command("ConfMute", field("Conference", "13") + field("Mute", "true"));
    // Muting a conference that does not exist must not create it. count() is used because
    // operator[] would itself insert the entry.
    EXPECT_EQ(confmixs.count(13), 0u);
    run_command("PlayConferenceAnnoucement", field("Conference", "12") + field("Name", "a.wav b.wav"));
    EXPECT_TRUE(confmixs.at(12).announcement.is_set());
    // Name is a list separated by blanks: a.wav becomes the announcement at once and the rest,
    // b.wav, waits in pending.
    EXPECT_EQ(confmixs.at(12).pending, str("b.wav"));
}

TEST_F(media_commands_handlers, set_dialog_state_joins_a_conference_once)
{
    int slot = dialog_leg("conf-leg");
    set_setting_raw(setting_timeout_conference, str("40"));
    run_command("SetDialogState", leg(slot) + field("StateCode", "200") + field("ConfDest", "7"));
    EXPECT_EQ(call_ports[slot].conference, 7);
    EXPECT_EQ(call_ports[slot].rtp_timeout, 40);
    ASSERT_EQ(confmixs.count(7), 1u);
    // The 0 is a marker. Joining sets rtp_timeout from the setting, here 40, so a second join to
    // conference 7 would overwrite it; that it stays 0 shows the repeated command did not join
    // again.
    call_ports[slot].rtp_timeout = 0;
    run_command("SetDialogState", leg(slot) + field("StateCode", "200") + field("ConfDest", "7"));
    EXPECT_EQ(call_ports[slot].rtp_timeout, 0);
    EXPECT_EQ(confmixs.at(7).members.size(), 1u);
    // An empty ConfDest leaves the conference.
    run_command("SetDialogState", leg(slot) + field("StateCode", "200"));
    EXPECT_EQ(call_ports[slot].conference, 0);
    // The leg was the only member, so the mixer goes when it leaves.
    EXPECT_EQ(confmixs.count(7), 0u);
}

TEST_F(media_commands_handlers, move_ivr_takes_port_numbers_and_needs_a_live_target)
{
    int from = port_at(5, "mv-5"), to = port_at(9, "mv-9");
    call_port_set_play_file(call_ports[from], str("menu.wav"), false);
    run_command("MoveIVR", field("From", "5") + field("To", "33"));
    EXPECT_TRUE(call_ports[33].play_text.empty());
    // 512 is one past the last slot, 511, so this checks the bound of the table, while 33 above is
    // a valid slot with no leg on it.
    run_command("MoveIVR", field("From", "5") + field("To", "512"));
    EXPECT_TRUE(call_ports[to].play_text.empty());
    run_command("MoveIVR", field("From", "5") + field("To", "9"));
    EXPECT_EQ(call_ports[to].play_text, str("menu.wav"));
    // The target gets the source's own reader rather than a second one opened on menu.wav.
    EXPECT_EQ(call_ports[to].player.reader, call_ports[from].player.reader);
}

}

namespace media_commands_handlers_test {

TEST_F(media_commands_handlers, set_recording_on_a_free_port_is_logged_and_records_nothing)
{
    set_log_category(0, true);
    run_command("SetRecording", field("CallID", "41") + field("ID", "r") + field("RecordFile", "x.wav"));
    EXPECT_TRUE(log_capture_has("Call port is empty for call_id 41"));
    EXPECT_TRUE(call_ports[41].recordings.empty());

    int slot = port_at(6, "rec-leg");
    run_command("SetRecording", leg(slot) + field("ID", "r") + field("RecordFile", "x.wav") +
                                    field("RecordCompress", "True"));
    ASSERT_EQ(call_ports[slot].recordings.count(str("r")), 1u);
    // The command carries no duration, so 600 is the default. RecordCompress is accepted as
    // "True", so its case does not matter the way it does for Mute.
    EXPECT_EQ(call_ports[slot].recordings.at(str("r")).max_duration, 600);
    EXPECT_TRUE(call_ports[slot].recordings.at(str("r")).compress);
    // An empty RecordFile ends the recording with that ID and removes its entry from the map.
    run_command("SetRecording", leg(slot) + field("ID", "r") + field("RecordFile", ""));
    EXPECT_TRUE(call_ports[slot].recordings.empty());
}

}
