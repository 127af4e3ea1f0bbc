// standins/status_counts.h -- stand-in for the size that the status dump
// prints of a list not built yet: the provisioning user-agent list `pnp_ua`
// (replaced when provisioning lands). It reads 0.
// Owns:    nothing.
// Lock:    none.
// Runs on: the caller's thread (the status dump).
#pragma once

int pnp_ua_count();
