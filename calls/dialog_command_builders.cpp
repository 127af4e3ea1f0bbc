// calls/dialog_command_builders.cpp -- starting legs, their state, timers,
// bridging, caller-id, transfers, muting, fax and the dialog policy.
#include "calls/audio_files.h"
#include "calls/command_body.h"
#include "calls/command_builders.h"
#include "calls/leg_states.h"

// Builds the command texts that start, change, join, transfer and mute legs, and queues them for
// the core. The work is split in pairs: a _body function assembles and returns the text, and the
// sns_ function of the same name hands it to send_sns_command. Fields are added in the order of
// the chained calls, with text_if_set for those that may be absent. sns_set_dialog_state does more
// than its siblings: it first follows the state code for the leg and resolves the play files.
// Nothing is kept here between calls.
str start_dialog_body(const str& call_id, const str& uri, const str& from, const str& to,
                      const str& outbound_proxy, const str& alert_info, const str& identity, bool clip,
                      const str& privacy_style, const str& diversion, const str& trunk, const str& registration,
                      const str& other_side, bool secure, const str& username, const str& password,
                      const str& picture, bool accept_redirect, const str& codec, bool codec_lock,
                      bool analyse_dtmf)
{
    return command_body("StartDialog")
        .text("CallID", call_id)
        .text("AlertInfo", alert_info)
        .text("URI", uri)
        .text("From", from)
        .text("To", to)
        .text_if_set("Identity", identity)
        .flag("CLIP", clip)
        .text_if_set("PrivacyStyle", privacy_style)
        .text("OutboundProxy", outbound_proxy)
        .text_if_set("Trunk", trunk)
        .text_if_set("Registration", registration)
        .text_if_set("OtherSide", other_side)
        .flag("Secure", secure)
        .text_if_set("Username", username)
        .text_if_set("Password", password)
        .text_if_set("Diversion", diversion)
        .text_if_set("Picture", picture)
        .flag("AcceptRedirect", accept_redirect)
        .boolean("AnalyseDTMF", analyse_dtmf)
        .text_if_set("Codec", codec)
        .boolean("CodecLock", codec_lock)
        .finish();
}

// Most of the parameters are texts, so two swapped ones still compile. Their order must stay that
// of start_dialog_body, which is not the order of the fields in the command: AlertInfo, for one,
// goes out before URI.
void sns_start_dialog(const str& call_id, const str& uri, const str& from, const str& to,
                      const str& outbound_proxy, const str& alert_info, const str& identity, bool clip,
                      const str& privacy_style, const str& diversion, const str& trunk, const str& registration,
                      const str& other_side, bool secure, const str& username, const str& password,
                      const str& picture, bool accept_redirect, const str& codec, bool codec_lock,
                      bool analyse_dtmf)
{
    send_sns_command(start_dialog_body(call_id, uri, from, to, outbound_proxy, alert_info, identity, clip,
                                       privacy_style, diversion, trunk, registration, other_side, secure, username,
                                       password, picture, accept_redirect, codec, codec_lock, analyse_dtmf));
}

// A second form of StartDialog: MediaDestination stands where the other form has URI and From, and
// no credentials, proxy or codec lock go along. A change to how StartDialog is written may
// therefore concern both builders.
str start_media_dialog_body(const str& call_id, const str& media_destination, const str& to, const str& codec)
{
    return command_body("StartDialog")
        .text("CallID", call_id)
        .text("MediaDestination", media_destination)
        .text("To", to)
        .text_if_set("Codec", codec)
        .finish();
}

void sns_start_media_dialog(const str& call_id, const str& media_destination, const str& to, const str& codec)
{
    send_sns_command(start_media_dialog_body(call_id, media_destination, to, codec));
}

// Writes expanded_play_files as given, so the names must have been resolved before;
// sns_set_dialog_state does that for its callers.
str set_dialog_state_body(const str& call_id, const str& expanded_play_files, bool play_loop, bool play_alert,
                          bool cache, const str& conf_dest, bool analyse_dtmf, int state_code,
                          const str& state_reason, const str& picture, bool moderator)
{
    // The builder is a named object, not one chain, because a field in the middle depends on the
    // state code.
    command_body b("SetDialogState");
    b.text("CallID", call_id)
        .text("PlayFile", expanded_play_files)
        .boolean("PlayLoop", play_loop)
        .boolean("PlayAlert", play_alert)
        .text("ConfDest", conf_dest)
        .boolean("AnalyseDTMF", analyse_dtmf)
        .flag("Cache", cache)
        .number("StateCode", state_code);
    // Ring180 tells the two SIP progress answers apart: 180 gives true and 183 gives false. Any
    // other code, such as 200 or 486, leaves the field out altogether.
    if (state_code == 180 || state_code == 183)
        b.boolean("Ring180", state_code == 180);
    return b.text("StateReason", state_reason)
        .text_if_set("Picture", picture)
        .boolean("Moderator", moderator)
        .finish();
}

