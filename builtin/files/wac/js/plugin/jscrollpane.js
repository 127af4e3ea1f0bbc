// wac/js/plugin/jscrollpane.js: placeholder until its content lands.
