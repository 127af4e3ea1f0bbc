// distribution/intercept.cpp -- listen, teach and barge (see the header).
#include "distribution/intercept.h"

#include <vector>

#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/lock_check.h"

namespace {

// Finds the second leg of the target's call, answers the interceptor's leg, then redirects audio
// between the three legs one direction at a time. The mode is compared with the exact words below,
// and whatever matches neither is treated as listening. The leg check comes before the first write
// or command, so a refused request leaves the tables and the media untouched.
const str intercept_barge = "barge";
const str intercept_teach = "teach";
const str intercept_dingdong = "$m/dingdong.wav";

// Answers the interceptor's leg.
void intercept_answer(int leg, const str& call_id, const str& prompt, bool analyse_dtmf)
{
    sns_set_dialog_state(leg, call_id, prompt, false, false, false, str(), analyse_dtmf, 200, c_ok, str(), false);
}

}  // namespace

bool intercept_leg_call(int target_leg, int interceptor_leg, const str& mode)
{
    expect_ctrl_run_mutex();
    str call(legs.get(target_leg, column::ref).to_int(), 0);
    std::vector<int> call_legs;
    // Legs belong to a call through `ref`, compared as decimal text. An interceptor leg with the
    // same `ref` would be counted too and make three.
    for (int row = legs.first_row_id(); row > 0; row = legs.next_row_id(row))
        if (legs.cell(row, column::ref) == call)
            call_legs.push_back(row);
    if (call_legs.size() != 2) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Cannot intercept call because there are %d call legs", (int)call_legs.size()),
                        str::null);
        return false;
    }
    int other_leg = call_legs[0] == target_leg ? call_legs[1] : call_legs[0];
    str t = legs.get(target_leg, column::id);
    str i = legs.get(interceptor_leg, column::id);
    str o = legs.get(other_leg, column::id);
    legs.set(interceptor_leg, column::tap, mode, false, false);
    if (mode == intercept_barge) {
        intercept_answer(interceptor_leg, i, intercept_dingdong, false);
        sns_set_playfile({t}, intercept_dingdong, true, false, false);
        sns_set_playfile({o}, intercept_dingdong, true, false, false);
        // The first leg is the one whose audio is sent, the second the one that receives it. The
        // path between the two parties is not touched.
        sns_change_rtp_dest(i, t);
        sns_change_rtp_dest(i, o);
        sns_change_rtp_dest(t, i);
        sns_change_rtp_dest(o, i);
    } else if (mode == intercept_teach) {
        // The empty prompt means no sound announces the coach.
        intercept_answer(interceptor_leg, i, str(), false);
        sns_change_rtp_dest(i, t);
        sns_change_rtp_dest(t, i);
        sns_change_rtp_dest(o, i);
    } else {
        // Only this mode asks for key detection on the interceptor's leg.
        intercept_answer(interceptor_leg, i, str(), true);
        sns_set_listener(t, i, str());
        legs.set(interceptor_leg, column::listener, str(target_leg, 0), false, false);
    }
    return true;
}
