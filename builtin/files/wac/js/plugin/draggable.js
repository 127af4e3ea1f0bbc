// wac/js/plugin/draggable.js: placeholder until its content lands.
