// corebus/command_dispatch.cpp -- the command table and the envelope walk.
#include "corebus/command_dispatch.h"

#include "corebus/bus_envelope.h"
#include "corebus/bus_reader.h"
#include "corebus/dialog_commands.h"
#include "corebus/dialog_state_commands.h"
#include "corebus/dns_request_command.h"
#include "corebus/leg_message_commands.h"
#include "corebus/media_commands.h"
#include "corebus/registration_message_commands.h"
#include "corebus/reset_command.h"
#include "corebus/registration_commands.h"
#include "corebus/start_dialog.h"
#include "corebus/start_t38.h"
#include "corebus/trunk_commands.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

struct bus_command {
    str name;
    bus_command_handler handler;
};

static const str envelope_name = "Envelope";
static const str body_name = "Body";

// The order in which names are tried.
static const bus_command commands[] = {
    {"SetRegisterPolicy", soap_set_register_policy},
    {"RegisterResponse", soap_register_response},
    {"SetDialogTimeout", soap_set_dialog_timeout},
    {"ClearDialogTimeout", soap_clear_dialog_timeout},
    {"SetDialogPolicy", soap_set_dialog_policy},
    {"SetDialogState", soap_set_dialog_state},
    {"StartDialog", soap_start_dialog},
    {"SetCodecs", soap_set_codecs},
    {"SendRefer", soap_send_refer},
    {"SendReinvite", soap_send_reinvite},
    {"SetDialogCID", soap_set_dialog_cid},
    {"SetListener", soap_set_listener},
    {"SetupTrunk", soap_setup_trunk},
    {"DeleteTrunk", soap_delete_trunk},
    {"ReregisterTrunk", soap_reregister_trunk},
    {"SetDialogCredentials", soap_set_dialog_credentials},
    {"SendNotify", soap_send_notify},
    {"SendNotifyTalk", soap_send_notify_talk},
    {"DeleteFile", soap_delete_file},
    {"FaxDetection", soap_fax_detection},
    {"CallMute", soap_call_mute},
    {"ConfMute", soap_conf_mute},
    {"PlayConferenceAnnoucement", soap_play_conference_annoucement},
    {"StartT38", soap_start_t38},
    {"SetRecording", soap_set_recording},
    {"ChangeRecordFilename", soap_change_record_filename},
    {"SetPlayfile", soap_set_playfile},
    {"SetPlaybackSpeed", soap_set_playback_speed},
    {"SetMohFile", soap_set_moh_file},
    {"ChangeRTPDest", soap_change_rtp_dest},
    {"ConnectCalls", soap_connect_calls},
    {"Reset", soap_reset},
    {"SendMessage", soap_send_message},
    {"DNSRequest", soap_dns_request},
    {"SendPassword", soap_send_password},
    {"SetPassword", soap_set_password},
    {"MoveIVR", soap_move_ivr},
    {"SendAOC", soap_send_aoc},
};

bus_command_handler bus_command_find(const str& local_name)
{
    for (const bus_command& c : commands)
        if (c.name == local_name)
            return c.handler;
    return nullptr;
}

// The handler named by an element's local name, null for none.
static bus_command_handler handler_of(const char* b, const bus_element& e)
{
    if (e.name_to == e.name_from)
        return nullptr;
    for (const bus_command& c : commands)
        if (c.name.equals(b + e.name_from, e.name_to - e.name_from))
            return c.handler;
    return nullptr;
}

// Runs the commands of one Body's content, [from, to) of the text's block;
// true when one was StartDialog.
static bool run_body(const str& text, int from, int to)
{
    const char* b = text.block_bytes();
    bool started = false;
    bus_element element;
    for (int at = from; bus_next_element(b, at, to, element); at = element.stop) {
        bus_command_handler handler = handler_of(b, element);
        if (!handler)
            continue;
        // A leg a StartDialog announced starts before any later command.
        start_dialog_run_pending();
        handler(text.slice_at(element.content_from, element.content_to));
        if (handler == soap_start_dialog)
            started = true;
    }
    return started;
}

// The envelope is read in place: the root is the first named element
// (declarations and comments before it skipped), its Body elements are
// walked in document order and their commands run.
bool dispatch_sns_command(const str& text)
{
    expect_srv_run_mutex();
    if (text.empty())
        return false;
    const char* b = text.block_bytes();
    bus_element root;
    if (!bus_root_element(text, root) || !bus_element_is(b, root, envelope_name)) {
        if (log_enabled(9, 5))
            log_message(9, 5, "SOAP: Unrecognized type, expect envelope", bus_text_for_log(text));
        return false;
    }
    bool started = false;
    bus_element part;
    for (int at = root.content_from; bus_next_element(b, at, root.content_to, part); at = part.stop)
        if (bus_element_is(b, part, body_name) && run_body(text, part.content_from, part.content_to))
            started = true;
    return started;
}
