// wac/js/framework.js: placeholder until its content lands.
