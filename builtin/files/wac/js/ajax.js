// wac/js/ajax.js: placeholder until its content lands.
