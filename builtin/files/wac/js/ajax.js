// wac/js/ajax.js -- the console's long poll of the action "waccalls". It asks
// "start" first (the full state, whose token is the session id), then keeps
// exactly one request open with that token. Rules:
//   - a partial answer holding only its type and token that came back in less
//     than 100 s was woken by a change it does not carry (a park orbit):
//     ask "start" again;
//   - a partial answer with calls asks "start" next, so that ended calls go;
//   - 503 (the console is switched off): a notice, and again after 60 s;
//   - a network error or another answer: again after 5 s;
//   - 204 (the session ended): a notice, and no more requests.
// Never more than one request is open or planned at a time.
(function () {
    'use strict';

    var wake_up_limit_ms = 100000;
    var disabled_retry_ms = 60000;
    var error_retry_ms = 5000;

    // handlers: full(doc), partial(doc), notice(key or null).
    wac.start_polling = function (handlers) {
        var token = '';          // the session id from the full answer

        function ask(kind) {
            var sent = Date.now();
            var request = new XMLHttpRequest();
            request.open('GET', 'ajax.htm?action=waccalls&token=' + encodeURIComponent(kind));
            request.onload = function () {
                answered(request, kind, Date.now() - sent);
            };
            request.onerror = function () {
                later(kind === 'start' ? 'start' : token, error_retry_ms, 'notice_network');
            };
            request.send();
        }

        function later(kind, ms, notice) {
            handlers.notice(notice);
            setTimeout(function () { ask(kind); }, ms);
        }

        function answered(request, kind, took_ms) {
            var next = token ? token : 'start';
            if (request.status === 503) {
                later(kind === 'start' || !token ? 'start' : token, disabled_retry_ms, 'notice_disabled');
                return;
            }
            if (request.status === 204) {
                handlers.notice('notice_ended');
                return;
            }
            var doc = request.status === 200 && request.responseText
                ? new DOMParser().parseFromString(request.responseText, 'text/xml') : null;
            var root = doc ? doc.documentElement : null;
            if (!root || root.nodeName !== 'resultSet') {
                later(next, error_retry_ms, 'notice_network');
                return;
            }
            handlers.notice(null);
            var type = wac.child_text(root, 'responseType');
            if (type === 'full') {
                token = wac.child_text(root, 'responseToken');
                handlers.full(doc);
                ask(token || 'start');
                return;
            }
            var carried = root.children.length > 2;
            if (!carried)
                ask(took_ms < wake_up_limit_ms ? 'start' : next);
            else {
                handlers.partial(doc);
                ask(root.getElementsByTagName('Calls').length > 0 ? 'start' : next);
            }
        }

        ask('start');
    };
}());
