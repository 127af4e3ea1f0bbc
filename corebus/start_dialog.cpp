// corebus/start_dialog.cpp -- StartDialog (see the header).
#include "corebus/start_dialog.h"

#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/dialog_events.h"
#include "media/call_port_names.h"
#include "media/leg_start.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "sip/sip_packet.h"

// How long a port allocated without any request waits for the application
// when max_ring_duration gives no bound.
static const int unattended_default_seconds = 60;

// The field names, made once: a name given as a literal would be a new text
// (an allocation and a copy) at every read of every StartDialog.
static const str sd_call_id = "CallID";
static const str sd_uri = "URI";
static const str sd_from = "From";
static const str sd_to = "To";
static const str sd_outbound_proxy = "OutboundProxy";
static const str sd_alert_info = "AlertInfo";
static const str sd_trunk = "Trunk";
static const str sd_registration = "Registration";
static const str sd_identity = "Identity";
static const str sd_clip = "CLIP";
static const str sd_privacy_style = "PrivacyStyle";
static const str sd_secure = "Secure";
static const str sd_accept_redirect = "AcceptRedirect";
static const str sd_other_side = "OtherSide";
static const str sd_username = "Username";
static const str sd_password = "Password";
static const str sd_media_destination = "MediaDestination";
static const str sd_diversion = "Diversion";
static const str sd_picture = "Picture";
static const str sd_codec = "Codec";
static const str sd_codec_lock = "CodecLock";
static const str sd_analyse_dtmf = "AnalyseDTMF";

static outbound_leg_request read_request(const bus_fields& f)
{
    outbound_leg_request r;
    r.call_id = f.get(sd_call_id);
    split_name_addr_list(r.targets, f.get(sd_uri));
    r.from = f.get(sd_from);
    r.to = f.get(sd_to);
    r.outbound_proxy = f.get(sd_outbound_proxy);
    r.alert_info = f.get(sd_alert_info);
    r.trunk = f.get(sd_trunk);
    r.registration = f.get(sd_registration);
    r.identity = f.get(sd_identity);
    r.privacy = f.get_bool(sd_clip);
    r.privacy_style = f.get(sd_privacy_style);
    r.secure = f.get_bool(sd_secure);
    r.accept_redirect = f.get_bool(sd_accept_redirect);
    // The partner named as in any command; one that ended (its slot free or
    // holding a later dialog) gives no partner.
    str other_side = f.get(sd_other_side);
    if (!other_side.empty())
        r.other_side = find_live_call_port_slot(other_side);
    r.username = f.get(sd_username);
    r.password = f.get(sd_password);
    r.media_destination = f.get(sd_media_destination);
    r.diversion = f.get(sd_diversion);
    r.picture = f.get(sd_picture);
    r.codecs = f.get(sd_codec);
    r.codec_lock = f.get_bool(sd_codec_lock);
    r.analyse_dtmf = f.get_bool(sd_analyse_dtmf);
    return r;
}

// The first field that ends up in a header line or a URI of the leg's
// requests and holds CR, LF or NUL; null when none does.
static const char* first_broken_field(const bus_fields& f)
{
    return f.first_line_break(
        {"CallID", "URI", "From", "To", "Identity", "Diversion", "Picture", "AlertInfo", "OutboundProxy", "Username"});
}

// The ring timer of a port that got no request ran out: the application
// never ended it, so the core does, as a SetDialogState of 300 or more would.
// Release cancels the timer, so the slot still holds the port it was armed
// for; a dialog started on it since keeps it.
static void release_unattended_port(int slot)
{
    if (slot < 0 || slot >= call_port_slots)
        return;
    call_port& port = call_ports[slot];
    if (port.index != slot || port.invite_done || port.multicast)
        return;
    if (log_enabled(9, 5))
        log_message(9, 5, str::format("StartDialog: port %d (Call-ID %s) got no request, released", slot,
                                      port.call_id),
                    str::null);
    event_dialog_hangup(slot, hangup_reason_bye, str());
    call_port::release(slot);
}

// The ring timer serves: a port without a request never rings, and an INVITE
// that a later state sends re-arms it for the ring bound of its own.
static void arm_unattended_release(call_port& port)
{
    int seconds = get_setting(setting_max_ring_duration).to_int();
    if (seconds < 1)
        seconds = unattended_default_seconds;
    port.ring_timer.set(&sip_thread_queue, rtimestamp::from_seconds(seconds),
                        callback(&release_unattended_port, port.index));
}

// A leg whose port is taken and announced but not yet started: the name
// tells whether the slot still holds that dialog, the partner's name whether
// the partner still holds its own.
struct pending_start {
    outbound_leg_request request;
    int slot = -1;
    int name = -1;
    int other_side_name = -1;
};
// Kept with its capacity: a leg is announced for every StartDialog.
static std::vector<pending_start> pending_starts;
static bool pending_starts_running = false;
static timeout pending_starts_timer;

static void start_pending(pending_start& p)
{
    if (p.slot < 0 || p.slot >= call_port_slots || call_port_name(p.slot) != p.name ||
        call_port::is_free(call_ports[p.slot]))
        return;
    outbound_leg_request& r = p.request;
    if (r.other_side >= 0 && r.other_side < call_port_slots &&
        (call_port_name(r.other_side) != p.other_side_name || call_port::is_free(call_ports[r.other_side])))
        r.other_side = -1;
    if (call_port_start_allocated_leg(p.slot, r) == outbound_leg_result::no_request)
        arm_unattended_release(call_ports[p.slot]);
}

void start_dialog_run_pending()
{
    expect_srv_run_mutex();
    // A call from inside a start finds its turn taken: the running walk
    // goes on to the legs announced meanwhile.
    if (pending_starts_running || pending_starts.empty())
        return;
    // Run here, the legs need no job any more.
    pending_starts_timer.cancel();
    pending_starts_running = true;
    for (size_t i = 0; i < pending_starts.size(); i++) {
        // A leg announced while one starts may move the vector: the leg is
        // taken out of it first.
        pending_start p = std::move(pending_starts[i]);
        start_pending(p);
    }
    pending_starts.clear();
    pending_starts_running = false;
}

static void run_pending_job()
{
    start_dialog_run_pending();
}

// The dispatch takes the port and announces it; preparing the port (its
// sockets, codecs and SDP) and sending the INVITE follow as a job of the SIP
// worker, which runs it once the drain returned: after a StartDialog the
// drain pauses, and this work then falls into the pause instead of before it.
void soap_start_dialog(const str& content)
{
    expect_srv_run_mutex();
    start_dialog_run_pending();
    bus_fields fields(content);
    // The masked copy of the text is made only for a refusal's log line.
    const char* broken = first_broken_field(fields);
    if (broken && refuse_line_break("StartDialog", broken, bus_text_for_log(content)))
        return;
    pending_start p;
    p.request = read_request(fields);
    p.request.local_tag = str(random_int(), 1);
    int slot = allocate_call_port(p.request.call_id, p.request.local_tag);
    if (slot < 0 || slot >= call_port_slots) {
        if (log_enabled(0, 5))
            log_message(0, 5, str::format("Cannot allocate Call-ID %s", p.request.call_id), str::null);
        return;
    }
    p.slot = slot;
    p.name = call_port_name(slot);
    p.other_side_name = call_port_name(p.request.other_side);
    event_update_cid(p.request.call_id, slot);
    pending_starts.push_back(std::move(p));
    if (!timer_is_armed(pending_starts_timer))
        pending_starts_timer.set(&sip_thread_queue, rtimestamp(), callback(&run_pending_job));
}
