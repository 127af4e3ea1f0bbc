// corebus/dialog_events.cpp -- the dialog event builders.
#include "corebus/dialog_events.h"

#include "corebus/bus_words.h"
#include "media/call_port_names.h"

// Turns what happens on a call leg into one bus event per call: a builder lists its fields in
// their order and hands the list to bus_post_event. All but event_update_cid put port_field first,
// so the application can match the event to its dialog. The port's name is looked up from the slot
// while the event is built, so a builder has to run before the slot passes to another dialog.
static const str word_true = "true";

// The Call-ID field: the port's name, which tells the slot's dialogs apart.
static bus_value port_field(int slot)
{
    return bus_number(f_call_id, call_port_name(slot));
}

void event_get_dialog_policy(int slot, const str& from, const str& to, const str& transport, const str& trunk)
{
    // Trunk goes through bus_text even when it is empty, unlike in GetDialogState, where an empty
    // trunk is left out.
    bus_post_event(ev_get_dialog_policy, {port_field(slot), bus_text(f_from, from), bus_text(f_to, to),
                                          bus_text(f_transport, transport), bus_text(f_trunk, trunk)});
}

void event_get_dialog_state(const dialog_state_query& q)
{
    // The fields up to Codec are passed unconditionally; the later ones go through
    // bus_text_if_any, which leaves out an empty text. Privacy uses the same rule: true becomes
    // the word "true", false becomes an empty text and so no field.
    bus_post_event(ev_get_dialog_state,
                   {port_field(q.slot), bus_text(f_sip_id, q.sip_id), bus_text(f_from, q.from),
                    bus_text(f_to, q.to), bus_text(f_uri, q.uri), bus_text(f_transport, q.transport),
                    bus_number(f_codec, q.codec), bus_text_if_any(f_trunk, q.trunk),
                    bus_text_if_any(f_replaces, q.replaces), bus_text_if_any(f_identity, q.identity),
                    bus_text_if_any(f_id, q.id), bus_text_if_any(f_privacy, q.privacy ? word_true : str())});
}

void event_update_cid(const str& old_call_id, int slot)
{
    // Old is text because it is the id the application chose in StartDialog; New is the name that
    // later events of this leg carry as Call-ID.
    bus_post_event(ev_update_cid, {bus_text(f_old, old_call_id), bus_number(f_new, call_port_name(slot))});
}

void event_dialog_response(int slot, unsigned cseq, int code, const str& method, const str& state,
                           const str& redirect, const str& explanation, bool has_sdp)
{
    bus_post_event(ev_dialog_response,
                   {port_field(slot), bus_unsigned(f_cseq, cseq), bus_number(f_code, code),
                    bus_text(f_method, method), bus_text(f_state, state), bus_text(f_redirect, redirect),
                    bus_text(f_explanation, explanation), bus_bool(f_has_sdp, has_sdp)});
}

void event_dialog_hangup(int slot, const str& reason, const str& report)
{
    // Post this before the slot is released, as soap_set_dialog_state does, while the slot still
    // belongs to the dialog that ended.
    bus_post_event(ev_dialog_hangup,
                   {port_field(slot), bus_text(f_reason, reason), bus_text(f_report, report)});
}

void event_dialog_end(int slot)
{
    bus_post_event(ev_dialog_end, {port_field(slot)});
}

void event_dialog_dtmf(int slot, char key)
{
    // The key is sent as a one-character text, so '5' goes out as "5".
    bus_post_event(ev_dialog_dtmf, {port_field(slot), bus_text(f_dtmf, str(key, 1))});
}

void event_dialog_eof(int slot, const str& file)
{
    bus_post_event(ev_dialog_eof, {port_field(slot), bus_text(f_file, file)});
}

void event_dialog_timeout_report(int slot, const str& arg1, const str& arg2)
{
    bus_post_event(ev_dialog_timeout_report,
                   {port_field(slot), bus_text(f_arg1, arg1), bus_text(f_arg2, arg2)});
}

void event_dialog_hold(int slot, const str& state)
{
    bus_post_event(ev_dialog_hold, {port_field(slot), bus_text(f_state, state)});
}

void event_dialog_rec(int slot, const str& state)
{
    bus_post_event(ev_dialog_rec, {port_field(slot), bus_text(f_state, state)});
}

void event_cmc(int slot, const str& cmc)
{
    bus_post_event(ev_cmc, {port_field(slot), bus_text(f_cmc, cmc)});
}

void event_dialog_refer(int slot, const str& refer_to, const str& referred_by, const str& user_agent)
{
    bus_post_event(ev_dialog_refer, {port_field(slot), bus_text(f_refer_to, refer_to),
                                     bus_text(f_referred_by, referred_by), bus_text(f_user_agent, user_agent)});
}
