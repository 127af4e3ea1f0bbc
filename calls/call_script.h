// calls/call_script.h -- the part every call script shares: the script columns
// of its call object, loaded when the script object is built and written back
// when it is destroyed, and the hand-over of the call to another owner.
// Owns:    nothing beyond one script object's copies of its row's columns;
//          the row is the call object's `cobjs` row (calls/calls.h).
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
//
// A script object lives for one dispatch, on the stack: build it from the call
// object id, call one method, let it go. No state survives in the object from
// one event to the next; everything a script remembers is in these columns.
// A script names the columns it uses by references over them (`str& cursor =
// values[0];`), so its methods read as its own words.
#pragma once

#include "runtime/str.h"

class call_script {
public:
    // The call object's script columns; all empty when the row does not exist.
    explicit call_script(int call_object_id);
    // write_back().
    ~call_script();
    call_script(const call_script&) = delete;
    call_script& operator=(const call_script&) = delete;

    // Writes every column that differs from the value loaded (and remembers
    // the new values as loaded). A call object that a method removed or
    // handed over gets nothing: its row is gone or another script's.
    void write_back();
    // The call goes to another owner (route_call, another script): returns
    // the call object and sets call_object to 0, so that nothing of this
    // object is written over the new owner's columns.
    int hand_over();

    // 0 once the call was handed over.
    int call_object;
    // The script columns, as the methods read and change them.
    str leg;        // `leg`: the primary leg's row id
    str account;    // `iu`: the account that runs the script
    str state;      // `is`: the script's state word
    str prompt;     // `if`: the prompt being played
    str values[7];  // `i1` ... `i7`: scratch values
    str argument;   // `ia`

private:
    static const int column_count = 12;
    str* column_value(int column);
    str loaded[column_count];
};
