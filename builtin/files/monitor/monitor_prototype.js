// monitor/monitor_prototype.js: placeholder until its content lands.
