// wac/js/plugin/jscrollpane.js -- $(selector).jScrollPane(options): gives a
// box of fixed height a scroll bar of its own (a track and a thumb the page's
// style sheet can shape) instead of the browser's. The thumb follows the
// content, can be dragged, and the mouse wheel scrolls the content when
// mousewheel.js is loaded. options.step: pixels per wheel notch (default 40).
// Calling it again after the content changed sizes the thumb anew.
(function ($) {
    'use strict';

    $.fn.jScrollPane = function (options) {
        var settings = $.extend({step: 40}, options);
        return this.each(function () {
            var $box = $(this);
            var $pane = $box.children('.scroll-pane-content');
            if (!$pane.length) {
                $box.wrapInner('<div class="scroll-pane-content"></div>');
                $pane = $box.children('.scroll-pane-content');
                $box.append('<div class="scroll-pane-track"><div class="scroll-pane-thumb"></div></div>');
            }
            var $track = $box.children('.scroll-pane-track');
            var $thumb = $track.children('.scroll-pane-thumb');
            $box.css({position: 'relative', overflow: 'hidden'});
            $pane.css({position: 'relative', top: 0, marginRight: 12});
            $track.css({position: 'absolute', top: 0, right: 0, width: 10, height: '100%'});
            $thumb.css({position: 'absolute', left: 0, width: 10});

            var view = $box.innerHeight();
            var full = $pane.outerHeight();
            var range = Math.max(0, full - view);
            var thumbHeight = range ? Math.max(20, view * view / full) : view;
            $thumb.css('height', thumbHeight);
            $track.toggle(range > 0);

            function scrollTo(offset) {
                offset = Math.min(range, Math.max(0, offset));
                $pane.css('top', -offset);
                $thumb.css('top', range ? offset / range * (view - thumbHeight) : 0);
                $box.data('scrollPaneOffset', offset);
            }
            scrollTo($box.data('scrollPaneOffset') || 0);

            $thumb.off('.scrollpane').on('mousedown.scrollpane', function (start) {
                var from = $box.data('scrollPaneOffset') || 0;
                var y = start.pageY;
                $(document).on('mousemove.scrollpane', function (move) {
                    scrollTo(from + (move.pageY - y) * (range / Math.max(1, view - thumbHeight)));
                }).on('mouseup.scrollpane', function () {
                    $(document).off('.scrollpane');
                });
                return false;
            });
            $box.off('mousewheel.scrollpane').on('mousewheel.scrollpane', function (event, delta) {
                scrollTo(($box.data('scrollPaneOffset') || 0) - (delta || 0) * settings.step);
                return false;
            });
        });
    };
}(jQuery));
