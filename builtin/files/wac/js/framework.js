// wac/js/framework.js -- what the console pages (wac.htm, usr_monitor.htm)
// share at the bottom: the wac namespace, element helpers that put values in
// as text only, and the page's translated texts.
var wac = window.wac || {};
window.wac = wac;

(function () {
    'use strict';

    // A new element with a class and a text; the text never becomes markup.
    wac.el = function (tag, className, text) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined && text !== null)
            node.textContent = String(text);
        return node;
    };

    wac.clear = function (node) {
        while (node.firstChild)
            node.removeChild(node.firstChild);
    };

    // The translated text of a key: the page holds them in
    // <div id="texts" hidden><span data-key="KEY">text</span>...</div>.
    wac.text = function (key) {
        var node = document.querySelector('#texts [data-key="' + key + '"]');
        return node ? node.textContent : key;
    };
}());
