// codec_selection.js: placeholder until its content lands.
