// codec_selection.js: the codec settings' two lists. An element with
// data-codec-selection holds a select of the codecs offered (class
// "codec-available"), a select of the codecs in use in their order (class
// "codec-chosen"), buttons with data-codec-move="add", "remove", "up" or
// "down", and a hidden input (class "codec-value") that the form sends: the
// values of the codecs in use, in order, separated by blanks.
// By keyboard: Enter in the offered list adds the selected codecs; Enter or
// Delete in the list in use removes them; Alt with Up or Down moves them.
(function () {
  function selected(list) {
    return Array.prototype.filter.call(list.options, function (o) { return o.selected; });
  }

  function set_up(box) {
    var available = box.querySelector("select.codec-available");
    var chosen = box.querySelector("select.codec-chosen");
    var value = box.querySelector("input.codec-value");
    if (!available || !chosen) return;

    function store() {
      if (value)
        value.value = Array.prototype.map.call(chosen.options, function (o) { return o.value; }).join(" ");
    }

    function move(from, to) {
      var picked = selected(from);
      picked.forEach(function (option) { to.appendChild(option); });
      if (picked.length) to.focus();
      store();
    }

    function shift(step) {
      var picked = selected(chosen);
      if (step > 0) picked.reverse();
      picked.forEach(function (option) {
        var index = option.index + step;
        if (index < 0 || index >= chosen.options.length || chosen.options[index].selected) return;
        var other = chosen.options[index];
        if (step < 0) chosen.insertBefore(option, other);
        else chosen.insertBefore(other, option);
      });
      store();
    }

    var actions = {
      add: function () { move(available, chosen); },
      remove: function () { move(chosen, available); },
      up: function () { shift(-1); },
      down: function () { shift(1); }
    };
    var buttons = box.querySelectorAll("button[data-codec-move]");
    for (var i = 0; i < buttons.length; i++) {
      var action = actions[buttons[i].getAttribute("data-codec-move")];
      if (action) buttons[i].addEventListener("click", action);
    }
    available.addEventListener("keydown", function (event) {
      if (event.key === "Enter") {
        event.preventDefault();
        actions.add();
      }
    });
    chosen.addEventListener("keydown", function (event) {
      if (event.altKey && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
        event.preventDefault();
        shift(event.key === "ArrowUp" ? -1 : 1);
      } else if (event.key === "Enter" || event.key === "Delete") {
        event.preventDefault();
        actions.remove();
      }
    });
    available.addEventListener("dblclick", actions.add);
    chosen.addEventListener("dblclick", actions.remove);
    store();
  }

  function set_up_all() {
    var boxes = document.querySelectorAll("[data-codec-selection]");
    for (var i = 0; i < boxes.length; i++) set_up(boxes[i]);
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", set_up_all);
  else
    set_up_all();
})();
