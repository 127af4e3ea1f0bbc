// registrar/button_state.h -- what a phone key shows of the account it
// watches: an extension, a hunt group, an ACD queue, a CO line, a service
// flag or a script account, computed from the call tables each time a key is
// printed.
// Owns:    nothing; reads `users`, `cobjs`, `legs`, `colines`, the extension
//          columns and the domain's `code_connect`, and keeps no state.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, timers, web requests).
#pragma once

#include "runtime/str.h"

// The state of one key, each text under the one-letter name it is printed
// with in the key's entry of a button list; all empty until a rule fills them.
struct button_state {
    str k;   // number: the key's `number`
    str c;   // lamp: "on", "off", "hold", "pickup", "park"; empty is idle
    str x;   // class: "ext", "group", "queue", "line", "flag", "mwi"
    str i;   // party: user part of the other party of the watched call
    str b;   // direction of the watched call: "in", "out"
    str n;   // target the phone dials or sends when the key is pressed
    str a;   // action: "invite", "message", "seize", "release"
    str l;   // label
    str m;   // mailbox counts of a watched extension ("2/5")
    str s;   // status words of a watched extension: "dnd", "offline"
    str f;   // forwarding of a watched extension: "always " or "busy " and the target
    str d;   // display name of a watched extension
    str o;   // cell key: "local", "remote"
};

// Lamp states, classes, actions and directions.
extern const str c_button_on;        // "on"
extern const str c_button_off;       // "off"
extern const str c_button_hold;      // "hold"
extern const str c_button_pickup;    // "pickup"
extern const str c_button_park;      // "park"
extern const str c_button_invite;    // "invite"
extern const str c_button_message;   // "message"
extern const str c_button_in;        // "in"
extern const str c_button_out;       // "out"

// Fills the key's fields for the watched account by its type: x, c, i, b, n,
// a, l, and for an extension in the long form also s, m, d and f. Nothing
// for account 0; a missing row reads as empty cells.
void account_button_state(int account_id, button_state& state, bool long_form);
// c, n and a for one call as its state word shows it: ringing calls can be
// picked up (unless they run to a trunk), held calls taken back.
void call_button_state(int call_object, int leg, int domain_id, const str& state_word, button_state& state);
// The target that connects a phone to the leg: the domain's `code_connect`
// and the leg's row id, action "invite". Without a code both stay as they
// were and the gap is logged.
void connect_code_target(int domain_id, int leg, str& out_n, str& out_a);
// An extension's `first_name` and `display_name`, joined by one blank when
// both are set.
str extension_display_text(int account_id);
// The leg's other party (user part of its `to`) and its direction.
void leg_party_state(int leg, str& out_i, str& out_b);
