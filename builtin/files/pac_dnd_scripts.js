// pac_dnd_scripts.js: placeholder until its content lands.
