// search_suggest.js: placeholder until its content lands.
