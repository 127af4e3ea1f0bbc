// wac/js/data.js: placeholder until its content lands.
