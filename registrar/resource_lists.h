// registrar/resource_lists.h -- subscriptions that watch many accounts at
// once (SUBSCRIBE with "Supported: eventlist"): the members come from the
// subscriber's own list of name patterns, `presence` for presence lists and
// `buddies` for dialog lists.
// Owns:    the volatile table `regidx`: one row per member of a list
//          subscription, which makes the subscription one of the member's
//          watchers (find_subscriptions); the rows go with their
//          registration row (delete_registration_row) or when the same
//          subscription is answered again.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (the handling of a new or refreshed subscription).
#pragma once

#include <map>

#include "runtime/str.h"

// Account name -> account id, in bytewise name order.
typedef std::map<str, int> list_members;

// Answers a presence list subscription: one rlmi list document naming every
// member; the members' later changes reach it as PIDF documents.
void send_presence_list(int owner_account_id, int registration_row);
// Answers a dialog list subscription: one dialog-info part per member, each
// with the subscription's next version; later changes reach it as single
// dialog-info documents.
void send_dialog_list(int owner_account_id, int registration_row);
// The bodies of the two answers: each first replaces the subscription's
// `regidx` rows by the members found now; the dialog list takes one version
// of the subscription's `dv` per member.
str build_presence_list(int owner_account_id, int registration_row);
str build_dialog_list(int owner_account_id, int registration_row);
// The content type of a presence list of the owner.
str presence_list_content_type(int owner_account_id);
// The extensions of the domain (the owner left out) whose names match one of
// the patterns in the owner's extension column and that let the owner watch
// them.
void collect_list_members(int domain_id, int owner_account_id, list_members& out_members, const str& column);
// One `regidx` row: the member watched by the registration for the event.
void add_list_member(int member_account_id, const str& registration_row, const str& event);
