// monitor/monitor_acd.js: placeholder until its content lands.
