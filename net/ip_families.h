// net/ip_families.h -- the switches of the address families in use.
// Owns:    system_ipv4, system_ipv6.
// Lock:    none: written by the process start-up (from the command line and
//          the IPv6 probe) before the threads run, read-only afterwards.
// Runs on: any thread.
#pragma once

extern bool system_ipv4;
extern bool system_ipv6;
