// webcontent/pac_calls.h -- the personal assistant console's blocks of one
// account name: its calls (<Calls> of <Call> elements, as the name sees each
// ordinary, hunt-group and queue call of the domain) and the queues whose
// agents list the name (<AS>). Every value is XML-escaped.
// Owns:    nothing; reads `cobjs`, `legs`, `users`, `user_alias`, `acds` and
//          the queue state.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include <vector>

#include "runtime/str.h"

// The <Calls> block of the name: the domain's call objects in row order that
// concern it; empty when none does. display: the calls end in
// "<Display>yes</Display>", else "no".
void build_pac_calls_xml(str& out, const str& domain_id, const str& name, bool display);
// An ordinary call of the given type: the leg of the name's account in it.
void build_pac_call_xml(str& out, const str& type, int call_object, int domain_id, const str& name, bool display);
// A hunt-group call: the name is its caller, its group or the member rung.
void build_pac_hunt_call_xml(str& out, int call_object, int domain_id, const str& name, bool display);
// A queue call: as a hunt-group call, its queue state in place of its state;
// the connected caller sees "queue(agent)".
void build_pac_acd_call_xml(str& out, int call_object, int domain_id, const str& name, bool display);
// The domain's queue accounts in row order: one walk of the domain's accounts
// per state answer, not one per extension it lists.
std::vector<int> domain_queue_accounts(const str& domain_id);
// The <AS> block: those queues whose agents list the name, each with the
// name's agent status; empty when no queue lists it.
void build_agent_queue_status_xml(str& out, const str& domain_id, const std::vector<int>& queues, const str& name);
