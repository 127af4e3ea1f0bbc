// monitor/monitor_calls.js -- the calls of a tile, one line each: direction,
// other party and the leg's state.
(function () {
    'use strict';

    monitor.call_lines = function (d) {
        var list = wac.el('ul', 'tile-calls');
        d.calls.forEach(function (entry) {
            var item = wac.el('li', entry.outgoing ? 'call out' : 'call in', wac.call_text(entry));
            item.setAttribute('data-peer', entry.peer);
            list.appendChild(item);
        });
        return list;
    };
}());
