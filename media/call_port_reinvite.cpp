// media/call_port_reinvite.cpp -- a new offer to the peer of a running leg.
#include "media/call_port_controls.h"
#include "media/codec_negotiation.h"
#include "media/leg_requests.h"
#include "media/leg_sdp.h"
#include "runtime/log.h"

// The decimal text plus one, of any length: the origin's version starts as a
// random number and may outgrow an int. A text that is not all digits (never
// ours) is left as it is.
static str reinvite_next_version(const str& version)
{
    str out = version;
    char* digits = out.buffer();
    int n = out.length();
    for (int k = 0; k < n; k++)
        if (digits[k] < '0' || digits[k] > '9')
            return version;
    int i = n - 1;
    while (i >= 0 && digits[i] == '9')
        digits[i--] = '0';
    if (i >= 0) {
        digits[i]++;
        return out;
    }
    return str("1") + out;
}

void call_port_send_reinvite(call_port& port)
{
    if (port.index < 0)
        return;
    if (port.invite_outstanding) {
        if (log_enabled(1, 5))
            log_message(1, 5, str::format("Call %s: re-INVITE not sent while the last INVITE is not finished",
                                          port.call_id), str::null);
        return;
    }
    update_codecs(port);
    if (port.available_codecs.empty()) {
        if (log_enabled(2, 5))
            log_message(2, 5, str::format("Call %s: re-INVITE not sent without a codec", port.call_id),
                        str::null);
        return;
    }
    call_port_build_local_media(port);
    port.local_sdp.session_version = reinvite_next_version(port.local_sdp.session_version);
    call_port_send_invite(port);
}
