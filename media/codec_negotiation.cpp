// media/codec_negotiation.cpp -- the preference and available codec lists of
// a port, and the SRTP profile of a secure leg.
#include "media/codec_negotiation.h"

#include <set>

#include "runtime/log.h"

// Keeps a port's two codec lists: the preference, taken from the application's text or the
// system's list, and the available codecs worked out from it. set_codecs stores only the
// preference, so update_codecs has to run afterwards before a change reaches an offer or answer.
// That step filters against the offer being answered and moves one codec shared with the bridged
// port to the front.
void set_codecs(call_port& port, const str& codec_text, bool lock)
{
    if (!codec_text.empty()) {
        port.codec_preference.clear();
        str rest = codec_text.trim(str::lws);
        while (!rest.empty()) {
            int blank = rest.find(str(" "));
            str word = blank < 0 ? rest : rest.left(blank);
            rest = blank < 0 ? str() : rest.substr(blank).trim(str::lws);
            int codec = parse_codec_list(word);
            if (codec >= 0)
                port.codec_preference.push_back(codec);
        }
        // A text that named telephone-event already now holds it twice, which does no harm:
        // update_codecs merely notes that it was seen. A text without a known codec leaves this
        // entry alone, and the available list then comes out empty.
        port.codec_preference.push_back(codec_dtmf);
    } else
        port.codec_preference = local_codec_maping.preference;
    port.codec_lock = lock;
    if (log_enabled(2, 7)) {
        int count = (int)port.codec_preference.size();
        log_message(2, 7,
                    str::format("set_codecs: for %s codecs \"%s\", codec_preference count %d",
                                format_arg(port.call_id), format_arg(codec_text), format_arg(count)),
                    str::null);
    }
}

// While answering an offer, a codec the offer lacks cannot be used.
static bool offer_lacks(const call_port& port, int codec)
{
    // Outside state 1 nothing is filtered. In state 1 the port's own codec map decides: a codec
    // without a payload number there is left out.
    if (port.oa_state != 1 || port.codec_map.codec_to_payload(codec) >= 0)
        return false;
    if (log_enabled(2, 9)) {
        str name = get_codec_name(codec);
        log_message(2, 9,
                    str::format("update_codecs for %s: Other side does not support codec %s",
                                format_arg(port.call_id), format_arg(name)),
                    str::null);
    }
    return true;
}

// Telephone-event is only remembered: it goes last, and only after audio.
static void take_codec(call_port& port, int codec, bool& dtmf_seen)
{
    if (codec == codec_dtmf) {
        dtmf_seen = true;
        return;
    }
    port.available_codecs.push_back(codec);
    if (log_enabled(2, 9)) {
        str name = get_codec_name(codec);
        log_message(2, 9,
                    str::format("update_codecs for %s: adding codec %s to available list",
                                format_arg(port.call_id), format_arg(name)),
                    str::null);
    }
}

void update_codecs(call_port& port)
{
    // Keeps the codec moved to the front from being listed again by the second loop, and drops
    // repeats in the preference.
    std::set<int> taken;
    bool dtmf_seen = false;
    port.available_codecs.clear();
    if (port.peer >= 0 && port.peer < call_port_slots) {
        const call_port& other = call_ports[port.peer];
        // With the preference A, B, C and a peer that can take B and C, this loop takes B and
        // stops; the next one adds A and C, giving B, A, C.
        for (int codec : port.codec_preference) {
            if (offer_lacks(port, codec))
                continue;
            if (other.codec_map.codec_to_payload(codec) < 0)
                continue;
            take_codec(port, codec, dtmf_seen);
            taken.insert(codec);
            break;
        }
    }
    for (int codec : port.codec_preference) {
        if (offer_lacks(port, codec) || taken.count(codec))
            continue;
        take_codec(port, codec, dtmf_seen);
        taken.insert(codec);
    }
    // Telephone-event cannot carry a call by itself, so without an audio codec the list stays
    // empty, and call_port_send_reinvite then sends nothing.
    if (dtmf_seen && !port.available_codecs.empty())
        port.available_codecs.push_back(codec_dtmf);
    if (log_enabled(2, 9)) {
        int preferred = (int)port.codec_preference.size();
        int available = (int)port.available_codecs.size();
        log_message(2, 9,
                    str::format("update_codecs for %s: codec_preference size %d, available codecs size %d",
                                format_arg(port.call_id), format_arg(preferred), format_arg(available)),
                    str::null);
    }
}

// Passing false lifts the requirement but keeps a secure profile set earlier in the dialog.
void call_port::set_srtp_profile(call_port& port, bool secure)
{
    port.srtp_required = secure;
    // Only a secure leg changes the profile: each new dialog starts at RTP/AVP.
    if (secure)
        port.profile = m_line::m_rtp_savp;
}
