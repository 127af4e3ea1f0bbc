// media/call_port_timers.cpp -- arming the dialog timers a new dialog gets:
// the maximum call duration and the media supervision.
#include "media/call_port.h"

void call_port::set_max_duration(call_port& port, int seconds, const str& label)
{
    port.duration_label = label;
    port.duration_timer.set(&sip_thread_queue, rtimestamp::from_seconds(seconds),
                            callback(&call_port::abs_hangup, port.index));
}

void call_port::set_rtp_timeout(call_port& port, int seconds)
{
    // A recognised hang-up tone ends the call by itself; supervision stays as it is.
    if (port.tones.detected)
        return;
    port.rtp_timeout = seconds;
    port.rtp_timer.set(&sip_thread_queue, rtimestamp::from_seconds(seconds),
                       callback(&call_port::rtp_hangup, port.index));
}
