// monitor/monitor_menu.js: placeholder until its content lands.
