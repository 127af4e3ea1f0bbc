// pac_trunks_scripts.js -- the console's trunk list: the console has no bulk
// actions, so the list's selection column goes; the list says when it is
// empty.
"use strict";

var pac = window.pac || {};
window.pac = pac;

pac.trunk_list = function (table_id, select_column_id, none_id) {
  var table = document.getElementById(table_id);
  var rows = Array.prototype.slice.call(table.tBodies[0].rows);
  document.getElementById(none_id).hidden = rows.length !== 0;
  document.getElementById(select_column_id).remove();
  rows.forEach(function (row) {
    var first = row.cells[0];
    if (first && first.querySelector("input[type=checkbox]"))
      first.remove();
  });
};
