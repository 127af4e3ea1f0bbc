// wac/js/plugin/alerts.js -- page-styled replacements for the browser's
// alert() and confirm() boxes, which block the page and cannot be styled:
//   jAlert(message, title, done)      shows message with an OK button;
//   jConfirm(message, title, done)    OK and Cancel, done(true or false).
// The box is a <div id="popup_container"> centred over a shading layer; Enter
// answers OK, Escape Cancel. The message is shown as text, never as markup.
(function ($) {
    'use strict';

    function close() {
        $('#popup_container, #popup_overlay').remove();
        $(document).off('.alerts');
    }

    function show(kind, message, title, done) {
        close();
        $('<div id="popup_overlay"></div>').css({
            position: 'fixed', left: 0, top: 0, width: '100%', height: '100%',
            background: '#1d2733', opacity: 0.3, zIndex: 9998
        }).appendTo('body');
        var $box = $('<div id="popup_container" role="dialog"></div>').addClass('popup_' + kind).css({
            position: 'fixed', zIndex: 9999, minWidth: 260, maxWidth: 480
        });
        $('<h1 id="popup_title"></h1>').text(title || '').appendTo($box);
        $('<div id="popup_message"></div>').text(String(message)).appendTo($box);
        var $panel = $('<div id="popup_panel"></div>').appendTo($box);
        var $ok = $('<input type="button" id="popup_ok" value="OK">').appendTo($panel);
        var answer = function (value) {
            close();
            if (done) {
                done(value);
            }
        };
        $ok.on('click', function () {
            answer(true);
        });
        if (kind === 'confirm') {
            $('<input type="button" id="popup_cancel" value="Cancel">').appendTo($panel).on('click', function () {
                answer(false);
            });
        }
        $box.appendTo('body');
        $box.css({
            left: Math.max(0, ($(window).width() - $box.outerWidth()) / 2),
            top: Math.max(0, ($(window).height() - $box.outerHeight()) / 3)
        });
        $(document).on('keydown.alerts', function (key) {
            if (key.which === 13) {
                answer(true);
            } else if (key.which === 27) {
                answer(kind === 'confirm' ? false : true);
            }
        });
        $ok.trigger('focus');
    }

    window.jAlert = function (message, title, done) {
        show('alert', message, title, done);
    };
    window.jConfirm = function (message, title, done) {
        show('confirm', message, title, done);
    };
}(jQuery));
