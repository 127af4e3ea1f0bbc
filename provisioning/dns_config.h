// provisioning/dns_config.h -- the name server's files under the
// host-administration root: /etc/bind/named.conf, the forward zone
// /etc/bind/db.calyx.forward and the reverse zone /etc/bind/db.calyx.reverse,
// written whole from fixed texts and the settings dns_forwarder1,
// dns_forwarder2, dns_domain_name and eth1_address; the forwarders are read
// back at every settings load.
// Owns:    nothing: the settings store holds every value.
// Lock:    none of its own (get_setting and set_setting take the store's
//          lock); the settings form writes with ctrl_run_mutex held.
// Runs on: the settings form's web connection thread (writing); the thread
//          that loads the settings (reading).
#pragma once

#include "runtime/str.h"

// The three files, in this order; each is written even when an earlier one
// was not. A file whose settings fail their checks is left as it was.
void write_dns_server_config();
void write_named_conf();
void write_forward_zone();
void write_reverse_zone();

// The texts of the two zones from the settings. The serials are fixed, so the
// same settings give the same bytes.
str build_forward_zone();
str build_reverse_zone();

// Field index of a dotted text: runs of dots are one separator, a leading dot
// is skipped; a missing field is empty.
str dotted_field(const str& text, int index);

// dns_forwarder1 and dns_forwarder2 from the two lines after a "forwarders"
// line of named.conf. True when the file had content.
bool read_dns_forwarders();
