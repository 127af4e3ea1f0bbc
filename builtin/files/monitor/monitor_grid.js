// monitor/monitor_grid.js -- the grid of tiles, one per watched extension in
// number order. Tiles are kept (and with them the focus) while their
// extension stays; only their content is drawn again.
(function () {
    'use strict';

    monitor.render_grid = function () {
        if (document.getElementById('action_menu'))
            return;
        var grid = document.getElementById('tiles');
        var wanted = wac.extension_list();
        var names = wanted.map(function (a) { return a.account; });
        monitor.tiles().forEach(function (tile) {
            if (names.indexOf(tile.getAttribute('data-account')) < 0)
                grid.removeChild(tile);
        });
        wanted.forEach(function (a, i) {
            var tile = monitor.tile_of(a.account);
            if (!tile) {
                tile = wac.el('li', 'tile');
                tile.setAttribute('tabindex', '-1');
                monitor.watch_tile(tile);
            }
            if (grid.children[i] !== tile)
                grid.insertBefore(tile, grid.children[i] || null);
            monitor.fill_tile(tile, monitor.tile_data(a));
        });
        if (grid.firstChild && !grid.querySelector('[tabindex="0"]'))
            grid.firstChild.setAttribute('tabindex', '0');
        document.getElementById('empty_tiles').hidden = wanted.length > 0;
        var me = wac.state.me;
        var name = me ? wac.display_name(me) : '';
        document.getElementById('me_name').textContent = !me ? '' : name === me.account ? name : me.account + ' ' + name;
    };
}());
