// bench/listed_calls.h -- 256 call objects of two legs each (512 legs),
// every column the call status listing shows filled, in the tables of a
// fresh working directory: the calls of the listing benchmarks.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include "calls/calls.h"
#include "db/schema.h"
#include "db/schema_load.h"

// The constructor does all the work: it enters a new temporary directory, loads the table schema
// there and then adds the calls, each followed by its two legs, which are given the call's row.
// There is no destructor, so the process stays in that directory and the rows outlive the object.
struct listed_calls {
    listed_calls()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char dir[] = "/tmp/listed_calls.XXXXXX";
        if (mkdtemp(dir) && chdir(dir) == 0)
            load_table_schema();
        const char* call_columns[] = {"id", "leg", "from", "to", "ss", "st", "dw", "dr", "dt", "hs",
                                      "dh", "tr", "state", "type", "is", "if", "i1", "i2", "i3", "i4",
                                      "i5", "i6", "iu", "ia", "domain", "clip", "lang", "history",
                                      "diversion", "loop", "cmc", "priority"};
        const char* leg_columns[] = {"ext", "trunk", "reg", "state", "connect", "digits", "stamp", "symbol",
                                     "party", "cu", "cr", "cp", "cd", "cc", "codec", "tap", "listener",
                                     "source", "rec", "pic", "prio", "tapi"};
        for (int i = 1; i <= 256; i++) {
            int call = cobjs.new_row(false);
            // Values differ by column and call: "from" of the third call becomes "from-3 <x>".
            for (const char* c : call_columns)
                cobjs.set(call, c, str::format("%s-%d <x>", c, i), false, false);
            for (int k = 0; k < 2; k++) {
                // The ids never repeat: call 1 gets 2 and 3, call 2 gets 4 and 5, call 256 gets
                // 512 and 513.
                int leg = new_leg(k == 0, str::format("%d", 2 * i + k), make_call_id(),
                                  "\"Alice\" <sip:41@example.com>", "<sip:42@example.com>", call, true);
                // The suffix here is the row new_leg returned, not the id passed to it.
                for (const char* c : leg_columns)
                    legs.set(leg, c, str::format("%s-%d", c, leg), false, false);
            }
        }
    }
};
