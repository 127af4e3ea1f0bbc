// sorttable.js: a table with the class "sortable" sorts its body rows by a
// column when the header's button is pressed (mouse, Enter or Space); a
// second press reverses the order. Each header cell of the table head gets
// a button around its text, unless it has the class "nosort"; the sorted
// column carries aria-sort. Cells compare as numbers when both are numbers,
// else as text; a cell's data-sort value, when present, counts instead of
// its text.
(function () {
  function key_of(row, column) {
    var cell = row.cells[column];
    if (!cell) return "";
    var given = cell.getAttribute("data-sort");
    return (given !== null ? given : cell.textContent).trim();
  }

  function compare(a, b) {
    var x = Number(a), y = Number(b);
    if (a !== "" && b !== "" && !isNaN(x) && !isNaN(y)) return x - y;
    return a.localeCompare(b, undefined, {numeric: true, sensitivity: "base"});
  }

  function sort(table, header, column) {
    var ascending = header.getAttribute("aria-sort") !== "ascending";
    var heads = table.tHead.rows[0].cells;
    for (var i = 0; i < heads.length; i++) heads[i].removeAttribute("aria-sort");
    header.setAttribute("aria-sort", ascending ? "ascending" : "descending");
    for (var b = 0; b < table.tBodies.length; b++) {
      var body = table.tBodies[b];
      var rows = Array.prototype.slice.call(body.rows);
      rows = rows.map(function (row, index) { return {row: row, index: index, key: key_of(row, column)}; });
      rows.sort(function (p, q) {
        var order = compare(p.key, q.key);
        return (ascending ? order : -order) || p.index - q.index;
      });
      rows.forEach(function (item) { body.appendChild(item.row); });
    }
  }

  function set_up_table(table) {
    if (!table.tHead || table.tHead.rows.length === 0) return;
    var heads = table.tHead.rows[0].cells;
    for (var i = 0; i < heads.length; i++) {
      var header = heads[i];
      if (header.classList.contains("nosort") || header.querySelector("button")) continue;
      var button = document.createElement("button");
      button.type = "button";
      button.className = "sort-button";
      while (header.firstChild) button.appendChild(header.firstChild);
      header.appendChild(button);
      (function (h, column) {
        button.addEventListener("click", function () { sort(table, h, column); });
      })(header, i);
    }
  }

  function set_up() {
    var tables = document.querySelectorAll("table.sortable");
    for (var i = 0; i < tables.length; i++) set_up_table(tables[i]);
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", set_up);
  else
    set_up();
})();
