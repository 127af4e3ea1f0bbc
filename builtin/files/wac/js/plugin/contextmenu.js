// wac/js/plugin/contextmenu.js -- $(selector).contextMenu(menu, handler):
// a right click on an element shows menu (a jQuery list of <li> items, hidden
// until then) at the pointer; a click on an item calls
// handler(item's data-action, the element) and hides the menu; a click
// elsewhere or Escape hides it. $(selector).contextMenu('destroy') unbinds.
(function ($) {
    'use strict';

    function hide(menu) {
        menu.hide();
        $(document).off('.contextmenu');
    }

    $.fn.contextMenu = function (menu, handler) {
        if (menu === 'destroy') {
            return this.off('contextmenu.contextmenu');
        }
        var $menu = $(menu).hide().css({position: 'absolute', zIndex: 1000}).addClass('context-menu');
        return this.on('contextmenu.contextmenu', function (event) {
            var target = this;
            event.preventDefault();
            $menu.css({left: event.pageX, top: event.pageY}).show();
            $menu.find('li').off('.contextmenu').on('click.contextmenu', function () {
                hide($menu);
                if (handler) {
                    handler($(this).data('action'), target);
                }
                return false;
            });
            $(document).on('click.contextmenu', function () {
                hide($menu);
            }).on('keydown.contextmenu', function (key) {
                if (key.which === 27) {
                    hide($menu);
                }
            });
            return false;
        });
    };
}(jQuery));
