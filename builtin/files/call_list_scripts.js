// call_list_scripts.js: placeholder until its content lands.
