// pac_imrcv_scripts.js -- the console's incoming instant messages: one
// request "wait_for_im" at a time stays open until a message for the
// account arrives (or two minutes pass); each message is listed as text,
// newest first, with the time it arrived.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.receive_messages = function (list_id, none_id) {
  var list = document.getElementById(list_id);
  var none = document.getElementById(none_id);
  var add = function (text) {
    var item = pac.element("li", "pac-message");
    var time = pac.element("time", "muted", new Date().toLocaleTimeString());
    item.appendChild(time);
    item.appendChild(document.createTextNode(" "));
    item.appendChild(pac.element("span", "pac-message-text", text));
    list.insertBefore(item, list.firstChild);
    if (none)
      none.hidden = true;
  };
  var wait = function () {
    var request = new XMLHttpRequest();
    request.open("GET", "ajax.htm?action=wait_for_im", true);
    request.onload = function () {
      if (request.status !== 200) {
        window.setTimeout(wait, 5000);
        return;
      }
      var doc = request.responseXML;
      if (!doc || !doc.getElementsByTagName("ResultSet").length) {
        // An empty answer: the session has ended.
        pac.notice(pac.text("ended"));
        return;
      }
      var im = doc.getElementsByTagName("IM")[0];
      if (im && im.textContent !== "")
        add(im.textContent);
      wait();
    };
    request.onerror = function () {
      window.setTimeout(wait, 5000);
    };
    request.send();
  };
  wait();
};
