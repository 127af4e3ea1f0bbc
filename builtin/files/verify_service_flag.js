// verify_service_flag.js: marks an input with data-verify-service-flag while
// the user types when its name is no service flag of the domain; the message
// is the attribute's value. Needs client_side_scripts.js first.
(function () {
  function set_up() {
    var inputs = document.querySelectorAll("input[data-verify-service-flag]");
    for (var i = 0; i < inputs.length; i++) {
      var message = inputs[i].getAttribute("data-verify-service-flag");
      window.pbx_forms.check_field(inputs[i], "verify_service_flag", "service_flag", function (code) {
        return code === 200 ? "" : message;
      });
    }
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", set_up);
  else set_up();
})();
