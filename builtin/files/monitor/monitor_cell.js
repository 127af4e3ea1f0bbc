// monitor/monitor_cell.js -- one tile of the grid: number, name, state line
// and calls, filled with text only.
(function () {
    'use strict';

    monitor.fill_tile = function (tile, d) {
        wac.clear(tile);
        tile.className = 'tile state-' + d.state + (d.dnd ? ' is-dnd' : '') +
            (d.registered ? ' is-registered' : '');
        tile.setAttribute('data-account', d.account);
        var head = wac.el('p', 'tile-head');
        head.appendChild(wac.el('span', 'dot'));
        head.appendChild(wac.el('span', 'tile-account', d.account));
        head.appendChild(wac.el('span', 'tile-name', d.name));
        tile.appendChild(head);
        tile.appendChild(monitor.state_line(d));
        tile.appendChild(monitor.call_lines(d));
    };
}());
