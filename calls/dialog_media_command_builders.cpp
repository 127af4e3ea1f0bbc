// calls/dialog_media_command_builders.cpp -- prompts, music, recording,
// listening and conference announcements.
#include "calls/audio_files.h"
#include "calls/command_body.h"
#include "calls/command_builders.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Builds and queues the commands for what a call hears and what is recorded of it. Each _body
// function only assembles text from its arguments, and its sns_ partner does the lookups first:
// play files through resolve_played_files, music and announcements through resolve_audio_file, the
// recording limit from the settings. One SetPlayfile command can serve several calls, with a
// CallID field for each list element; an empty list gives a command without any CallID.
str set_playfile_body(const std::vector<str>& call_ids, const str& expanded_play_files, bool cache, bool play_loop,
                      bool play_alert)
{
    command_body b("SetPlayfile");
    for (const str& call_id : call_ids)
        b.text("CallID", call_id);
    return b.boolean("PlayLoop", play_loop)
        .text("PlayFile", expanded_play_files)
        .boolean("PlayAlert", play_alert)
        .boolean("Cache", cache)
        .finish();
}

void sns_set_playfile(const std::vector<str>& call_ids, const str& play_files, bool cache, bool play_loop,
                      bool play_alert)
{
    // A list of calls has no single id to resolve the names with, so an empty one is passed and
    // all the calls share one result. sns_set_playfile_speed serves one call and passes its id.
    str expanded = resolve_played_files(str(), play_files);
    send_sns_command(set_playfile_body(call_ids, expanded, cache, play_loop, play_alert));
}

str set_playfile_speed_body(const str& call_id, const str& expanded_play_files, bool cache, bool play_loop,
                            const str& speed)
{
    // The same command for a single call, with an optional Speed. PlayAlert is fixed to true, so a
    // caller that needs it false has to go through set_playfile_body.
    return command_body("SetPlayfile")
        .text("CallID", call_id)
        .boolean("PlayLoop", play_loop)
        .boolean("Cache", cache)
        .text("PlayFile", expanded_play_files)
        .text_if_set("Speed", speed)
        .boolean("PlayAlert", true)
        .finish();
}

void sns_set_playfile_speed(const str& call_id, const str& play_files, bool cache, bool play_loop,
                            const str& speed)
{
    str expanded = resolve_played_files(call_id, play_files);
    send_sns_command(set_playfile_speed_body(call_id, expanded, cache, play_loop, speed));
}

str set_playback_speed_body(const str& call_id, int speed)
{
    // Speed is a number here and therefore always present, unlike the text in
    // set_playfile_speed_body, which can be left empty.
    return command_body("SetPlaybackSpeed").text("CallID", call_id).number("Speed", speed).finish();
}

void sns_set_playback_speed(const str& call_id, int speed)
{
    send_sns_command(set_playback_speed_body(call_id, speed));
}

str set_moh_file_body(const str& call_id, const str& expanded_source, int destination, int delta)
{
    return command_body("SetMohFile")
        .text("CallID", call_id)
        .text("MOHFile", expanded_source)
        .number("MOHDestination", destination)
        .number("MOHDelta", delta)
        .finish();
}

// "file:x" names a music file: "$m/x", or x itself when it is a "$" name
// already. Every other source goes as it is: a stream ("rtp:<port>"), an
// empty one, and the built-in "moh.wav" a domain gets when no music row is
// its own or shared, which the core opens in its working directory.
static str moh_prompt_name(const str& source)
{
    int colon = source.find(":");
    // The colon test comes first, so left() is not called with -1 for a source such as "moh.wav".
    // "file:a.wav" has its colon at 4 and becomes "$m/a.wav"; "rtp:4000" comes back unchanged.
    if (colon < 0 || !(source.left(colon) == "file"))
        return source;
    str name = source.substr(colon + 1);
    // The length is tested before the first character is read, since "file:" alone leaves an empty
    // name; that case yields "$m/".
    if (name.length() > 0 && name.data()[0] == '$')
        return name;
    return str("$m/") + name;
}

void sns_set_moh_file(const str& call_id, const str& source, int destination, int delta)
{
    // The prefix is put on before the lookup, so resolve_audio_file gets the "$" name and not the
    // "file:" form.
    str expanded = resolve_audio_file(call_id, moh_prompt_name(source));
    send_sns_command(set_moh_file_body(call_id, expanded, destination, delta));
}

str set_recording_body(const str& call_id, const str& id, const str& record_file, bool compress, bool append,
                       int duration_seconds)
{
    command_body b("SetRecording");
    b.text("CallID", call_id).text("ID", id).boolean("RecordCompress", compress).text("RecordFile", record_file);
    // Without a file there is no length to limit, so Duration is left out; RecordFile, then empty,
    // and Append are still sent.
    if (!record_file.empty())
        b.number("Duration", duration_seconds);
    return b.boolean("Append", append).finish();
}

static int recording_limit_seconds()
{
    str limit = get_setting(setting_max_rec_duration);
    // The call limit steps in only when the recording limit is empty: "" and "7200" give 7200. A
    // recording limit of "0" is not empty, so it is used as 0.
    if (limit.empty())
        limit = get_setting(setting_max_call_duration);
    return limit.to_int();
}

void sns_set_recording(const str& call_id, const str& id, const str& record_file, bool compress, bool append)
{
    send_sns_command(set_recording_body(call_id, id, record_file, compress, append, recording_limit_seconds()));
}

str change_record_filename_body(const str& call_id, const str& id, const str& record_file)
{
    return command_body("ChangeRecordFilename")
        .text("CallID", call_id)
        .text("ID", id)
        .text("RecordFile", record_file)
        .finish();
}

void sns_change_record_filename(const str& call_id, const str& id, const str& record_file)
{
    send_sns_command(change_record_filename_body(call_id, id, record_file));
}

str set_listener_body(const str& call_id, const str& add, const str& sub)
{
    // Add and Sub are independent: one command can carry both, either one, or just the CallID when
    // both are empty.
    return command_body("SetListener").text("CallID", call_id).text_if_set("Add", add).text_if_set("Sub", sub).finish();
}

void sns_set_listener(const str& call_id, const str& add, const str& sub)
{
    send_sns_command(set_listener_body(call_id, add, sub));
}

str change_rtp_dest_body(const str& call_id, const str& add)
{
    return command_body("ChangeRTPDest").text("CallID", call_id).text("Add", add).finish();
}

void sns_change_rtp_dest(const str& call_id, const str& add)
{
    send_sns_command(change_rtp_dest_body(call_id, add));
}

str play_conference_annoucement_body(const str& conference, const str& expanded_files)
{
    return command_body("PlayConferenceAnnoucement")
        .text("Conference", conference)
        .text("Name", expanded_files)
        .finish();
}

void sns_play_conference_annoucement(const str& call_id, const str& conference, const str& files)
{
    // call_id is used only to resolve the files; the command itself names the conference and no
    // leg.
    send_sns_command(play_conference_annoucement_body(conference, resolve_audio_file(call_id, files)));
}
