// pac_dragndrop.js: placeholder until its content lands.
