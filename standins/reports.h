// standins/reports.h -- stand-in for the performance and domain status
// reports (email/) until they land: the daily performance report is not
// composed; its call is logged with what it was handed.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the callers' threads (the load sampler on the HTTP worker).
#pragma once

#include "runtime/str.h"

// Logs (category 0, level 8) "Stand-in called: send_performance_email to
// <recipients>, <n> BMP files of <a>, <b>, <c> and <d> bytes", n counting the
// images that start with "BM".
void send_performance_email(const str& recipients, const str& performance_image, const str& calls_image,
                            const str& registrations_image, const str& statistics_image);
