// wac/js/library/jquery.js: placeholder until its content lands.
