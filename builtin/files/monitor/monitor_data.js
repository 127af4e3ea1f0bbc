// monitor/monitor_data.js: placeholder until its content lands.
