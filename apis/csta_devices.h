// apis/csta_devices.h -- the CSTA capability and directory requests: the fixed
// switching-function capabilities and features, the empty device snapshot,
// the list of a domain's extensions (sent behind its response in frames of
// its own, several when one would exceed the frame's 16-bit length) and the
// logical-device information of an extension with its registered phones.
// A device is an account named "name@domain"; a request limited to one
// domain (a session's) treats a device of another domain as unknown.
// Owns:    nothing; reads `domains`, `users`, `extensions` and `registrations`
//          (expired registrations met on the way are deleted).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The reply bodies of the two fixed queries (without frame).
str csta_switching_function_caps_body();
str csta_features_body();

str csta_get_switching_function_caps(const str& header);
str csta_get_csta_features(const str& header);
str csta_snapshot_device(const str& header);
// The response and behind it the device frames of the domain (0: the first
// domain of the table).
str csta_get_switching_function_devices(const str& header, int domain);
// The device frames for the cross-reference id: the names in byte-wise
// order, each frame under 65 536 bytes, lastSegment "true" on the last only.
str csta_device_list(const str& cross_reference_id, int domain);
// The logical-device information of the device named in the content;
// "invalidDeviceID" when it names no enabled account (of the domain, when
// domain is not 0).
str csta_get_logical_device_information(const str& header, const str& content, int domain);