void sns_set_dialog_state(int leg_id, const str& call_id, const str& play_files, bool play_loop, bool play_alert,
                          bool cache, const str& conf_dest, bool analyse_dtmf, int state_code,
                          const str& state_reason, const str& picture, bool moderator)
{
    // leg_id serves this call alone, while the command names the leg by call_id, so both must
    // belong to the same leg. It runs before the command is queued, so its work on the leg is done
    // before the core can act on the new state.
    follow_state_code(leg_id, state_code);
    // The body builder does no lookup, so handing it play_files directly would put the unresolved
    // names into PlayFile.
    str expanded = resolve_played_files(call_id, play_files);
    send_sns_command(set_dialog_state_body(call_id, expanded, play_loop, play_alert, cache, conf_dest, analyse_dtmf,
                                           state_code, state_reason, picture, moderator));
}

// Expires is the only field that may be missing, and it goes last although it comes before the two
// arguments in the parameter list. Arg1 and Arg2 are passed on even when empty.
str set_dialog_timeout_body(const str& call_id, const str& expires, const str& arg1, const str& arg2)
{
    return command_body("SetDialogTimeout")
        .text("CallID", call_id)
        .text("Arg1", arg1)
        .text("Arg2", arg2)
        .text_if_set("Expires", expires)
        .finish();
}

void sns_set_dialog_timeout(const str& call_id, const str& expires, const str& arg1, const str& arg2)
{
    send_sns_command(set_dialog_timeout_body(call_id, expires, arg1, arg2));
}

str clear_dialog_timeout_body(const str& call_id)
{
    // Carries the call id alone, with neither Arg1 nor Arg2, so the command cannot single out a
    // timeout by the arguments it was set with.
    return command_body("ClearDialogTimeout").text("CallID", call_id).finish();
}

void sns_clear_dialog_timeout(const str& call_id)
{
    send_sns_command(clear_dialog_timeout_body(call_id));
}

str connect_calls_body(const str& first_call_id, const str& second_call_id)
{
    // The field name CallID is written twice on purpose: for calls "a" and "b" the command holds
    // CallID a and then CallID b. Only their position tells them apart, so the order of the
    // arguments is kept.
    return command_body("ConnectCalls").text("CallID", first_call_id).text("CallID", second_call_id).finish();
}

void sns_connect_calls(const str& first_call_id, const str& second_call_id)
{
    send_sns_command(connect_calls_body(first_call_id, second_call_id));
}

str set_codecs_body(const str& call_id, const str& codec, bool codec_lock)
{
    // CodecLock goes out whether or not a codec is given. With an empty codec the command is
    // reduced to CallID and CodecLock.
    return command_body("SetCodecs")
        .text("CallID", call_id)
        .text_if_set("Codec", codec)
        .boolean("CodecLock", codec_lock)
        .finish();
}

void sns_set_codecs(const str& call_id, const str& codec, bool codec_lock)
{
    send_sns_command(set_codecs_body(call_id, codec, codec_lock));
}

str set_dialog_cid_body(const str& call_id, const str& from, const str& to, bool only)
{
    // Both From and To are written whatever they hold, so an empty one is sent as an empty field
    // and not as a missing one.
    return command_body("SetDialogCID")
        .text("CallID", call_id)
        .text("From", from)
        .text("To", to)
        .boolean("Only", only)
        .finish();
}

void sns_set_dialog_cid(const str& call_id, const str& from, const str& to, bool only)
{
    send_sns_command(set_dialog_cid_body(call_id, from, to, only));
}

str send_refer_body(const str& call_id, const str& uri, const str& from, const str& to, const str& outbound_proxy,
                    const str& registration)
{
    // Registration is the one optional field. An empty outbound_proxy still yields an
    // OutboundProxy field, just as in start_dialog_body.
    return command_body("SendRefer")
        .text("CallID", call_id)
        .text("URI", uri)
        .text("From", from)
        .text("To", to)
        .text("OutboundProxy", outbound_proxy)
        .text_if_set("Registration", registration)
        .finish();
}

