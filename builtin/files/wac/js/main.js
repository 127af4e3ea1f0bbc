// wac/js/main.js: placeholder until its content lands.
