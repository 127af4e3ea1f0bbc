// verify_acd_agents.js: marks an input with data-verify-agents (a list of
// agent names separated by blanks) when one of them has no account in the
// domain; the message is the attribute's value with "%s" replaced by the
// first missing name. Needs client_side_scripts.js first.
(function () {
  function set_up() {
    var inputs = document.querySelectorAll("input[data-verify-agents], textarea[data-verify-agents]");
    for (var i = 0; i < inputs.length; i++) {
      var message = inputs[i].getAttribute("data-verify-agents");
      window.pbx_forms.check_field(inputs[i], "verify_agents", "accounts", function (code, xml) {
        var missing = xml.getElementsByTagName("extension")[0];
        return code === 200 ? "" : message.replace("%s", missing ? missing.textContent : "");
      });
    }
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", set_up);
  else set_up();
})();
