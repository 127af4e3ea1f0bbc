// pac_imrcv_scripts.js: placeholder until its content lands.
