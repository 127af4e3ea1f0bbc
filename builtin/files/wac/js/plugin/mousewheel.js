// wac/js/plugin/mousewheel.js: placeholder until its content lands.
