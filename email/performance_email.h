// email/performance_email.h -- the daily performance report to the
// administrators (email_list_performance): the page email_performance.htm
// with the system's uptime, memory, call, packet, email and session figures,
// and the four day images as related BMP parts, from the global sender.
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller (settings, tables, pages);
//          email_spool_mutex inside queue_email.
// Runs on: the HTTP worker (the load sampler's day wrap).
#pragma once

#include "email/email_template.h"
#include "runtime/str.h"

// "<days> HH:MM:SS".
str format_uptime(int64_t seconds);
// Megabytes (bytes shifted right by 20) and "MB ", the blank included.
str format_mem_usage(unsigned bytes);
// "Sessions: PAC=%d, HTTP=%d; Threads: SIP=%d, HTTP=%d".
str format_sessions_stat();
// The variables of email_performance.htm.
email_template_vars performance_vars();
// One message per address of the ";" list that parses; nothing without a
// global sender (logged). The images are BMP files, in the order of their
// Content-Ids performance.bmp, calls.bmp, registrations.bmp and mos.bmp.
void send_performance_email(const str& recipients, const str& performance_image, const str& calls_image,
                            const str& registrations_image, const str& statistics_image);
