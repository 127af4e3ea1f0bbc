// monitor/monitor_server_scripts.js -- the monitor's side of the long poll
// (wac/js/ajax.js): each answer updates the state and redraws the grid and
// the side panes.
(function () {
    'use strict';

    monitor.redraw = function () {
        monitor.render_grid();
        monitor.render_queues();
        monitor.render_rooms();
    };

    monitor.start_polling = function () {
        wac.start_polling({
            full: function (doc) { wac.apply_full(doc); monitor.redraw(); },
            partial: function (doc) { wac.apply_partial(doc); monitor.redraw(); },
            notice: wac.notice
        });
    };
}());
