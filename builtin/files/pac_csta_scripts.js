// pac_csta_scripts.js -- the console's call controls: MakeCall and
// DirectedPickup as CSTA requests in a SOAP envelope through
// "ajax.htm?action=csta". Where the server does not take them (501, or 404
// for a command it does not know) the notice says that call control is not
// available; a fault (500) says that it failed.
"use strict";

var pac = window.pac || {};
window.pac = pac;

// The text with the five XML characters written as entities.
pac.xml_text = function (text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
};

pac.csta = function (command, body) {
  var request = new XMLHttpRequest();
  request.open("POST", "ajax.htm?action=csta&cmd=" + encodeURIComponent(command), true);
  request.setRequestHeader("Content-Type", "application/xml");
  request.onload = function () {
    if (request.status === 501 || request.status === 404)
      pac.notice(pac.text("notAvailable"));
    else if (request.status >= 200 && request.status < 300)
      pac.notice("");
    else
      pac.notice(pac.text("failed"));
  };
  request.onerror = function () {
    pac.notice(pac.text("failed"));
  };
  // The server reads the envelope by its local names.
  request.send("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envelope><Body>" + body + "</Body></Envelope>");
};

// Calls the number from the own extension.
pac.make_call = function (own, number) {
  pac.csta("MakeCall", "<MakeCall><callingDevice>" + pac.xml_text(own) + "</callingDevice><calledDirectoryNumber>" +
    pac.xml_text(number) + "</calledDirectoryNumber></MakeCall>");
};

// Picks up the call ringing at the extension to the own extension.
pac.pickup = function (own, extension) {
  pac.csta("DirectedPickup", "<DirectedPickup><requestingDevice>" + pac.xml_text(own) + "</requestingDevice>" +
    "<ringingUser>" + pac.xml_text(extension) + "</ringingUser></DirectedPickup>");
};

// The search box: the name typed or picked from the suggestions is called
// from the own extension when the form is sent.
pac.search_call = function (form_id, input_id) {
  var form = document.getElementById(form_id);
  var input = document.getElementById(input_id);
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var number = input.value.trim();
    if (number !== "" && pac.own_account !== "")
      pac.make_call(pac.own_account, number);
  });
};
