// webcontent/page_fragment_hooks.h -- the page variables whose text is built
// by the folders above webcontent/ that own the data (the lists and forms of
// the administration pages): one entry per variable, found by the variable's
// name. Each entry reads what it needs of the session and the marker's
// arguments and appends its text to the request's page buffer.
// While an entry is null its variable writes nothing (logged as unknown).
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with the generators
//          page_fragment_<name> that webadmin/page_fragments.h declares.
// Owns:    page_fragments.
// Lock:    none of its own: written once at start-up; the entries run with
//          ctrl_run_mutex held, as every page variable.
// Runs on: the web connection threads.
//
// Adding a variable: write its generator page_fragment_<name> (declared in
// webadmin/page_fragments.h), then add the one line X(<name>) to
// PAGE_FRAGMENT_NAMES below; the table member, the name lookup and the
// wiring all follow from that line.
#pragma once

#include "runtime/str.h"

class http_request;

#define PAGE_FRAGMENT_NAMES(X) \
    X(domain_list) \
    X(user_list) \
    X(user_index) \
    X(accounts_nav) \
    X(column_headers) \
    X(mac_list) \
    X(dial_plan_list) \
    X(dial_plan_link_list) \
    X(dial_plan_show) \
    X(dial_plan_txt) \
    X(load_dialplan) \
    X(queue_list) \
    X(queue_history) \
    X(queue_agents) \
    X(button_list) \
    X(button_show) \
    X(button_user) \
    X(button_profile_txt) \
    X(call_list) \
    X(call_history) \
    X(missed) \
    X(allcalls) \
    X(pac_missed) \
    X(pac_allcalls) \
    X(mailbox) \
    X(pac_mailbox) \
    X(adrbook_list) \
    X(padrbook_list) \
    X(dadrbook_list) \
    X(pac_adrbook) \
    X(pac_adrbook_iphone) \
    X(load_adrbook) \
    X(trunk_list) \
    X(trunk_link_list) \
    X(trunk_txt) \
    X(load_trunk) \
    X(load_rates)

// command is the whole marker (field 0 the name), group the page's dictionary
// group, which is also the file name of the page being expanded.
typedef void (*page_fragment_fn)(http_request& request, const str& command, const str& group);

struct page_fragment_hooks {
#define PAGE_FRAGMENT_MEMBER(name) page_fragment_fn name;
    PAGE_FRAGMENT_NAMES(PAGE_FRAGMENT_MEMBER)
#undef PAGE_FRAGMENT_MEMBER
};
extern page_fragment_hooks page_fragments;

// Runs the variable when name is one of the table's: true (also when its
// entry is still null, which writes nothing). False for any other name.
bool expand_page_fragment(http_request& request, const str& name, const str& command, const str& group);
