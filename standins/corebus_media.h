// standins/corebus_media.h -- stand-in for the media commands of the call
// ports (play, record, music on hold, mixing) until they land in
// corebus/: each handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_delete_file(const str& content);
void soap_call_mute(const str& content);
void soap_conf_mute(const str& content);
void soap_play_conference_annoucement(const str& content);
void soap_set_recording(const str& content);
void soap_change_record_filename(const str& content);
void soap_set_playfile(const str& content);
void soap_set_playback_speed(const str& content);
void soap_set_moh_file(const str& content);
void soap_change_rtp_dest(const str& content);
void soap_connect_calls(const str& content);
