// wac/js/plugin/ui.js: placeholder until its content lands.
