// pac_dragndrop.js -- dragging on the console page: an extension tile
// dropped on the own tile calls it, a ringing call dropped there picks it
// up (both through the call controls). Each watched tile also has a button
// for the same, for the keyboard.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.own_account = "";

pac.drag_and_drop = function (own_id, watched_id) {
  var own = document.getElementById(own_id);
  if (!own)
    return;
  pac.on_state(function (doc) {
    var me = pac.children(doc.getElementsByTagName("ResultSet")[0], "Me")[0];
    if (me)
      pac.own_account = pac.field(me, "Account");
  });
  pac.on_tile(function (tile, extension, is_own) {
    if (is_own)
      return;
    tile.draggable = true;
    tile.addEventListener("dragstart", function (event) {
      event.dataTransfer.setData("text/plain", "call:" + extension.account);
    });
    var ringing = extension.calls.some(function (call) {
      return call.state === "ringing" || call.state === "alerting";
    });
    Array.prototype.forEach.call(tile.querySelectorAll(".pac-call"), function (item) {
      item.draggable = true;
      item.addEventListener("dragstart", function (event) {
        event.stopPropagation();
        event.dataTransfer.setData("text/plain", "pickup:" + extension.account);
      });
    });
    var button = pac.element("button", "pac-action", pac.text(ringing ? "pickup" : "call"));
    button.type = "button";
    button.addEventListener("click", function () {
      if (ringing)
        pac.pickup(pac.own_account, extension.account);
      else
        pac.make_call(pac.own_account, extension.account);
    });
    tile.appendChild(button);
  });
  own.addEventListener("dragover", function (event) {
    event.preventDefault();
    own.classList.add("pac-drop-over");
  });
  own.addEventListener("dragleave", function () {
    own.classList.remove("pac-drop-over");
  });
  own.addEventListener("drop", function (event) {
    event.preventDefault();
    own.classList.remove("pac-drop-over");
    var data = event.dataTransfer.getData("text/plain");
    var colon = data.indexOf(":");
    var kind = data.slice(0, colon), account = data.slice(colon + 1);
    if (kind === "call")
      pac.make_call(pac.own_account, account);
    else if (kind === "pickup")
      pac.pickup(pac.own_account, account);
  });
};
