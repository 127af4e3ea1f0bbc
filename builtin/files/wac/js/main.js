// wac/js/main.js -- wac.htm starts here: the list is drawn at every answer of
// the long poll, and the filter box and the arrow keys work on it.
(function () {
    'use strict';

    function start() {
        wac.refresh = wac.render_list;
        wac.search_box();
        var filter = document.getElementById('filter');
        filter.addEventListener('input', wac.render_list);
        filter.addEventListener('keydown', function (event) {
            if (event.key === 'ArrowDown') {
                var first = document.querySelector('#extension_list li.entry');
                if (first)
                    first.focus();
                event.preventDefault();
            }
        });
        document.getElementById('extension_list').addEventListener('keydown', wac.list_keys);
        wac.start_polling({
            full: function (doc) { wac.apply_full(doc); wac.render_list(); },
            partial: function (doc) { wac.apply_partial(doc); wac.render_list(); },
            notice: wac.notice
        });
    }

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
}());
