// wac/js/plugin/threedots.js: placeholder until its content lands.
