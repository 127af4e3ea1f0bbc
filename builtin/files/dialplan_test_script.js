// dialplan_test_script.js: placeholder until its content lands.
