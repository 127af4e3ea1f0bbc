// get_acd_agents.js: keeps a queue page current. The calls of the queue come
// every 5 seconds into the table body "acd_calls_rows" (its data-connected,
// data-ringing and data-waiting attributes are the state labels); the
// statistics every 60 seconds into the elements "acd_redirect_waiting",
// "acd_redirect_ringing", "acd_hangup_waiting", "acd_hangup_ringing",
// "acd_user_interaction" and "acd_agents" where the page has them (a table
// body gets the rows the server sends, rebuilt cell by cell as text; other
// elements the text).
(function () {
  var statistics = {
    RedirectWaiting: "acd_redirect_waiting",
    RedirectRinging: "acd_redirect_ringing",
    HangupWaiting: "acd_hangup_waiting",
    HangupRinging: "acd_hangup_ringing",
    UserInteraction: "acd_user_interaction",
    Agents: "acd_agents"
  };

  function fetch_xml(query, use) {
    fetch(query, {credentials: "same-origin"}).then(function (answer) {
      if (!answer.ok) throw new Error(answer.status);
      return answer.text();
    }).then(function (text) {
      use(new DOMParser().parseFromString(text, "application/xml"));
    }).catch(function () {});
  }

  // The rows' markup parsed on its own and copied as text cells.
  function fill_rows(body, rows_markup) {
    var parsed = new DOMParser().parseFromString("<table><tbody>" + rows_markup + "</tbody></table>", "text/html");
    while (body.firstChild)
      body.removeChild(body.firstChild);
    parsed.querySelectorAll("tr").forEach(function (source) {
      var row = document.createElement("tr");
      source.querySelectorAll("td,th").forEach(function (cell) {
        var copy = document.createElement("td");
        copy.textContent = cell.textContent;
        row.appendChild(copy);
      });
      body.appendChild(row);
    });
  }

  function poll_calls() {
    var body = document.getElementById("acd_calls_rows");
    if (!body)
      return;
    var query = "ajax.htm?action=acd_calls" +
      "&c=" + encodeURIComponent(body.getAttribute("data-connected") || "") +
      "&r=" + encodeURIComponent(body.getAttribute("data-ringing") || "") +
      "&w=" + encodeURIComponent(body.getAttribute("data-waiting") || "");
    fetch_xml(query, function (xml) {
      var calls = xml.getElementsByTagName("Calls")[0];
      if (calls)
        fill_rows(body, calls.textContent);
    });
  }

  function poll_agents() {
    fetch_xml("ajax.htm?action=acd_agents", function (xml) {
      Object.keys(statistics).forEach(function (name) {
        var target = document.getElementById(statistics[name]);
        var node = xml.getElementsByTagName(name)[0];
        if (!target || !node)
          return;
        if (target.tagName === "TBODY")
          fill_rows(target, node.textContent);
        else
          target.textContent = node.textContent;
      });
    });
  }

  function start() {
    poll_calls();
    poll_agents();
    setInterval(poll_calls, 5000);
    setInterval(poll_agents, 60000);
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", start);
  else
    start();
})();
