// provisioning/host_values.h -- the checks a setting passes before it goes
// into a host file, so that no value can add a line, a quote or a directive
// to the file.
// Owns:    nothing.
// Lock:    none (settings are read with get_setting).
// Runs on: the caller's thread (the settings form).
#pragma once

#include "runtime/str.h"

enum host_value_kind {
    host_value_ipv4,        // dotted IPv4: four numbers 0..255
    host_value_ipv4_list,   // dotted IPv4 addresses separated by "," and blanks
    host_value_host_name,   // labels of letters, digits and '-', joined by '.'
    host_value_vlan_id,     // digits
};

// One setting and what its value must be; an empty value always passes.
struct host_value_check {
    int setting;
    host_value_kind kind;
};

bool is_host_file_ipv4(const str& text);
bool is_host_file_name(const str& text);
bool host_value_fits(const str& value, host_value_kind kind);

// True when every checked setting passes. Otherwise logs "Host file <path>
// not written: invalid <setting name>" (category 0, level 0) for the first
// that does not, and gives false: the caller leaves the file as it is.
bool host_values_fit(const char* host_path, const host_value_check* checks, int count);
