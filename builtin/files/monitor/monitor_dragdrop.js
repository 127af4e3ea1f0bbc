// monitor/monitor_dragdrop.js: placeholder until its content lands.
