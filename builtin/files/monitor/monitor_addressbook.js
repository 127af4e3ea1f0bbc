// monitor/monitor_addressbook.js -- nothing yet: the monitor's address book
// comes with the search box of the shared form scripts.
