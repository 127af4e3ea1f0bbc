// dialplan_test_script.js: the dial-plan editor's test box. A page holds a
// number field (id "dialplan_test_input"), a button ("dialplan_test_button"),
// the plan's name (an element "dialplan_test_plan" with a value) and three
// places for the answer ("dialplan_test_output", "dialplan_test_trunk",
// "dialplan_test_pref"); the button or Enter in the field asks the server
// which entry takes the number. Answers are shown as text.
(function () {
  function element(id) { return document.getElementById(id); }

  function show(output, trunk, pref) {
    element("dialplan_test_output").textContent = output;
    element("dialplan_test_trunk").textContent = trunk;
    element("dialplan_test_pref").textContent = pref;
  }

  function text_of(xml, name) {
    var node = xml.getElementsByTagName(name)[0];
    return node ? node.textContent : "";
  }

  function run_test() {
    var plan = element("dialplan_test_plan").value;
    var number = element("dialplan_test_input").value;
    var query = "ajax.htm?action=dialplan_test&dialplan=" + encodeURIComponent(plan) +
      "&input=" + encodeURIComponent(number);
    fetch(query, {credentials: "same-origin"}).then(function (answer) {
      if (!answer.ok) throw new Error(answer.status);
      return answer.text();
    }).then(function (text) {
      var xml = new DOMParser().parseFromString(text, "application/xml");
      var output = xml.getElementsByTagName("output")[0];
      if (!output) {
        show("-", "", "");
        return;
      }
      show(output.textContent || "-", text_of(xml, "trunk"), text_of(xml, "pref"));
    }).catch(function () {
      show("?", "", "");
    });
  }

  function set_up() {
    var input = element("dialplan_test_input");
    var button = element("dialplan_test_button");
    if (!input || !button)
      return;
    button.addEventListener("click", run_test);
    input.addEventListener("keydown", function (event) {
      if (event.key === "Enter") {
        event.preventDefault();
        run_test();
      }
    });
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", set_up);
  else
    set_up();
})();
