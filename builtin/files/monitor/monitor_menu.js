// monitor/monitor_menu.js -- a tile opens its controls (wac/js/display.js)
// by click or Enter; arrow keys move between the tiles of the grid.
(function () {
    'use strict';

    monitor.open_tile = function (tile) {
        var account = tile.getAttribute('data-account');
        var calls = wac.calls_of(account);
        wac.open_menu(tile, {account: account, call: calls.length ? calls[0].call : null});
    };

    // The number of tiles in one row of the grid, from their positions.
    function per_row(tiles) {
        var n = 0;
        while (n < tiles.length && tiles[n].offsetTop === tiles[0].offsetTop)
            n++;
        return Math.max(n, 1);
    }

    monitor.grid_keys = function (event) {
        var tiles = monitor.tiles();
        var at = tiles.indexOf(document.activeElement);
        if (at < 0)
            return;
        var step = {ArrowRight: 1, ArrowLeft: -1, ArrowDown: per_row(tiles), ArrowUp: -per_row(tiles)}[event.key];
        if (step) {
            var to = Math.min(Math.max(at + step, 0), tiles.length - 1);
            tiles[at].setAttribute('tabindex', '-1');
            tiles[to].setAttribute('tabindex', '0');
            tiles[to].focus();
        } else if (event.key === 'Enter') {
            monitor.open_tile(tiles[at]);
        } else {
            return;
        }
        event.preventDefault();
    };
}());
