// monitor/monitor_main.js: placeholder until its content lands.
