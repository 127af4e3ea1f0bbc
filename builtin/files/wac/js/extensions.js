// wac/js/extensions.js: placeholder until its content lands.
