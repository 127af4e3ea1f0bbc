// wac/js/plugin/threedots.js -- $(selector).ThreeDots(options): shortens the
// text of each element to what fits in options.max_rows lines of its width
// (default 2), ending it in an ellipsis. The whole text stays in the element's
// title, so a pointer over it shows everything. The element's text is set as
// text, never as markup.
(function ($) {
    'use strict';

    var ellipsis = '\u2026';

    $.fn.ThreeDots = function (options) {
        var settings = $.extend({max_rows: 2}, options);
        return this.each(function () {
            var $element = $(this);
            var whole = $element.data('threeDotsText');
            if (whole === undefined) {
                whole = $element.text();
                $element.data('threeDotsText', whole);
            }
            $element.text(whole);
            var lineHeight = parseFloat($element.css('line-height')) || parseFloat($element.css('font-size')) * 1.2;
            var limit = lineHeight * settings.max_rows + 1;
            if ($element.height() <= limit) {
                return;
            }
            $element.attr('title', whole);
            // The longest start of the text that fits, found by halving.
            var low = 0;
            var high = whole.length;
            while (low < high) {
                var middle = Math.ceil((low + high) / 2);
                $element.text(whole.slice(0, middle) + ellipsis);
                if ($element.height() <= limit) {
                    low = middle;
                } else {
                    high = middle - 1;
                }
            }
            $element.text(whole.slice(0, low).replace(/\s+$/, '') + ellipsis);
        });
    };
}(jQuery));
