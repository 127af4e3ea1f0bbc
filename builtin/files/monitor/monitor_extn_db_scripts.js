// monitor/monitor_extn_db_scripts.js: placeholder until its content lands.
