// pac_server_scripts.js -- the console pages' requests to the server: the
// texts of the page, a notice line, GET requests for "ajax.htm", and the
// state of the console: shown at once from "pacusers", then kept up to date
// by one long poll ("paccalls") at a time. While the console is switched off
// (503) a notice shows and the poll is tried again after a minute.
"use strict";

var pac = window.pac || {};
window.pac = pac;

// A text of the page's language, kept in the footer's data attributes.
pac.text = function (name) {
  var texts = document.getElementById("pac_texts");
  return texts && texts.dataset[name] ? texts.dataset[name] : "";
};

// Shows the text in the notice line; the empty text hides it.
pac.notice = function (text) {
  var line = document.getElementById("pac_notice");
  if (!line)
    return;
  line.textContent = text;
  line.hidden = text === "";
};

// GET ajax.htm with the query; done(status, XML document or null).
pac.get = function (query, done) {
  var request = new XMLHttpRequest();
  request.open("GET", "ajax.htm?" + query, true);
  request.onload = function () {
    var doc = request.responseXML;
    if (doc && !doc.getElementsByTagName("ResultSet").length)
      doc = null;
    done(request.status, doc);
  };
  request.onerror = function () {
    done(0, null);
  };
  request.send();
};

// The text of the first child element of that name; "" without one.
pac.field = function (element, name) {
  for (var child = element.firstElementChild; child; child = child.nextElementSibling)
    if (child.tagName === name)
      return child.textContent;
  return "";
};

// The child elements of that name.
pac.children = function (element, name) {
  var found = [];
  if (!element)
    return found;
  for (var child = element.firstElementChild; child; child = child.nextElementSibling)
    if (child.tagName === name)
      found.push(child);
  return found;
};

pac.state_listeners = [];

// listener(document) runs for every state answer.
pac.on_state = function (listener) {
  pac.state_listeners.push(listener);
};

pac.show_state = function (doc) {
  pac.state_listeners.forEach(function (listener) {
    listener(doc);
  });
};

// The state at once, without waiting.
pac.refresh = function () {
  pac.get("action=pacusers", function (status, doc) {
    if (status === 200 && doc)
      pac.show_state(doc);
  });
};

pac.polling = false;
// True while the notice line shows what the long poll said (disabled,
// ended): its next good answer takes that back, and only that, so a call
// control's notice stays until the user acts again.
pac.poll_noticed = false;

pac.poll_notice = function (text) {
  pac.poll_noticed = text !== "";
  pac.notice(text);
};

// The long poll: never more than one open request per page.
pac.poll = function () {
  if (pac.polling)
    return;
  pac.polling = true;
  pac.get("action=paccalls", function (status, doc) {
    pac.polling = false;
// True while the notice line shows what the long poll said (disabled,
// ended): its next good answer takes that back, and only that, so a call
// control's notice stays until the user acts again.
pac.poll_noticed = false;

pac.poll_notice = function (text) {
  pac.poll_noticed = text !== "";
  pac.notice(text);
};
    if (status === 200 && doc) {
      if (pac.poll_noticed)
        pac.poll_notice("");
      pac.show_state(doc);
      pac.poll();
    } else if (status === 503) {
      pac.poll_notice(pac.text("disabled"));
      window.setTimeout(pac.poll, 60000);
    } else if (status === 200 || status === 204) {
      // An answer that is no state, or none: the session has ended.
      pac.poll_notice(pac.text("ended"));
    } else {
      window.setTimeout(pac.poll, 5000);
    }
  });
};

pac.start = function () {
  pac.refresh();
  pac.poll();
};

// Polls a list every five seconds, one request at a time; show(document).
pac.poll_list = function (action, show) {
  var next = function () {
    pac.get("action=" + action, function (status, doc) {
      if (status === 200 && doc)
        show(doc);
      else if (status !== 0)
        pac.notice(pac.text("failed"));
      window.setTimeout(next, 5000);
    });
  };
  next();
};

// A new element with its class and text (never parsed as markup).
pac.element = function (tag, class_name, text) {
  var element = document.createElement(tag);
  if (class_name)
    element.className = class_name;
  if (text !== undefined)
    element.textContent = text;
  return element;
};

// Marks the menu's link to this page.
pac.mark_menu = function () {
  var page = window.location.pathname.split("/").pop();
  Array.prototype.forEach.call(document.querySelectorAll(".pac-menu a"), function (link) {
    if (link.getAttribute("href") === page)
      link.setAttribute("aria-current", "page");
  });
};

pac.mark_menu();
