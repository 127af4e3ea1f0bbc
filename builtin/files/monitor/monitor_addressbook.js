// monitor/monitor_addressbook.js: placeholder until its content lands.
