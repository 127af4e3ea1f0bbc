// monitor/monitor_wac.js: placeholder until its content lands.
