// wac/js/csta.js: placeholder until its content lands.
