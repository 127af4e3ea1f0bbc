// wac/js/display.js: placeholder until its content lands.
