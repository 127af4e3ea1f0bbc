// webadmin/form_dispatch.h -- the form actions of the administration and user
// pages: one ordered table of actions (name, presence test, permission class,
// handler), of which the first present and permitted one runs, then the bulk
// actions of the list pages, then the page is served. Forms from another
// origin than the page's host run no action, and a GET of a cookie session
// runs an action that changes anything only when an Origin or Referer of
// this host comes with it.
// Owns:    the action tables (constant), form_action_test_seam.
// Lock:    ctrl_run_mutex, held by the caller (the web connection thread).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The actions of the fields for the request's session, then the page (an
// empty name: "reg_index.htm").
void process_form(http_request& request, const str& page, std::map<str, str>& fields);

// The field's value; empty when the form does not carry it.
str form_field(const std::map<str, str>& fields, const str& name);
// The field is present with a non-empty value.
bool form_field_present(const std::map<str, str>& fields, const str& name);
// The same, or the image-button field of that name followed by ".x".
bool form_action_present(const std::map<str, str>& fields, const str& name);

// The permission classes. The three *_dom_admin_allowed classes take level 0,
// and level 1 while their setting is not "false".
bool ac_dom_admin_allowed(const http_request& request);
bool dp_dom_admin_allowed(const http_request& request);
bool trunk_dom_admin_allowed(const http_request& request);

// Test builds only: when set, every form action handler is reported here
// just before it runs, with the action's name and the fields it is handed.
// Null in the product (nothing is reported).
extern void (*form_action_test_seam)(const str& action, const std::map<str, str>& fields);

