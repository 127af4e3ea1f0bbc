// calls/command_builders.h -- the commands the application gives the server
// core over the bus: one builder per command, each writing the command's body
// (command_body.h) and queueing it in the bus envelope for the core.
// Owns:    nothing: the builders keep no state.
// Lock:    ctrl_run_mutex, held by every caller of a sender: the senders that
//          expand prompt names or set up trunks read the legs, cobjs, domains,
//          trunks and user_alias tables, and sns_set_dialog_state writes legs.
//          The *_body functions read nothing and need no lock.
// Runs on: whatever thread runs application code (the HTTP worker, a web
//          connection thread, housekeeping).
//
// Each command has a pure function that returns its body (name + "_body") and
// a sender (the name with "sns_") that queues it with send_sns_command.
// Commands reach the core in the order they were queued, and nothing answers
// them: the core reports what happens as events. A CallID is the core's name
// for a leg (the legs row's `id`) or the Call-ID given in StartDialog.
// Prompt fields (PlayFile, MOHFile, a conference announcement's Name) hold
// file names separated by single blanks, expanded by resolve_audio_file in
// the senders; the bodies take them already expanded.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "runtime/str.h"

// Wraps a body in the bus envelope and queues it for the core. Cannot fail.
void send_sns_command(const str& body);

// The decimal text of a state code.
str int_text(int value);

// ---- Dialog commands -------------------------------------------------------

// StartDialog for an outgoing SIP leg; the texts left empty are left out but
// for CallID, AlertInfo, URI, From, To and OutboundProxy.
str start_dialog_body(const str& call_id, const str& uri, const str& from, const str& to,
                      const str& outbound_proxy, const str& alert_info, const str& identity, bool clip,
                      const str& privacy_style, const str& diversion, const str& trunk, const str& registration,
                      const str& other_side, bool secure, const str& username, const str& password,
                      const str& picture, bool accept_redirect, const str& codec, bool codec_lock,
                      bool analyse_dtmf);
void sns_start_dialog(const str& call_id, const str& uri, const str& from, const str& to,
                      const str& outbound_proxy, const str& alert_info, const str& identity, bool clip,
                      const str& privacy_style, const str& diversion, const str& trunk, const str& registration,
                      const str& other_side, bool secure, const str& username, const str& password,
                      const str& picture, bool accept_redirect, const str& codec, bool codec_lock,
                      bool analyse_dtmf);
// StartDialog for a leg that carries media only, towards media_destination.
str start_media_dialog_body(const str& call_id, const str& media_destination, const str& to, const str& codec);
void sns_start_media_dialog(const str& call_id, const str& media_destination, const str& to, const str& codec);

// SetDialogState. Ring180 follows codes 180 ("true") and 183 ("false"); an
// empty Picture is left out; Cache is written only when set. A code above
// 1000 ends a ringing leg with code - 1000 as completed elsewhere.
str set_dialog_state_body(const str& call_id, const str& expanded_play_files, bool play_loop, bool play_alert,
                          bool cache, const str& conf_dest, bool analyse_dtmf, int state_code,
                          const str& state_reason, const str& picture, bool moderator);
// The sender first brings the leg record (legs row leg_id) along: a 1xx code
// makes it "ringback" (inbound) or "alerting" (outbound); a 2xx code writes
// the first answer time into an empty `connect` and makes an empty,
// "alerting" or "ringback" leg "connected". Other codes touch no table, so a
// refusal may pass leg 0. Logs "Play <files>" (category 2, level 8).
void sns_set_dialog_state(int leg_id, const str& call_id, const str& play_files, bool play_loop, bool play_alert,
                          bool cache, const str& conf_dest, bool analyse_dtmf, int state_code,
                          const str& state_reason, const str& picture, bool moderator);

// SetPlayfile to several legs, one CallID each in list order.
str set_playfile_body(const std::vector<str>& call_ids, const str& expanded_play_files, bool cache, bool play_loop,
                      bool play_alert);
