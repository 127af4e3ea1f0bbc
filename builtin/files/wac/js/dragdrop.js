// wac/js/dragdrop.js: placeholder until its content lands.
