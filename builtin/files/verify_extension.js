// verify_extension.js: marks an input with data-verify-extension while the
// user types when its name is already taken in the domain; the message is
// the attribute's value. Needs client_side_scripts.js first.
(function () {
  function set_up() {
    var inputs = document.querySelectorAll("input[data-verify-extension]");
    for (var i = 0; i < inputs.length; i++) {
      var message = inputs[i].getAttribute("data-verify-extension");
      window.pbx_forms.check_field(inputs[i], "verify_extension", "extension", function (code) {
        return code === 200 ? message : "";
      });
    }
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", set_up);
  else set_up();
})();