// Expands the list without a call (the settings' languages).
void sns_set_playfile(const std::vector<str>& call_ids, const str& play_files, bool cache, bool play_loop,
                      bool play_alert);
// SetPlayfile to one leg with a playback speed (left out when empty);
// PlayAlert is always "true".
str set_playfile_speed_body(const str& call_id, const str& expanded_play_files, bool cache, bool play_loop,
                            const str& speed);
void sns_set_playfile_speed(const str& call_id, const str& play_files, bool cache, bool play_loop,
                            const str& speed);
str set_playback_speed_body(const str& call_id, int speed);
void sns_set_playback_speed(const str& call_id, int speed);

// SetMohFile: the core moves the music's level towards destination by delta.
str set_moh_file_body(const str& call_id, const str& expanded_source, int destination, int delta);
// A "file:" source names a prompt ("$m/" put in front unless it starts with
// "$"); any other source ("rtp:...", "$m/...", empty) is used as it is.
void sns_set_moh_file(const str& call_id, const str& source, int destination, int delta);

// SetDialogTimeout: Expires (milliseconds) left out when empty, which drops
// the leg's timer named arg1.
str set_dialog_timeout_body(const str& call_id, const str& expires, const str& arg1, const str& arg2);
void sns_set_dialog_timeout(const str& call_id, const str& expires, const str& arg1, const str& arg2);
str clear_dialog_timeout_body(const str& call_id);
void sns_clear_dialog_timeout(const str& call_id);
str connect_calls_body(const str& first_call_id, const str& second_call_id);
void sns_connect_calls(const str& first_call_id, const str& second_call_id);
str set_codecs_body(const str& call_id, const str& codec, bool codec_lock);
void sns_set_codecs(const str& call_id, const str& codec, bool codec_lock);

// SetRecording; duration_seconds goes out as Duration only with a file.
str set_recording_body(const str& call_id, const str& id, const str& record_file, bool compress, bool append,
                       int duration_seconds);
// The Duration is the setting max_rec_duration, or max_call_duration when
// that is empty.
void sns_set_recording(const str& call_id, const str& id, const str& record_file, bool compress, bool append);
str change_record_filename_body(const str& call_id, const str& id, const str& record_file);
void sns_change_record_filename(const str& call_id, const str& id, const str& record_file);
// Add and Sub are left out when empty.
str set_listener_body(const str& call_id, const str& add, const str& sub);
void sns_set_listener(const str& call_id, const str& add, const str& sub);
str change_rtp_dest_body(const str& call_id, const str& add);
void sns_change_rtp_dest(const str& call_id, const str& add);
str set_dialog_cid_body(const str& call_id, const str& from, const str& to, bool only);
void sns_set_dialog_cid(const str& call_id, const str& from, const str& to, bool only);
str send_refer_body(const str& call_id, const str& uri, const str& from, const str& to, const str& outbound_proxy,
                    const str& registration);
void sns_send_refer(const str& call_id, const str& uri, const str& from, const str& to, const str& outbound_proxy,
                    const str& registration);
str send_reinvite_body(const str& call_id);
void sns_send_reinvite(const str& call_id);
str move_ivr_body(const str& from, const str& to);
void sns_move_ivr(const str& from, const str& to);
str call_mute_body(const str& call_id, bool mute);
void sns_call_mute(const str& call_id, bool mute);
str conf_mute_body(const str& conference, bool mute);
void sns_conf_mute(const str& conference, bool mute);
str play_conference_annoucement_body(const str& conference, const str& expanded_files);
// The Call-ID only chooses the language of the files; it is not written.
void sns_play_conference_annoucement(const str& call_id, const str& conference, const str& files);
str fax_detection_body(const str& call_id, bool fax);
void sns_fax_detection(const str& call_id, bool fax);
str start_t38_body(const str& call_id);
void sns_start_t38(const str& call_id);
str send_notify_talk_body(const str& call_id, const str& event);
void sns_send_notify_talk(const str& call_id, const str& event);
str send_aoc_body(const str& call_id, const str& aoc);
void sns_send_aoc(const str& call_id, const str& aoc);
str set_dialog_credentials_body(const str& call_id, const str& username, const str& password);
void sns_set_dialog_credentials(const str& call_id, const str& username, const str& password);
// The answer to GetDialogPolicy: without found only CallID and Found "false".
str set_dialog_policy_body(bool found, bool trunk, const str& call_id, const str& trusted, const str& realm,
                           const str& username, const str& password, const str& challenge_refresh);
