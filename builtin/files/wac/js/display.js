// wac/js/display.js -- what both console pages show around their lists: the
// notice line (switched off, no connection, logged out, a control's outcome)
// and the action menu of an entry, worked by mouse or keyboard.
(function () {
    'use strict';

    // Shows the text of the key in the page's #notice, or hides it (null).
    wac.notice = function (key) {
        var box = document.getElementById('notice');
        if (!box)
            return;
        box.hidden = !key;
        box.textContent = key ? wac.text(key) : '';
        box.setAttribute('data-key', key || '');
    };

    // The result of a control, in #control_result.
    wac.control_result = function (key) {
        var box = document.getElementById('control_result');
        if (box) {
            box.textContent = wac.text(key);
            box.setAttribute('data-key', key);
        }
    };

    wac.close_menu = function () {
        var open = document.getElementById('action_menu');
        if (open) {
            var owner = open.owner;
            open.parentNode.removeChild(open);
            if (owner)
                owner.focus();
            // Changes that came while the menu was open are drawn now.
            if (wac.refresh)
                wac.refresh();
        }
    };

    // Opens the controls of target under the anchor element; the first entry
    // gets the focus, arrow keys move, Escape closes.
    wac.open_menu = function (anchor, target) {
        wac.close_menu();
        var menu = wac.el('ul', 'action-menu');
        menu.id = 'action_menu';
        menu.setAttribute('role', 'menu');
        menu.owner = anchor;
        wac.controls(target).forEach(function (control) {
            var item = wac.el('li', '', wac.text(control.key));
            item.setAttribute('role', 'menuitem');
            item.setAttribute('tabindex', '-1');
            item.setAttribute('data-what', control.what);
            item.addEventListener('click', function (event) {
                event.stopPropagation();
                wac.close_menu();
                wac.csta(control.what, target, wac.control_result);
            });
            menu.appendChild(item);
        });
        menu.addEventListener('keydown', function (event) {
            var items = Array.prototype.slice.call(menu.children);
            var at = items.indexOf(document.activeElement);
            if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                var step = event.key === 'ArrowDown' ? 1 : items.length - 1;
                items[(at + step) % items.length].focus();
            } else if (event.key === 'Enter' || event.key === ' ') {
                if (at >= 0)
                    items[at].click();
            } else if (event.key === 'Escape') {
                wac.close_menu();
            } else {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
        });
        anchor.appendChild(menu);
        menu.firstChild.focus();
    };

    // The search box: a picked extension of the domain opens the same
    // controls as a watched entry, under the box, so that the console also
    // reaches extensions it does not watch.
    wac.search_box = function () {
        var box = document.getElementById('search_box');
        var input = document.getElementById('console_search');
        if (!box || !input)
            return;
        input.addEventListener('suggestion_pick', function (event) {
            var account = event.detail.name;
            var calls = wac.calls_of(account);
            wac.open_menu(box, {account: account, call: calls.length ? calls[0].call : null});
        });
    };

    document.addEventListener('click', function (event) {
        var open = document.getElementById('action_menu');
        if (open && !open.contains(event.target) && !open.owner.contains(event.target))
            wac.close_menu();
    });
}());
