// pac_conf_scripts.js -- the console's conference page: each room of the
// "pacconf" list with its name, kind and participants, fetched every five
// seconds. Values go in as text only.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.show_conferences = function (id) {
  var container = document.getElementById(id);
  if (!container)
    return;
  pac.poll_list("pacconf", function (doc) {
    container.textContent = "";
    pac.children(doc.getElementsByTagName("ResultSet")[0], "Conf").forEach(function (room) {
      var section = pac.element("section", "pac-list");
      var title = pac.field(room, "N");
      if (pac.field(room, "D"))
        title += " \u2013 " + pac.field(room, "D");
      section.appendChild(pac.element("h2", "", title));
      if (pac.field(room, "T"))
        section.appendChild(pac.element("p", "muted", pac.field(room, "T")));
      section.appendChild(pac.element("h3", "", pac.text("participants")));
      var list = pac.element("ul", "pac-participants");
      var people = pac.children(pac.children(room, "List")[0], "P");
      people.forEach(function (person) {
        list.appendChild(pac.element("li", "", person.textContent));
      });
      if (!people.length)
        list.appendChild(pac.element("li", "muted", pac.text("none")));
      section.appendChild(list);
      container.appendChild(section);
    });
  });
};