void sns_set_dialog_policy(bool found, bool trunk, const str& call_id, const str& trusted, const str& realm,
                           const str& username, const str& password, const str& challenge_refresh);

// ---- Registration, trunk and other commands --------------------------------

// The fields of SetupTrunk, each a text as the trunks row holds it.
struct trunk_setup_fields {
    str name;              // the trunk row id in decimal: the trunk's name on the bus
    str trunk_name;
    str display_name;
    str account;
    str registrar;
    str username;
    str password;
    str outbound_proxy;
    str address;
    str keepalive;
    str rfc_rtp;
    str analog_trunk;
    str dtmf;
    str use_uuid;
    str request_timeout;
    str domains;           // the domain's names, blank-separated
    str uuid;
    str proxy_require;     // left out when empty
    str expires;
    str icid_value;
    str direction;         // left out when empty
    str did;               // the domain's numbers, blank-separated, byte order
    str country_code;
    str area_code;
    str disabled;          // left out when empty
    str inter_office;
    str dial_plan;
};
str setup_trunk_body(const trunk_setup_fields& f);
void sns_setup_trunk(const trunk_setup_fields& f);
// The trunks row, with its domain's codes, names and numbers, as SetupTrunk.
// A row id without a row sends that Name with empty fields.
void send_trunk_setup(int trunk_id);
str delete_trunk_body(const str& name);
void sns_delete_trunk(const str& name);
str reregister_trunk_body(const str& name);
void sns_reregister_trunk(const str& name);

// The answer to GetRegisterPolicy: without found only CallID and Found
// "false"; an empty ChallengeRefresh is left out.
str set_register_policy_body(bool found, const str& call_id, const str& trusted, const str& realm,
                             const str& username, const str& password, const str& challenge_refresh);
void sns_set_register_policy(bool found, const str& call_id, const str& trusted, const str& realm,
                             const str& username, const str& password, const str& challenge_refresh);
// The answer to RegisterRequest.
str register_response_body(const str& call_id, unsigned cseq, int code, const str& explanation, int expires);
void sns_register_response(const str& call_id, unsigned cseq, int code, const str& explanation, int expires);
str set_password_body(const str& id, const str& password);
void sns_set_password(const str& id, const str& password);
// The answer to RequestPassword; Username and Password left out when empty.
str send_password_body(const str& index, const str& username, const str& password);
void sns_send_password(const str& index, const str& username, const str& password);
str send_notify_body(const str& call_id, const str& event, const str& type, const str& body);
void sns_send_notify(const str& call_id, const str& event, const str& type, const str& body);
// An out-of-dialog request to the registrations ids (one ID each, in order),
// the extra headers as OtherHeader elements in key order.
str send_message_body(const std::set<str>& ids, const str& method, const str& from, const str& to,
                      const str& call_id, const str& type, const str& body,
                      const std::map<str, str>& headers);
void sns_send_message(const std::set<str>& ids, const str& method, const str& from, const str& to,
                      const str& call_id, const str& type, const str& body, const std::map<str, str>& headers);
str delete_file_body(const str& name);
void sns_delete_file(const str& name);
// Type ("a", "srv", "naptr") left out when empty; Arg comes back in the
// DNSResponse event.
str dns_request_body(const str& adr, const str& arg, const str& type);
void sns_dns_request(const str& adr, const str& arg, const str& type);
// Reset, sent by the in-process restart: the core drops what it holds.
str reset_body();
void sns_reset();
