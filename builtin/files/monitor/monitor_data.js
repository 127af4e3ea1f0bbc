// monitor/monitor_data.js -- what a tile shows of an account, gathered from
// the console's state (wac/js/data.js): its name, state and calls.
(function () {
    'use strict';

    monitor.tile_data = function (a) {
        return {
            account: a.account,
            name: wac.display_name(a) === a.account ? '' : wac.display_name(a),
            state: wac.state_of(a),
            dnd: a.dnd,
            registered: a.registered,
            voicemail: a.voicemail,
            forward: a.forward,
            calls: wac.calls_of(a.account)
        };
    };
}());
