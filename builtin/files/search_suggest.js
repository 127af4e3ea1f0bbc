// search_suggest.js: suggestions under an input while the user types. An
// input with data-suggest="<list>" (extension, autoattendant, conference,
// serviceflag, ivr, speed, adrbook or accounts) asks
// ajax.htm?action=search_suggest for its text and shows the hits as a listbox
// below it: Down and Up move through them, Enter picks one, Escape closes the
// list; a click picks one too. The number of hits is announced in a live
// region. Texts come from the input: data-suggest-count ("%d" for the
// number) and data-suggest-none.
// Picking puts the hit's name into the input and sends the event
// "suggestion_pick" from the input, its detail the hit: name, first, display,
// type (empty where the list has none).
(function () {
  var counter = 0;

  function child_text(node, name) {
    var found = node.getElementsByTagName(name)[0];
    return found ? found.textContent : "";
  }

  function hits_of(text) {
    var xml = new DOMParser().parseFromString(text, "application/xml");
    var rows = xml.getElementsByTagName("L");
    var hits = [];
    for (var i = 0; i < rows.length; i++) {
      var code = rows[i].getElementsByTagName("code")[0];
      hits.push({
        name: code ? code.textContent : child_text(rows[i], "N"),
        first: child_text(rows[i], "F"),
        display: child_text(rows[i], "D"),
        type: child_text(rows[i], "T"),
        heading: !!code && i === 0
      });
    }
    return hits;
  }

  function label_of(hit) {
    var more = [hit.first, hit.display].filter(function (t) { return t; }).join(" ");
    return more ? hit.name + " \u2013 " + more : hit.name;
  }

  function set_up(input) {
    var id = input.id || ("suggest_input_" + (++counter));
    input.id = id;
    var list = document.createElement("ul");
    list.id = id + "_suggestions";
    list.className = "suggestions";
    list.setAttribute("role", "listbox");
    list.hidden = true;
    var live = document.createElement("div");
    live.className = "visually-hidden";
    live.setAttribute("role", "status");
    live.setAttribute("aria-live", "polite");
    input.insertAdjacentElement("afterend", list);
    list.insertAdjacentElement("afterend", live);
    input.setAttribute("role", "combobox");
    input.setAttribute("aria-autocomplete", "list");
    input.setAttribute("aria-controls", list.id);
    input.setAttribute("aria-expanded", "false");
    input.setAttribute("autocomplete", "off");

    var hits = [];
    var active = -1;
    var timer = null;
    var asked = 0;

    function options() { return list.querySelectorAll("[role=option]"); }

    function close() {
      list.hidden = true;
      active = -1;
      input.setAttribute("aria-expanded", "false");
      input.removeAttribute("aria-activedescendant");
    }

    function mark(index) {
      var all = options();
      if (all.length === 0) return;
      active = (index + all.length) % all.length;
      for (var i = 0; i < all.length; i++)
        all[i].setAttribute("aria-selected", i === active ? "true" : "false");
      input.setAttribute("aria-activedescendant", all[active].id);
      all[active].scrollIntoView({block: "nearest"});
    }

    function pick(index) {
      var all = options();
      if (index < 0 || index >= all.length) return;
      var hit = hits[Number(all[index].getAttribute("data-hit"))];
      input.value = hit.name;
      close();
      input.dispatchEvent(new CustomEvent("suggestion_pick", {detail: hit, bubbles: true}));
    }

    function announce(count) {
      var text = count === 0 ? (input.getAttribute("data-suggest-none") || "0")
        : (input.getAttribute("data-suggest-count") || "%d").replace("%d", String(count));
      live.textContent = text;
    }

    function show(found) {
      hits = found;
      list.textContent = "";
      var count = 0;
      found.forEach(function (hit, i) {
        var item = document.createElement("li");
        item.textContent = label_of(hit);
        if (hit.heading) {
          item.setAttribute("role", "presentation");
          item.className = "suggestions-heading";
        } else {
          item.id = list.id + "_" + count;
          item.setAttribute("role", "option");
          item.setAttribute("aria-selected", "false");
          item.setAttribute("data-hit", String(i));
          var position = count;
          item.addEventListener("mousedown", function (event) {
            event.preventDefault();
            pick(position);
          });
          count++;
        }
        list.appendChild(item);
      });
      active = -1;
      input.removeAttribute("aria-activedescendant");
      list.hidden = count === 0;
      input.setAttribute("aria-expanded", count === 0 ? "false" : "true");
      announce(count);
    }

    function ask() {
      var text = input.value;
      if (text === "") {
        show([]);
        return;
      }
      var mine = ++asked;
      var query = "ajax.htm?action=search_suggest&" + encodeURIComponent(input.getAttribute("data-suggest")) +
        "=" + encodeURIComponent(text);
      fetch(query, {credentials: "same-origin"}).then(function (answer) {
        if (!answer.ok) throw new Error(answer.status);
        return answer.text();
      }).then(function (body) {
        if (mine === asked) show(hits_of(body));
      }).catch(function () {
        if (mine === asked) show([]);
      });
    }

    input.addEventListener("input", function () {
      clearTimeout(timer);
      timer = setTimeout(ask, 150);
    });
    input.addEventListener("keydown", function (event) {
      var open = !list.hidden;
      if (event.key === "ArrowDown") {
        event.preventDefault();
        if (open) mark(active + 1); else ask();
      } else if (event.key === "ArrowUp") {
        event.preventDefault();
        if (open) mark(active < 0 ? -1 : active - 1);
      } else if (event.key === "Enter" && open && active >= 0) {
        event.preventDefault();
        pick(active);
      } else if (event.key === "Escape" && open) {
        event.preventDefault();
        close();
      }
    });
    input.addEventListener("blur", close);
  }

  function set_up_all() {
    var inputs = document.querySelectorAll("input[data-suggest]");
    for (var i = 0; i < inputs.length; i++) set_up(inputs[i]);
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", set_up_all);
  else
    set_up_all();
})();
