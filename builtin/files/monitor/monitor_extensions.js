// monitor/monitor_extensions.js -- the state line of a tile: registration,
// do-not-disturb and forwarding, each as a word with a class of its own so
// that colour is never the only sign.
(function () {
    'use strict';

    monitor.state_line = function (d) {
        var line = wac.el('p', 'tile-state');
        line.appendChild(wac.el('span', d.registered ? 'reg reg-on' : 'reg reg-off',
                                wac.text(d.registered ? 'state_registered' : 'state_unregistered')));
        if (d.dnd)
            line.appendChild(wac.el('span', 'dnd-mark', wac.text('state_dnd')));
        var forward = d.forward.all || d.forward.busy || d.forward.unanswered || '';
        if (forward)
            line.appendChild(wac.el('span', 'forward-mark', '\u2192 ' + forward));
        return line;
    };
}());
