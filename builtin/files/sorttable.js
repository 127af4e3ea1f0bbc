// sorttable.js: placeholder until its content lands.
