// monitor/monitor_util.js -- the monitor namespace and its small helpers:
// the tile of an account and the list of an element's entries.
var monitor = window.monitor || {};
window.monitor = monitor;

(function () {
    'use strict';

    monitor.tile_of = function (account) {
        var tiles = document.querySelectorAll('#tiles li.tile');
        for (var i = 0; i < tiles.length; i++)
            if (tiles[i].getAttribute('data-account') === account)
                return tiles[i];
        return null;
    };

    monitor.tiles = function () {
        return Array.prototype.slice.call(document.querySelectorAll('#tiles li.tile'));
    };
}());
