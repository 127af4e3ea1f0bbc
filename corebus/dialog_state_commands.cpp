// corebus/dialog_state_commands.cpp -- SetDialogState and SetDialogPolicy
// (see the header).
#include "corebus/dialog_state_commands.h"

#include "corebus/bus_fields.h"
#include "corebus/dialog_events.h"
#include "media/call_port.h"
#include "media/leg_invite.h"
#include "media/leg_routing.h"
#include "media/port_media.h"
#include "media/rtcp.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"

namespace {

const str f_call_id = "CallID";
const str f_state_code = "StateCode";
const str f_state_reason = "StateReason";
const str f_play_file = "PlayFile";
const str f_play_loop = "PlayLoop";
const str f_play_alert = "PlayAlert";
const str f_conf_dest = "ConfDest";
const str f_analyse_dtmf = "AnalyseDTMF";
const str f_picture = "Picture";
const str f_cache = "Cache";
const str f_ring180 = "Ring180";
const str f_moderator = "Moderator";
const str f_trusted = "Trusted";
const str f_realm = "Realm";
const str f_username = "Username";
const str f_password = "Password";
const str f_challenge_cancel = "ChallengeCancel";
const str f_challenge_bye = "ChallengeBye";
const str f_challenge_other = "ChallengeOther";
const str f_trunk = "Trunk";

call_port* named_port(const bus_fields& fields)
{
    return find_live_call_port(fields.get(f_call_id));
}

// A dialog exists once a request was received or sent on the port: each
// leaves a route set behind.
bool has_dialog(const call_port& port)
{
    return !port.route_sets.empty();
}

// What the leg plays and which conference it is in; the same play text or
// conference as before changes nothing.
void store_media_fields(call_port& port, const bus_fields& fields)
{
    call_port_set_play_file(port, fields.get(f_play_file), fields.get_bool(f_cache));
    call_port_set_conference(port, fields.get_conference_id(f_conf_dest));
    port.report_dtmf = fields.get_bool(f_analyse_dtmf);
    port.play_loop = fields.get_bool(f_play_loop);
    port.play_alert = fields.get_bool(f_play_alert);
}

} // namespace

void soap_set_dialog_state(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SetDialogState", fields.first_line_break({"StateReason", "Picture"})))
        return;
    int code = fields.get_int(f_state_code);
    call_port* found = named_port(fields);
    if (!found) {
        if (code < 300 && log_enabled(0, 5))
            log_message(0, 5,
                        str::format("Not setting dialog state of non-existing call port (call-id=%s)",
                                    fields.get(f_call_id)),
                        str::null);
        return;
    }
    call_port& port = *found;
    if (!has_dialog(port)) {
        if (code < 300)
            return;
        int slot = port.index;
        event_dialog_hangup(slot, hangup_reason_bye, str::null);
        call_port::release(slot);
        return;
    }
    port.state_known = true;
    store_media_fields(port, fields);
    str ring180 = fields.get(f_ring180);
    if (!ring180.empty())
        port.ring_without_sdp = ring180.equals_nocase("true");
    str picture = fields.get(f_picture);
    if (!picture.empty())
        port.picture = picture;
    call_port_set_state_code(port, code, fields.get(f_state_reason));
    port.moderator = fields.get_bool(f_moderator);
    // The application's decision starts the leg's media: an answered inbound
    // leg gets no other start, and what it plays needs the clock running.
    // A code that hung the port up and released it leaves nothing to start.
    if (!call_port::is_free(port))
        call_port_schedule_rtcp_update(port);
}

void soap_set_dialog_policy(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SetDialogPolicy", fields.first_line_break({"Realm"})))
        return;
    call_port* found = named_port(fields);
    if (!found)
        return;
    call_port& port = *found;
    port.trusted = fields.get(f_trusted);
    port.auth_realm = fields.get(f_realm);
    port.auth_user = fields.get(f_username);
    port.auth_pass = fields.get(f_password);
    port.challenge_cancel = fields.get_bool(f_challenge_cancel);
    port.challenge_bye = fields.get_bool(f_challenge_bye);
    port.challenge_other = fields.get_bool(f_challenge_other);
    port.policy_known = true;
    if (!fields.get_bool(f_trunk))
        call_port_set_trunk(port, str::null);
    call_port_replay_policy_queue(port);
}
