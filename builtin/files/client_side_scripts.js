// client_side_scripts.js: the form helpers of the administration pages.
//   data-confirm="question" on a button, link or form: asks before it acts
//     (deletes), and does nothing unless the answer is yes.
//   data-select-all="name" on a checkbox: ticks or clears every checkbox of
//     that name (the rows of a list).
//   data-toggle="id" on a button: shows or hides the element of that id,
//     with aria-expanded on the button.
// And pbx_forms.check_field, which the name-check scripts use: asks one
// ajax.htm action about a field's value as the user types and marks the
// field (aria-invalid, a message in a live region).
(function () {
  function confirm_first(event) {
    var question = event.currentTarget.getAttribute("data-confirm");
    if (question && !window.confirm(question)) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }

  function select_all(event) {
    var box = event.currentTarget;
    var name = box.getAttribute("data-select-all");
    var boxes = document.querySelectorAll("input[type=checkbox]");
    for (var i = 0; i < boxes.length; i++)
      if (boxes[i].name === name && boxes[i] !== box) boxes[i].checked = box.checked;
  }

  function toggle(event) {
    var button = event.currentTarget;
    var part = document.getElementById(button.getAttribute("data-toggle"));
    if (!part) return;
    part.hidden = !part.hidden;
    button.setAttribute("aria-expanded", part.hidden ? "false" : "true");
  }

  function each(selector, set_up) {
    var found = document.querySelectorAll(selector);
    for (var i = 0; i < found.length; i++) set_up(found[i]);
  }

  // The live region that tells about the field, made after it once.
  function message_place(input) {
    var id = input.id + "_check";
    var place = document.getElementById(id);
    if (!place) {
      place = document.createElement("span");
      place.id = id;
      place.className = "field-check";
      place.setAttribute("role", "status");
      place.setAttribute("aria-live", "polite");
      input.insertAdjacentElement("afterend", place);
      var described = input.getAttribute("aria-describedby");
      input.setAttribute("aria-describedby", described ? described + " " + id : id);
    }
    return place;
  }

  // rule(code, xml) gives the message for a faulty value, or "" for a good
  // one; code is the answer's <code> as a number.
  function check_field(input, action, parameter, rule) {
    var asked = 0;
    var timer = null;
    function ask() {
      var mine = ++asked;
      var place = message_place(input);
      if (input.value.trim() === "") {
        input.removeAttribute("aria-invalid");
        place.textContent = "";
        return;
      }
      var query = "ajax.htm?action=" + action + "&" + parameter + "=" + encodeURIComponent(input.value);
      fetch(query, {credentials: "same-origin"}).then(function (answer) {
        return answer.text();
      }).then(function (text) {
        if (mine !== asked) return;
        var xml = new DOMParser().parseFromString(text, "application/xml");
        var code = xml.getElementsByTagName("code")[0];
        var message = rule(code ? Number(code.textContent) : 0, xml);
        if (message) input.setAttribute("aria-invalid", "true");
        else input.removeAttribute("aria-invalid");
        place.textContent = message;
      }).catch(function () {});
    }
    input.addEventListener("input", function () {
      clearTimeout(timer);
      timer = setTimeout(ask, 100);
    });
    input.addEventListener("change", ask);
  }

  window.pbx_forms = {check_field: check_field};

  function set_up() {
    each("[data-confirm]", function (element) {
      element.addEventListener(element.tagName === "FORM" ? "submit" : "click", confirm_first);
    });
    each("input[type=checkbox][data-select-all]", function (box) {
      box.addEventListener("change", select_all);
    });
    each("button[data-toggle]", function (button) {
      var part = document.getElementById(button.getAttribute("data-toggle"));
      if (part) {
        button.setAttribute("aria-controls", part.id);
        button.setAttribute("aria-expanded", part.hidden ? "false" : "true");
      }
      button.addEventListener("click", toggle);
    });
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", set_up);
  else
    set_up();
})();
