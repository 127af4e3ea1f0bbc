// monitor/monitor_csta_scripts.js -- a new tile answers the mouse: a click
// opens its controls, which post through wac/js/csta.js.
(function () {
    'use strict';

    monitor.watch_tile = function (tile) {
        tile.addEventListener('click', function () { monitor.open_tile(tile); });
    };
}());
