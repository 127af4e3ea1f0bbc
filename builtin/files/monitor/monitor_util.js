// monitor/monitor_util.js: placeholder until its content lands.
