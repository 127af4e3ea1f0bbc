// calls/leg_states.cpp -- leg state words (see the header).
#include "calls/leg_states.h"

#include "db/schema.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"

void set_leg_state(int leg_id, const str& state)
{
    legs.set(leg_id, "state", state, false, false);
}

void follow_state_code(int leg_id, int state_code)
{
    if (leg_id == 0 || !legs.has_row(leg_id))
        return;
    bool answer = state_code >= 200 && state_code <= 299;
    if (answer && legs.get(leg_id, "connect").empty())
        legs.set(leg_id, "connect", walltime_now().to_text(), true, false);
    if (state_code >= 101 && state_code <= 199)
        set_leg_state(leg_id, legs.get(leg_id, "inbound") == "true" ? c_ringback : c_alerting);
    if (answer) {
        str state = legs.get(leg_id, "state");
        if (state.empty() || state == c_alerting || state == c_ringback)
            set_leg_state(leg_id, c_connected);
    }
}
