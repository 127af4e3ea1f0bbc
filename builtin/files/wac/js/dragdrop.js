// wac/js/dragdrop.js -- dragging a row of the list onto the filter box puts
// its number there (a quick way to keep one extension in view).
(function () {
    'use strict';

    document.addEventListener('dragstart', function (event) {
        var row = event.target.closest ? event.target.closest('#extension_list li.entry') : null;
        if (row)
            event.dataTransfer.setData('text/plain', row.getAttribute('data-account'));
    });
}());
