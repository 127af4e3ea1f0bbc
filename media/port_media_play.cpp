// media/port_media_play.cpp -- what a port plays, its music on hold, its
// recordings and its conference.
#include "codecs/audio_io.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "media/rtcp.h"
#include "runtime/lock_check.h"
#include "settings/settings.h"

// Applies the play, music-on-hold, recording and conference commands to a port. Play, music and
// conference requests are compared with the current value and dropped when equal, whereas a
// recording request with a usable file name opens its writer again each time. Play, music and
// recording changes end in update_passthrough, because each can decide whether the port's audio
// must be decoded. A conference change goes to the mixer by slot number and then renews the media
// timeout.
static const int wav_format_gsm = 49;
static const int wav_format_ulaw = 7;
// A conference call is supervised for at least this long.
static const int least_conference_timeout = 10;

void call_port_set_play_file(call_port& port, const str& text, bool cache)
{
    expect_srv_run_mutex();
    if (text == port.play_text)
        return;
    port.player.release();
    port.play_list.clear();
    int from = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // name as a blank would. Empty spans are skipped: "a.wav  b.wav" with two blanks still gives
    // two names.
    for (int at = 0; at <= text.length(); at++) {
        if (at < text.length() && text.at(at) != ' ')
            continue;
        if (at > from)
            port.play_list.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    port.play_cache = cache;
    if (!port.play_list.empty()) {
        port.player.open(port.play_list.front(), port.play_cache);
        port.play_list.pop_front();
        port.play_failed = port.player.empty();
    }
    // The text is kept even when the first file did not open, so repeating the same command does
    // not try again.
    port.play_text = text;
    call_port::update_passthrough(port);
}

void call_port_set_moh_file(call_port& port, const str& name)
{
    expect_srv_run_mutex();
    if (name == port.moh_file)
        return;
    port.moh_file = name;
    if (name.empty())
        port.moh.close();
    else
        port.moh.open(name);
    call_port::update_passthrough(port);
    call_port_schedule_rtcp_update(port);
}

void call_port_set_recording(call_port& port, const str& id, const str& file, bool compress, int max_seconds,
                             bool append)
{
    expect_srv_run_mutex();
    if (!file.empty()) {
        // A name the audio thread would refuse records nothing; the port
        // keeps its media mode rather than decoding for an empty writer.
        if (!audio_name_writable(file))
            return;
        // A new id gets its record here and a known id reuses its own. The entry alone is enough
        // to rule out pass-through in update_passthrough.
        port_recording& rec = port.recordings[id];
        rec.file_name = file;
        rec.compress = compress;
        rec.max_duration = max_seconds;
        rec.append = append;
        rec.writer.open(file, compress ? wav_format_gsm : wav_format_ulaw, max_seconds, append);
    } else {
        auto it = port.recordings.find(id);
        if (it != port.recordings.end()) {
            it->second.writer.release();
            port.recordings.erase(it);
        }
    }
    call_port::update_passthrough(port);
}

void call_port_change_record_filename(call_port& port, const str& id, const str& new_name)
{
    expect_srv_run_mutex();
    auto it = port.recordings.find(id);
    if (it == port.recordings.end())
        return;
    // A refused name returns before either step, so the writer and file_name both stay with the
    // old file.
    if (!audio_name_writable(new_name))
        return;
    request_file_rename(it->second.writer, new_name);
    it->second.file_name = new_name;
}

void call_port_set_conference(call_port& port, int id)
{
    expect_srv_run_mutex();
    // The mixer knows the port by its slot number, so a port without one cannot join.
    if (id == port.conference || port.index < 0)
        return;
    confmix_set_conference(port.index, id);
    int seconds = get_setting(setting_timeout_conference).to_int();
    // A setting of 5 becomes 10 and one of 30 stays 30. This also runs when id is 0, on leaving a
    // conference.
    call_port::set_rtp_timeout(port, seconds < least_conference_timeout ? least_conference_timeout : seconds);
}