void sns_send_refer(const str& call_id, const str& uri, const str& from, const str& to, const str& outbound_proxy,
                    const str& registration)
{
    send_sns_command(send_refer_body(call_id, uri, from, to, outbound_proxy, registration));
}

str send_reinvite_body(const str& call_id)
{
    return command_body("SendReinvite").text("CallID", call_id).finish();
}

void sns_send_reinvite(const str& call_id)
{
    send_sns_command(send_reinvite_body(call_id));
}

str move_ivr_body(const str& from, const str& to)
{
    // There is no CallID field in this command: from and to alone say what is moved and where it
    // goes.
    return command_body("MoveIVR").text("From", from).text("To", to).finish();
}

void sns_move_ivr(const str& from, const str& to)
{
    send_sns_command(move_ivr_body(from, to));
}

str call_mute_body(const str& call_id, bool mute)
{
    // The wanted state travels as a value, so the same command serves muting and unmuting.
    return command_body("CallMute").text("CallID", call_id).boolean("Mute", mute).finish();
}

void sns_call_mute(const str& call_id, bool mute)
{
    send_sns_command(call_mute_body(call_id, mute));
}

str conf_mute_body(const str& conference, bool mute)
{
    // Addresses a conference by the Conference field where call_mute_body addresses one leg by
    // CallID, so the two cannot replace each other and a call id does not belong here.
    return command_body("ConfMute").text("Conference", conference).boolean("Mute", mute).finish();
}

void sns_conf_mute(const str& conference, bool mute)
{
    send_sns_command(conf_mute_body(conference, mute));
}

str fax_detection_body(const str& call_id, bool fax)
{
    return command_body("FaxDetection").text("CallID", call_id).boolean("Fax", fax).finish();
}

void sns_fax_detection(const str& call_id, bool fax)
{
    send_sns_command(fax_detection_body(call_id, fax));
}

str start_t38_body(const str& call_id)
{
    return command_body("StartT38").text("CallID", call_id).finish();
}

void sns_start_t38(const str& call_id)
{
    send_sns_command(start_t38_body(call_id));
}

str send_notify_talk_body(const str& call_id, const str& event)
{
    return command_body("SendNotifyTalk").text("CallID", call_id).text("Event", event).finish();
}

void sns_send_notify_talk(const str& call_id, const str& event)
{
    send_sns_command(send_notify_talk_body(call_id, event));
}

str send_aoc_body(const str& call_id, const str& aoc)
{
    return command_body("SendAOC").text("CallID", call_id).text("AOC", aoc).finish();
}

void sns_send_aoc(const str& call_id, const str& aoc)
{
    send_sns_command(send_aoc_body(call_id, aoc));
}

str set_dialog_credentials_body(const str& call_id, const str& username, const str& password)
{
    // Username and Password are written even when empty, whereas start_dialog_body drops each of
    // them when it is not set.
    return command_body("SetDialogCredentials")
        .text("CallID", call_id)
        .text("Username", username)
        .text("Password", password)
        .finish();
}

void sns_set_dialog_credentials(const str& call_id, const str& username, const str& password)
{
    send_sns_command(set_dialog_credentials_body(call_id, username, password));
}

str set_dialog_policy_body(bool found, bool trunk, const str& call_id, const str& trusted, const str& realm,
                           const str& username, const str& password, const str& challenge_refresh)
{
    command_body b("SetDialogPolicy");
    // Found is written in both cases, so a negative result is also sent to the core and not passed
    // over in silence.
    b.text("CallID", call_id).boolean("Found", found);
    // With found false the command ends after CallID and Found, and the remaining arguments are
    // ignored, so they may be empty. With found true all six fields follow, empty ones included.
    if (found)
        b.text("Trusted", trusted)
            .text("Realm", realm)
            .text("Username", username)
            .text("Password", password)
            .text("ChallengeRefresh", challenge_refresh)
            .boolean("Trunk", trunk);
    return b.finish();
}

// found and trunk stand side by side and would compile if swapped, yet they differ in weight:
// found decides whether the policy fields go out at all, while trunk is merely one of them.
void sns_set_dialog_policy(bool found, bool trunk, const str& call_id, const str& trusted, const str& realm,
                           const str& username, const str& password, const str& challenge_refresh)
{
    send_sns_command(set_dialog_policy_body(found, trunk, call_id, trusted, realm, username, password,
                                            challenge_refresh));
}
