// wac/js/library/prototype.js: placeholder until its content lands.
