// corebus/media_commands.cpp -- playing, music on hold, recording and the
// recorded files (see the header).
#include "corebus/media_commands.h"

#include "codecs/audio_io.h"
#include "corebus/bus_fields.h"
#include "media/port_media.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace {

// Carries out the bus commands for what a leg plays, its music on hold and its recording, and for
// deleting recorded files. A handler parses its element, resolves CallID to a live port and then
// changes that port directly or through the port_media functions; soap_delete_file is the
// exception, as it needs no leg. SetRecording has two paths: a SIP URI starts a recorder leg,
// other text is treated as a file name. The handlers change shared port state, so srv_run_mutex
// must be held throughout.
const str mc_call_id = "CallID";
const str mc_play_file = "PlayFile";
const str mc_play_loop = "PlayLoop";
const str mc_play_alert = "PlayAlert";
const str mc_cache = "Cache";
const str mc_speed = "Speed";
const str mc_moh_file = "MOHFile";
const str mc_moh_volume = "MOHVolume";
const str mc_moh_delta = "MOHDelta";
const str mc_moh_destination = "MOHDestination";
const str mc_id = "ID";
const str mc_record_file = "RecordFile";
const str mc_record_compress = "RecordCompress";
const str mc_duration = "Duration";
const str mc_append = "Append";
const str mc_name = "Name";
// Used when SetRecording has no Duration element; a Duration that is present is passed on as
// parsed, even if it is 0.
const int mc_default_duration = 600;

// Returns null when the leg has ended or is unknown, so a caller must test the result before using
// it.
call_port* mc_named_port(const bus_fields& fields)
{
    return find_live_call_port(fields.get(mc_call_id));
}

bool mc_is_sip_target(const str& file)
{
    // The colon test keeps a plain file called "sip" from counting as a URI: "sip:recorder"
    // matches, "sip" does not. The comparison is case-sensitive, so "SIP:recorder" is handled as a
    // file name.
    str scheme = file.field(0, ':');
    return file.contains(':') && (scheme == "sip" || scheme == "sips");
}

// A music file the port cannot play: a stream ("rtp:<port>") or no music
// at all is not a file.
bool mc_is_missing_music_file(const str& name)
{
    if (name.empty() || (name.contains(':') && name.field(0, ':') == "rtp"))
        return false;
    return !file_exists(name);
}

} // namespace

void soap_set_playfile(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    str speed = fields.get(mc_speed);
    // CallID may be repeated to start the same file on several legs. A leg that has ended is
    // skipped and the rest still play, unlike in soap_connect_calls, where one ended leg cancels
    // the command.
    for (const str& leg : fields.get_all(mc_call_id)) {
        call_port* cp = find_live_call_port(leg);
        if (!cp)
            continue;
        cp->play_loop = fields.get_bool(mc_play_loop);
        cp->play_alert = fields.get_bool(mc_play_alert);
        call_port_set_play_file(*cp, fields.get(mc_play_file), fields.get_bool(mc_cache));
        // Without a Speed the player's speed is left alone here, whereas soap_set_playback_speed
        // falls back to 1.
        if (!speed.empty())
            cp->player.set_speed(speed.to_int());
    }
}

void soap_set_playback_speed(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = mc_named_port(fields);
    if (!cp)
        return;
    cp->player.set_speed(fields.has(mc_speed) ? fields.get_int(mc_speed) : 1);
}

void soap_set_moh_file(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = mc_named_port(fields);
    if (!cp) {
        if (log_enabled(2, 4))
            log_message(2, 4, str::format("SetMohFile: no call port %s", fields.get(mc_call_id)), str::null);
        return;
    }
    // An absent MOHFile keeps the current music, while a present but empty one is passed on as an
    // empty name, so the two cases must be told apart with has().
    bool file_given = fields.has(mc_moh_file);
    if (file_given) {
        str file = fields.get(mc_moh_file);
        // The missing file is only logged; the name is still stored on the port below.
        if (mc_is_missing_music_file(file) && log_enabled(2, 4))
            log_message(2, 4, str::format("SetMohFile: %s: music file %s not found, the leg hears silence",
                        cp->call_id, file), str::null);
        call_port_set_moh_file(*cp, file);
    }
    // An explicit volume wins. Otherwise clearing the music resets the volume to 0, and a new file
    // name alone keeps it: an empty MOHFile with MOHVolume 5 gives 5, without MOHVolume it gives
    // 0.
    if (fields.has(mc_moh_volume))
        cp->moh_volume = fields.get_int(mc_moh_volume);
    else if (file_given && fields.get(mc_moh_file).empty())
        cp->moh_volume = 0;
    if (fields.has(mc_moh_delta))
        cp->moh_delta = fields.get_int(mc_moh_delta);
    if (fields.has(mc_moh_destination))
        cp->moh_target = fields.get_int(mc_moh_destination);
}

void soap_set_recording(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    str leg = fields.get(mc_call_id);
    int slot = find_call_port_index(leg);
    // The range test must come before call_ports is indexed, since the lookup can return a slot
    // outside the array for an unknown leg.
    if (slot < 0 || slot >= call_port_slots)
        return;
    if (call_port::is_free(call_ports[slot])) {
        if (log_enabled(0, 8))
            log_message(0, 8, str::format("Call port is empty for call_id %s", leg), str::null);
        return;
    }
    str file = fields.get(mc_record_file);
    // This comes before the file checks so that a URI is never taken for a path and no directories
    // are made for it. The ID, Duration, Append and RecordCompress fields play no part on this
    // path.
    if (mc_is_sip_target(file)) {
        media_commands_start_recorder(slot, file);
        return;
    }
    // The directories are made only for a name that stays inside the
    // working directory: the check comes first.
    if (!file.empty()) {
        // A refused name ends the command here, so the port's current recording stays as it was.
        // An empty name skips this block and still reaches call_port_set_recording.
        if (!audio_name_writable(file))
            return;
        make_directories(file);
    }
    int duration = fields.has(mc_duration) ? fields.get_int(mc_duration) : mc_default_duration;
    call_port_set_recording(call_ports[slot], fields.get(mc_id), file, fields.get_bool(mc_record_compress), duration,
                            fields.get_bool(mc_append));
}

void soap_change_record_filename(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = mc_named_port(fields);
    if (!cp)
        return;
    call_port_change_record_filename(*cp, fields.get(mc_id), fields.get(mc_record_file));
}

void soap_delete_file(const str& content)
{
    expect_srv_run_mutex();
    // No CallID is read, so a recording can be deleted after its call has ended.
    bus_fields fields(content);
    // request_file_delete refuses, with its log line, a name that could
    // leave the working directory.
    request_file_delete(fields.get(mc_name));
}
