// monitor/monitor_conf.js -- the conference rooms the console's user chose,
// with their participants.
(function () {
    'use strict';

    monitor.render_rooms = function () {
        var box = document.getElementById('rooms');
        wac.clear(box);
        if (wac.state.conferences.length === 0) {
            box.appendChild(wac.el('p', 'muted', wac.text('nobody')));
            return;
        }
        wac.state.conferences.forEach(function (c) {
            var card = wac.el('div', 'side-card room');
            card.appendChild(wac.el('h3', '', c.account + (c.name ? ' ' + c.name : '')));
            var list = wac.el('ul', 'participants');
            c.participants.forEach(function (p) { list.appendChild(wac.el('li', '', p)); });
            card.appendChild(list);
            box.appendChild(card);
        });
    };
}());
