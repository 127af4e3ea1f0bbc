// wac/js/extensions.js -- the list of wac.htm: one row per watched extension
// with its state and calls; the filter box narrows it by number or name;
// arrow keys move between the rows and Enter opens a row's controls.
(function () {
    'use strict';

    function matches(a, filter) {
        if (!filter)
            return true;
        var f = filter.toLowerCase();
        return a.account.toLowerCase().indexOf(f) >= 0 || wac.display_name(a).toLowerCase().indexOf(f) >= 0;
    }

    function row_of(a) {
        var row = wac.el('li', 'entry state-' + wac.state_of(a));
        row.setAttribute('tabindex', '-1');
        row.setAttribute('data-account', a.account);
        row.setAttribute('draggable', 'true');
        row.appendChild(wac.el('span', 'dot'));
        row.appendChild(wac.el('span', 'account', a.account));
        row.appendChild(wac.el('span', 'name', wac.display_name(a)));
        row.appendChild(wac.el('span', 'status', wac.text('state_' + wac.state_of(a))));
        var calls = wac.el('span', 'calls');
        wac.calls_of(a.account).forEach(function (entry) {
            calls.appendChild(wac.el('span', 'call', wac.call_text(entry)));
        });
        row.appendChild(calls);
        row.addEventListener('click', function () { open_row(row); });
        return row;
    }

    function open_row(row) {
        var account = row.getAttribute('data-account');
        var calls = wac.calls_of(account);
        wac.open_menu(row, {account: account, call: calls.length ? calls[0].call : null});
    }

    // Draws the list again, keeping the focused row and an open menu's row.
    wac.render_list = function () {
        var list = document.getElementById('extension_list');
        var filter = document.getElementById('filter').value.trim();
        var focused = document.activeElement && document.activeElement.closest
            ? document.activeElement.closest('#extension_list li.entry') : null;
        var keep = focused ? focused.getAttribute('data-account') : null;
        if (document.getElementById('action_menu'))
            return;
        wac.clear(list);
        var shown = 0;
        wac.extension_list().forEach(function (a) {
            if (!matches(a, filter))
                return;
            var row = row_of(a);
            list.appendChild(row);
            shown++;
            if (a.account === keep)
                row.focus();
        });
        if (list.firstChild)
            list.firstChild.setAttribute('tabindex', '0');
        document.getElementById('empty_list').hidden = shown > 0;
        var me = wac.state.me;
        document.getElementById('me_name').textContent = me ? wac.display_name(me) : '';
        document.getElementById('me_state').textContent = me ? wac.text('state_' + wac.state_of(me)) : '';
    };

    function rows() {
        return Array.prototype.slice.call(document.querySelectorAll('#extension_list li.entry'));
    }

    wac.list_keys = function (event) {
        var all = rows();
        if (all.length === 0)
            return;
        var at = all.indexOf(document.activeElement);
        if (event.key === 'ArrowDown')
            all[Math.min(at + 1, all.length - 1)].focus();
        else if (event.key === 'ArrowUp')
            all[Math.max(at - 1, 0)].focus();
        else if (event.key === 'Enter' && at >= 0)
            open_row(all[at]);
        else
            return;
        event.preventDefault();
    };
}());
