// pac_queue_scripts.js -- the console's queue page: each queue of the
// "pacqueue" list with its waiting callers and its agents' status, fetched
// every five seconds. Values go in as text only.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.show_queues = function (id) {
  var container = document.getElementById(id);
  if (!container)
    return;
  pac.poll_list("pacqueue", function (doc) {
    container.textContent = "";
    pac.children(doc.getElementsByTagName("ResultSet")[0], "Acd").forEach(function (acd) {
      var section = pac.element("section", "pac-list");
      section.appendChild(pac.element("h2", "", pac.field(acd, "N")));
      var callers = pac.children(pac.children(acd, "Waiting")[0], "C");
      section.appendChild(pac.element("h3", "", pac.text("waiting")));
      var waiting = pac.element("ul", "pac-waiting");
      callers.forEach(function (caller) {
        waiting.appendChild(pac.element("li", "", caller.textContent));
      });
      if (!callers.length)
        waiting.appendChild(pac.element("li", "muted", pac.text("none")));
      section.appendChild(waiting);
      section.appendChild(pac.element("h3", "", pac.text("agents")));
      var agents = pac.element("ul", "pac-agents");
      pac.children(acd, "Agent").forEach(function (agent) {
        var status = pac.field(agent, "S");
        var item = pac.element("li", "pac-agent pac-agent-" + status.replace(/ /g, "-"), pac.field(agent, "A") + ": " + status);
        agents.appendChild(item);
      });
      section.appendChild(agents);
      container.appendChild(section);
    });
  });
};
