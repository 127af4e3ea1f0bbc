// corebus/media_commands.h -- the bus commands that steer the media of call
// legs: playing, playback speed, music on hold, recording (to a file or to a
// SIP recorder leg), renaming and deleting recorded files, bridging legs,
// single RTP destinations, muting, conference mute and announcements, and the
// hand-over of a caller's media state to another port (MoveIVR).
// Owns:    nothing: each handler changes the call ports or mixers it names.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
//
// Each handler gets the raw inner text of its command element and answers
// nothing on the bus. File names to record, rename to or delete must be
// relative and stay inside the working directory; others are refused with a
// log line and nothing changes on the disk.
#pragma once

#include "runtime/str.h"

void soap_set_playfile(const str& content);
void soap_set_playback_speed(const str& content);
void soap_set_moh_file(const str& content);
void soap_set_recording(const str& content);
void soap_change_record_filename(const str& content);
void soap_delete_file(const str& content);
void soap_connect_calls(const str& content);
void soap_change_rtp_dest(const str& content);
void soap_call_mute(const str& content);
void soap_conf_mute(const str& content);
void soap_play_conference_annoucement(const str& content);
void soap_move_ivr(const str& content);

// The recorder leg of SetRecording with a "sip:" or "sips:" file: a new
// outbound leg to that URI that listens to the recorded port.
void media_commands_start_recorder(int recorded_slot, const str& uri);
