// trunkcalls/trunk_removal.h -- removing trunks, and switching trunks off and
// on, from the web's trunk list and the SOAP interface.
// Owns:    nothing; deletes the trunk's CO-line accounts, its
//          `dial_plan_entry` rows and its `trunks` row, writes `dis`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads (forms, SOAP).
//
// The core hears of every change through the change callback of the trunks
// table (calls/trunk_setup.h): a deleted row sends DeleteTrunk, a written
// `dis` SetupTrunk. Ids without a row are passed over without a message.
#pragma once

#include <vector>

// The trunk with its CO-line accounts and the dial-plan entries that route
// to it. True in every case.
bool delete_trunk(int trunk_id);
// delete_trunk for each id, in the order given.
void delete_selected_trunks(const std::vector<int>& trunk_ids);
// `dis` "true" (disable) or "false" (enable) for each id, each row written
// and announced at once: one SetupTrunk per trunk.
void disable_selected_trunks(const std::vector<int>& trunk_ids);
void enable_selected_trunks(const std::vector<int>& trunk_ids);
