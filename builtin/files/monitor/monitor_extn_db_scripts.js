// monitor/monitor_extn_db_scripts.js -- nothing yet: the extensions' data
// comes from the long poll (wac/js/data.js), not from a second request.
