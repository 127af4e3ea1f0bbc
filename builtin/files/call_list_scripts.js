// call_list_scripts.js: keeps a call list page current without reloads. The
// table body "call_rows" names its page in data-page (the target of the end
// links) and, with data-domain="true", asks for the domain's calls. Each
// answer of the "call_list" poll carries the token to send next and the
// whole list, which replaces the rows; every value goes in as text.
(function () {
  var body = document.getElementById("call_rows");
  if (!body)
    return;
  var token = "0";
  var page = body.getAttribute("data-page") || "";
  var end_label = body.getAttribute("data-end") || "";
  var domain = body.getAttribute("data-domain") === "true";

  function child_text(call, name) {
    var element = call.getElementsByTagName(name)[0];
    return element ? element.textContent : "";
  }

  function cell(row, text) {
    var td = document.createElement("td");
    td.textContent = text;
    row.appendChild(td);
    return td;
  }

  function show(calls) {
    while (body.firstChild)
      body.removeChild(body.firstChild);
    for (var i = 0; i < calls.length; i++) {
      var row = document.createElement("tr");
      cell(row, child_text(calls[i], "Start"));
      cell(row, child_text(calls[i], "From"));
      cell(row, child_text(calls[i], "To"));
      cell(row, child_text(calls[i], "State"));
      var index = child_text(calls[i], "Index");
      var link = document.createElement("a");
      link.href = page + "?delete_call=" + encodeURIComponent(index);
      var image = document.createElement("img");
      image.src = "img/delete.gif";
      image.alt = end_label;
      link.appendChild(image);
      cell(row, "").appendChild(link);
      body.appendChild(row);
    }
  }

  function poll() {
    var query = "ajax.htm?action=call_list&token=" + encodeURIComponent(token) + (domain ? "&domain=true" : "");
    fetch(query, {credentials: "same-origin"}).then(function (answer) {
      if (!answer.ok) throw new Error(answer.status);
      return answer.text();
    }).then(function (text) {
      var xml = new DOMParser().parseFromString(text, "application/xml");
      var next = xml.getElementsByTagName("Token")[0];
      if (next)
        token = next.textContent;
      show(xml.getElementsByTagName("Call"));
      setTimeout(poll, 0);
    }).catch(function () {
      setTimeout(poll, 5000);
    });
  }

  // The rows the page was served with name the same end label.
  var images = body.querySelectorAll("img");
  for (var i = 0; i < images.length; i++)
    images[i].setAttribute("alt", end_label);
  poll();
})();
