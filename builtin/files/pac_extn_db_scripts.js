// pac_extn_db_scripts.js -- the console's extension tiles: its own extension
// (<Me>) and each watched extension (<Ex>) of a state answer, with
// do-not-disturb, registration, forwarding, calls and queue membership.
// Values go in as text only.
"use strict";

var pac = window.pac || {};
window.pac = pac;

// What a state answer says of one extension.
pac.extension = function (element) {
  var forward = [];
  ["all", "redirect", "busy", "unanswered", "unregistered"].forEach(function (name) {
    var value = pac.field(pac.children(element, "forward")[0] || element, name);
    if (value)
      forward.push(value);
  });
  return {
    account: pac.field(element, "Account"),
    name: (pac.field(element, "F") + " " + pac.field(element, "D")).trim(),
    dnd: pac.field(element, "DND") === "true",
    vm: pac.field(element, "VM"),
    registered: pac.field(element, "R") === "1",
    forward: forward,
    calls: pac.children(pac.children(element, "Calls")[0], "Call").map(function (call) {
      return {
        to: pac.field(call, "To"),
        type: pac.field(call, "Type"),
        state: pac.field(call, "State"),
        id: pac.field(call, "Id")
      };
    }),
    queues: pac.children(pac.children(element, "AS")[0], "ACD").map(function (acd) {
      return {queue: pac.field(acd, "Q"), status: pac.field(acd, "S")};
    })
  };
};

// The word of the tile's state.
pac.tile_state = function (extension) {
  if (extension.dnd)
    return "dnd";
  if (extension.calls.length)
    return "busy";
  if (!extension.registered)
    return "offline";
  return "free";
};

// One tile; own: the console's own extension.
pac.tile = function (extension, own) {
  var state = pac.tile_state(extension);
  var tile = pac.element("article", "pac-tile pac-" + state + (own ? " pac-own-tile" : ""));
  tile.dataset.account = extension.account;
  tile.dataset.state = state;
  var head = pac.element("h3", "pac-tile-head");
  head.appendChild(pac.element("span", "pac-account", extension.account));
  if (extension.name)
    head.appendChild(pac.element("span", "pac-name", extension.name));
  tile.appendChild(head);
  tile.appendChild(pac.element("p", "pac-state", pac.text(state)));
  if (extension.forward.length)
    tile.appendChild(pac.element("p", "pac-forward", pac.text("forward") + " " + extension.forward.join(", ")));
  if (extension.calls.length) {
    var calls = pac.element("ul", "pac-calls");
    extension.calls.forEach(function (call) {
      var item = pac.element("li", "pac-call pac-call-" + call.state, call.to + " \u00b7 " + call.state);
      item.dataset.callId = call.id;
      item.dataset.account = extension.account;
      calls.appendChild(item);
    });
    tile.appendChild(calls);
  }
  extension.queues.forEach(function (queue) {
    tile.appendChild(pac.element("p", "pac-queue", pac.text("queue") + " " + queue.queue + ": " + queue.status));
  });
  return tile;
};

pac.tile_listeners = [];

// listener(tile, extension, own) runs for every tile made.
pac.on_tile = function (listener) {
  pac.tile_listeners.push(listener);
};

pac.fill = function (container, elements, own) {
  // A button of a tile keeps the focus across the new tiles.
  var active = document.activeElement;
  var focused = active && container.contains(active) && active.closest(".pac-tile");
  var focused_account = focused ? focused.dataset.account : null;
  container.textContent = "";
  elements.forEach(function (element) {
    var extension = pac.extension(element);
    var tile = pac.tile(extension, own);
    pac.tile_listeners.forEach(function (listener) {
      listener(tile, extension, own);
    });
    container.appendChild(tile);
    if (extension.account === focused_account) {
      var button = tile.querySelector("button");
      if (button)
        button.focus();
    }
  });
};

// Shows the state's tiles in the containers of these ids (null: not shown).
pac.show_tiles = function (own_id, watched_id) {
  pac.on_state(function (doc) {
    var set = doc.getElementsByTagName("ResultSet")[0];
    var own = own_id && document.getElementById(own_id);
    var watched = watched_id && document.getElementById(watched_id);
    if (own)
      pac.fill(own, pac.children(set, "Me"), true);
    if (watched)
      pac.fill(watched, pac.children(set, "Ex"), false);
  });
};
