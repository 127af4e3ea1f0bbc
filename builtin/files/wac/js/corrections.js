// wac/js/corrections.js -- how an account reads on the console pages: its
// name from first and last name (the account number when both are empty),
// the key of its state word and the class of its state colour.
(function () {
    'use strict';

    wac.display_name = function (a) {
        var name = [a.first_name, a.last_name].filter(function (p) { return p; }).join(' ');
        return name || a.account;
    };

    // The state of an extension, most telling first: in a call, do not
    // disturb, registered, not registered.
    wac.state_of = function (a) {
        if (wac.calls_of(a.account).length > 0)
            return 'busy';
        if (a.dnd)
            return 'dnd';
        return a.registered ? 'registered' : 'unregistered';
    };

    // The words of a call as seen from one party: direction, the other party
    // and the leg's state when the answer carries one.
    wac.call_text = function (entry) {
        var text = wac.text(entry.outgoing ? 'call_to' : 'call_from') + ' ' + entry.peer;
        if (entry.call.state)
            text += ' (' + entry.call.state + ')';
        return text;
    };
}());
