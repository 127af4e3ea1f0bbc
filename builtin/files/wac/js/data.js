// wac/js/data.js -- the console's picture of the state, read from the
// "waccalls" answers: its own account, the watched extensions by name, the
// calls, the conference rooms and the queues. Every value is kept as text
// and shown with textContent only.
(function () {
    'use strict';

    wac.child_text = function (node, name) {
        for (var c = node.firstElementChild; c; c = c.nextElementSibling)
            if (c.nodeName === name)
                return c.textContent;
        return '';
    };

    function children(node, name) {
        var out = [];
        if (!node)
            return out;
        for (var c = node.firstElementChild; c; c = c.nextElementSibling)
            if (c.nodeName === name)
                out.push(c);
        return out;
    }

    function first(node, name) {
        return children(node, name)[0] || null;
    }

    function account_of(node) {
        var forward = {};
        var f = first(node, 'forward');
        for (var c = f ? f.firstElementChild : null; c; c = c.nextElementSibling)
            forward[c.nodeName] = c.textContent;
        return {
            account: wac.child_text(node, 'account'),
            first_name: wac.child_text(node, 'firstName'),
            last_name: wac.child_text(node, 'lastName'),
            dnd: wac.child_text(node, 'doNotDisturb') === 'true',
            voicemail: wac.child_text(node, 'voicemail'),
            registered: wac.child_text(node, 'registered') === 'true',
            forward: forward,
            queues: children(first(node, 'acd'), 'queue').map(function (q) { return q.textContent; })
        };
    }

    function call_of(node) {
        return {
            id: wac.child_text(node, 'id'),
            type: wac.child_text(node, 'type'),
            to: wac.child_text(node, 'to'),
            from: wac.child_text(node, 'from'),
            state: wac.child_text(node, 'state'),
            start: wac.child_text(node, 'start'),
            trunk: wac.child_text(node, 'trunk')
        };
    }

    wac.state = {me: null, extensions: {}, calls: [], conferences: [], queues: []};

    // The full answer replaces everything.
    wac.apply_full = function (doc) {
        var root = doc.documentElement;
        var s = {me: null, extensions: {}, calls: [], conferences: [], queues: []};
        var me = first(root, 'me');
        if (me)
            s.me = account_of(me);
        children(first(root, 'extensions'), 'extension').forEach(function (e) {
            var a = account_of(e);
            s.extensions[a.account] = a;
        });
        s.calls = children(first(root, 'Calls'), 'Call').map(call_of);
        s.conferences = children(first(root, 'conferences'), 'conference').map(function (c) {
            return {
                account: wac.child_text(c, 'account'),
                name: wac.child_text(c, 'displayName'),
                participants: children(first(c, 'list'), 'participant').map(function (p) { return p.textContent; })
            };
        });
        s.queues = children(first(root, 'queues'), 'queue').map(function (q) {
            return {
                account: wac.child_text(q, 'account'),
                waiting: children(first(q, 'waitingCalls'), 'call').map(function (c) { return c.textContent; }),
                agents: children(first(q, 'agents'), 'agent').map(function (a) {
                    return {account: wac.child_text(a, 'account'), status: wac.child_text(a, 'status')};
                })
            };
        });
        wac.state = s;
    };

    // A partial answer: changed extensions replace theirs; a leg change
    // replaces the call element of the same leg or is added (the full answer
    // that follows a call change puts the calls right again).
    wac.apply_partial = function (doc) {
        var root = doc.documentElement;
        children(first(root, 'Extensions'), 'extension').forEach(function (e) {
            var a = account_of(e);
            if (wac.state.me && a.account === wac.state.me.account)
                wac.state.me = a;
            else
                wac.state.extensions[a.account] = a;
        });
        children(first(root, 'Calls'), 'Call').forEach(function (node) {
            var call = call_of(node);
            var calls = wac.state.calls.filter(function (c) {
                return !(c.id === call.id || (!c.id && c.from === call.from && c.to === call.to));
            });
            calls.push(call);
            wac.state.calls = calls;
        });
    };

    // The calls an account takes part in, each with the other party and
    // whether the account placed it. A parked call (type "orbit") waits in
    // its orbit and is nobody's call any more.
    wac.calls_of = function (account) {
        var out = [];
        var seen = {};
        // Both legs of a call between two watched extensions name the same
        // parties: the call is shown once, as its latest leg tells it.
        wac.state.calls.slice().reverse().forEach(function (c) {
            var key = c.from + '\n' + c.to;
            if (seen[key] || c.type === 'orbit')
                return;
            seen[key] = true;
            if (c.from === account)
                out.push({call: c, peer: c.to, outgoing: true});
            else if (c.to === account)
                out.push({call: c, peer: c.from, outgoing: false});
        });
        return out.reverse();
    };

    // The watched extensions in name order.
    wac.extension_list = function () {
        return Object.keys(wac.state.extensions).sort().map(function (k) { return wac.state.extensions[k]; });
    };
}());
