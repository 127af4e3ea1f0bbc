// wac/js/plugin/contextmenu.js: placeholder until its content lands.
