// preload.js: loads the menus' images before they are needed. Every element
// with data-preload names images (URLs separated by blanks) that are
// fetched once the page has loaded; an image with data-hover shows that
// image while the pointer is on it or its link has the focus.
(function () {
  var kept = [];

  function preload(url) {
    var image = new Image();
    image.src = url;
    kept.push(image);
  }

  function hover(image) {
    var normal = image.getAttribute("src");
    var over = image.getAttribute("data-hover");
    var owner = image.closest("a, button") || image;
    preload(over);
    function show_over() { image.setAttribute("src", over); }
    function show_normal() { image.setAttribute("src", normal); }
    owner.addEventListener("mouseenter", show_over);
    owner.addEventListener("mouseleave", show_normal);
    owner.addEventListener("focus", show_over);
    owner.addEventListener("blur", show_normal);
  }

  function set_up() {
    var lists = document.querySelectorAll("[data-preload]");
    for (var i = 0; i < lists.length; i++)
      lists[i].getAttribute("data-preload").split(/\s+/).filter(Boolean).forEach(preload);
    var images = document.querySelectorAll("img[data-hover]");
    for (var j = 0; j < images.length; j++) hover(images[j]);
  }

  window.pbx_preload = preload;
  if (document.readyState === "complete")
    set_up();
  else
    window.addEventListener("load", set_up);
})();
