// pac_dnd_scripts.js -- the console's do-not-disturb button: pressed while
// the own extension's do-not-disturb is on; a press switches it ("pacdnd")
// and fetches the state again. A button element, so Tab, Enter and Space
// reach and work it.
"use strict";

var pac = window.pac || {};
window.pac = pac;

// The button of that id, and the line of the state_id showing the state
// in words (optional).
pac.dnd_button = function (id, state_id) {
  var button = document.getElementById(id);
  if (!button)
    return;
  var line = state_id ? document.getElementById(state_id) : null;
  pac.on_state(function (doc) {
    var me = pac.children(doc.getElementsByTagName("ResultSet")[0], "Me")[0];
    if (!me)
      return;
    var on = pac.field(me, "DND") === "true";
    button.setAttribute("aria-pressed", on ? "true" : "false");
    button.classList.toggle("pac-on", on);
    if (line)
      line.textContent = pac.text(on ? "dndOn" : "dndOff");
  });
  button.addEventListener("click", function () {
    button.disabled = true;
    pac.get("action=pacdnd", function (status) {
      button.disabled = false;
      button.focus();
      if (status !== 200)
        pac.notice(pac.text("failed"));
      pac.refresh();
    });
  });
};
