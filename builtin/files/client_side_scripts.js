// client_side_scripts.js: placeholder until its content lands.
