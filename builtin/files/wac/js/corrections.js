// wac/js/corrections.js: placeholder until its content lands.
