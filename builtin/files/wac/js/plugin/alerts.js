// wac/js/plugin/alerts.js: placeholder until its content lands.
