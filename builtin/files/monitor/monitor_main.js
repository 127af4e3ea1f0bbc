// monitor/monitor_main.js -- usr_monitor.htm starts here: the keys of the
// grid and the long poll.
(function () {
    'use strict';

    function start() {
        wac.refresh = monitor.redraw;
        wac.search_box();
        document.getElementById('tiles').addEventListener('keydown', monitor.grid_keys);
        monitor.start_polling();
    }

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
}());
