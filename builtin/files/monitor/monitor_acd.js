// monitor/monitor_acd.js -- the queues the console's user chose: waiting
// callers and agents with their status.
(function () {
    'use strict';

    monitor.render_queues = function () {
        var box = document.getElementById('queues');
        wac.clear(box);
        if (wac.state.queues.length === 0) {
            box.appendChild(wac.el('p', 'muted', wac.text('nobody')));
            return;
        }
        wac.state.queues.forEach(function (q) {
            var card = wac.el('div', 'side-card queue');
            card.appendChild(wac.el('h3', '', q.account));
            card.appendChild(wac.el('p', '', wac.text('waiting') + ': ' + q.waiting.length));
            var waiting = wac.el('ul', 'waiting');
            q.waiting.forEach(function (c) { waiting.appendChild(wac.el('li', '', c)); });
            card.appendChild(waiting);
            card.appendChild(wac.el('p', '', wac.text('agents') + ':'));
            var agents = wac.el('ul', 'agents');
            q.agents.forEach(function (a) { agents.appendChild(wac.el('li', '', a.account + ' ' + a.status)); });
            card.appendChild(agents);
            box.appendChild(card);
        });
    };
}());
