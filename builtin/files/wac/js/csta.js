// wac/js/csta.js -- the call controls: "call", "hang up" and "pick up" post
// a small CSTA request in a SOAP envelope to the action "csta". Where the
// server cannot carry them out it answers 501, and the console says "not
// available"; a fault (500) is a failed control.
(function () {
    'use strict';

    // The request body, built as a document so that every value is text.
    function body(command, values) {
        var doc = document.implementation.createDocument(null, command, null);
        Object.keys(values).forEach(function (name) {
            var node = doc.createElement(name);
            node.textContent = values[name];
            doc.documentElement.appendChild(node);
        });
        // The server reads the envelope by its local names.
        return '<Envelope><Body>' + new XMLSerializer().serializeToString(doc) + '</Body></Envelope>';
    }

    var commands = {
        call: function (me, target) {
            return ['MakeCall', {callingDevice: me, calledDirectoryNumber: target.account}];
        },
        hangup: function (me, target) {
            return ['ClearCall', {callToBeCleared: target.call ? target.call.id : '', deviceID: target.account}];
        },
        pickup: function (me, target) {
            return ['DirectedPickup', {requestingDevice: me, ringingUser: target.account}];
        }
    };

    // Sends the control and reports the outcome's text key to done(key).
    wac.csta = function (what, target, done) {
        var me = wac.state.me ? wac.state.me.account : '';
        var made = commands[what](me, target);
        var request = new XMLHttpRequest();
        request.open('POST', 'ajax.htm?action=csta&cmd=' + made[0]);
        request.setRequestHeader('Content-Type', 'application/xml');
        request.onload = function () {
            if (request.status === 501)
                done('not_available');
            else if (request.status >= 200 && request.status < 300)
                done('control_sent');
            else
                done('control_failed');
        };
        request.onerror = function () { done('control_failed'); };
        request.send(body(made[0], made[1]));
    };

    // The controls an entry offers, in menu order.
    wac.controls = function (target) {
        var list = [{what: 'call', key: 'act_call'}];
        if (target.call) {
            list.push({what: 'pickup', key: 'act_pickup'});
            list.push({what: 'hangup', key: 'act_hangup'});
        }
        return list;
    };
}());
