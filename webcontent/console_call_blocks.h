// webcontent/console_call_blocks.h -- the call, conference and queue blocks
// of the attendant console, and the updates posted to waiting consoles when
// a leg changes state or ends (a <Call> element) and when a call is parked
// or picked up (the empty text: it only wakes the consoles). Every value is
// XML-escaped.
// Owns:    nothing; reads `cobjs`, `legs`, `users`, `user_alias`,
//          `extensions`, `conferences`, `acds` and the queue state.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads; the application threads (updates).
#pragma once

#include <utility>
#include <vector>

#include "runtime/str.h"
#include "webcontent/console_watch.h"

// The <Call> element of the call object and leg (0: no leg, whose id, state
// and trunk are empty), written only when the calling or the called account
// is not 0 and stands in the map.
void build_console_call_xml(str& out, int call_object, int leg_id, int calling_account, int called_account,
                            const str& calling_name, const str& called_name, const watched_account_map& accounts);
// The <Call> element of the leg as its account sees it; inbound: the account
// placed the call.
str build_console_call_update(int account_id, int call_object, int leg_id, bool inbound);
// The console's update after a park or pickup: always the empty text.
str build_console_orbit_update(int account_id, int call_object, int leg_id, bool inbound);
// The <Calls> block: the domain's calls in which a watched account takes part
// (the called party of an "acd" or "hunt" call is the account it rings).
void build_console_calls_xml(str& out, const str& domain_id, const watched_account_map& accounts);
// The <conferences> block of the rooms named in the account's `pacusers`.
void build_console_conferences_xml(str& out, const str& domain_id, int account_id);
// The room's <list> of participants ("user@host" of each leg's caller);
// empty when no call of the domain reaches the room.
void build_conference_participants_xml(str& out, int domain_id, int conference_account);
// The same list with other element names (the personal console's <List>
// and <P>).
void build_participant_list(str& out, int domain_id, int conference_account, const char* list_element,
                            const char* item_element);
// The accounts of the type ("conferences" or "acds") that the account's
// `pacusers` names, each with its name as written there; none for account 0.
std::vector<std::pair<str, int>> console_chosen_accounts(const str& domain_id, int account_id, const char* type);
// The <queues> block of the queues named in the account's `pacusers`.
void build_console_queues_xml(str& out, const str& domain_id, int account_id);
