// pac_imsend_scripts.js -- the console's form for instant messages: the text
// goes with "sendim" to the named account of the own domain, headed by the
// sender's name (the receiving page shows only the text). An unknown name
// (answer 404) shows a notice.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.send_messages = function (form_id, dest_id, text_id, status_id) {
  var form = document.getElementById(form_id);
  var dest = document.getElementById(dest_id);
  var text = document.getElementById(text_id);
  var status = document.getElementById(status_id);
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var from = form.dataset.from ? form.dataset.from.split("@")[0] + ": " : "";
    var name = dest.value.trim();
    var request = new XMLHttpRequest();
    request.open("GET", "ajax.htm?action=sendim&im_dest=" + encodeURIComponent(name) +
                 "&im_msg=" + encodeURIComponent(from + text.value), true);
    request.onload = function () {
      if (request.status === 200) {
        status.textContent = form.dataset.sent;
        pac.notice("");
        text.value = "";
        text.focus();
      } else if (request.status === 404) {
        status.textContent = "";
        pac.notice(form.dataset.unknown.replace("%s", name));
      } else {
        status.textContent = "";
        pac.notice(form.dataset.failed);
      }
    };
    request.onerror = function () {
      pac.notice(form.dataset.failed);
    };
    request.send();
  });
};
