// sip/request_admission.cpp -- the To tag of a new request and the two limits
// a new call passes before it gets a call port (see request_router.h).
#include "runtime/log.h"
#include "runtime/time.h"
#include "security/md5.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/request_router.h"
#include "sip/request_router_hooks.h"

namespace {

// Arrival times of the new INVITEs admitted within the last second. A fixed
// ring keeps the check cheap under a flood; head == tail means empty.
const int invite_ring_size = 256;
rtimestamp invite_times[invite_ring_size];
int invite_times_tail = 0;
int invite_times_head = 0;

} // namespace

void assign_to_tag(sip_packet& request)
{
    str text = request.request_uri.get_text() + str(" ") + request.call_id;
    request.to.set_tag(md5_hex(text).left(10));
}

bool invite_rate_exceeded()
{
    str setting = get_setting(setting_max_udp_invite);
    int limit = setting.is_number() ? setting.to_int() : 0;
    if (limit <= 0)
        return false;
    rtimestamp now = rtimestamp::now();
    while (invite_times_tail != invite_times_head && now.ms_since(invite_times[invite_times_tail]) > 999)
        invite_times_tail = (invite_times_tail + 1) % invite_ring_size;
    int count = (invite_times_head - invite_times_tail + invite_ring_size) % invite_ring_size;
    if (count > invite_ring_size - 3 || count > limit)
        return true;
    invite_times[invite_times_head] = now;
    invite_times_head = (invite_times_head + 1) % invite_ring_size;
    return false;
}

bool cpu_limit_exceeded()
{
    str setting = get_setting(setting_performance_limit);
    if (setting.empty())
        return false;
    int limit = setting.to_int();
    int load = router_load_calls.current_load ? router_load_calls.current_load() : 0;
    if (limit < 1 || limit > 99 || load <= limit)
        return false;
    if (log_enabled(0, 2))
        log_message(0, 2, str("CPU limit exceeded, rejecting incoming call"), str::null);
    if (router_event_calls.admin_email)
        router_event_calls.admin_email(
            get_setting_name(setting_email_cpu_limit), str("CPU Limit"),
            str::format("CPU meter shows %d, which is over the threshold of %d. Therefore, a new call has been rejected",
                        load, limit),
            str::null);
    return true;
}
