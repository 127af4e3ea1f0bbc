// standins/status_counts.h -- stand-in for the sizes that the status dump
// prints of lists not built yet: the web status pages' pending long-poll
// requests for the ACD agent and call lists (replaced when the status pages
// land) and the provisioning user-agent list `pnp_ua` (replaced when
// provisioning lands). Each reads 0.
// Owns:    nothing.
// Lock:    none.
// Runs on: the caller's thread (the status dump).
#pragma once

int ajax_acd_agents_count();
int ajax_acd_calls_count();
int pnp_ua_count();
