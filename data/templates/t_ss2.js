<script>
// Slide show through the image pages: while it plays, each page moves on to the next after
// the set time; a link ending in "#1" starts it. StartStop() toggles it, Ctrl(2) moves on.
var tamoSlide = {
  speed: %d,
  next: "%s",
  play: "%s",
  pause: "%s",
  textOnly: false,
  playing: location.hash == "#1",
  timer: null
};
function tamoSlideButton() {
  var s = tamoSlide;
  if (s.textOnly) {
    var links = document.links;
    for (var i = 0; i < links.length; i++) {
      if (links[i].href.indexOf("StartStop") >= 0) links[i].textContent = s.playing ? s.pause : s.play;
    }
  } else {
    var pp = document.getElementsByName("PP");
    for (var j = 0; j < pp.length; j++) pp[j].src = s.playing ? s.pause : s.play;
  }
}
function tamoSlideNext() {
  location.href = tamoSlide.next + (tamoSlide.playing ? "#1" : "");
}
function tamoSlideSchedule() {
  clearTimeout(tamoSlide.timer);
  if (tamoSlide.playing) tamoSlide.timer = setTimeout(tamoSlideNext, tamoSlide.speed);
}
function Ctrl(n) {
  if (n == 2) tamoSlideNext();
  else if (tamoSlide.playing) StartStop();
}
function StartStop() {
  var s = tamoSlide;
  s.playing = !s.playing;
  if (history.replaceState) history.replaceState(null, "", s.playing ? "#1" : location.pathname);
  tamoSlideButton();
  tamoSlideSchedule();
}
// Loads the next page's picture (not the page itself) so that it shows as soon as the page
// changes.
function tamoSlidePreload() {
  if (!window.fetch || !window.DOMParser) return;
  var url = new URL(tamoSlide.next, location.href).href;
  fetch(url).then(function (r) { return r.ok ? r.text() : ""; }).then(function (html) {
    var pic = new DOMParser().parseFromString(html, "text/html").getElementById("pic");
    if (!pic || !pic.getAttribute("src")) return;
    // The size the next page will pick for this window, from its srcset when it has one.
    var img = new Image(), srcset = pic.getAttribute("srcset");
    if (srcset) {
      img.sizes = pic.getAttribute("sizes") || "";
      img.srcset = srcset.split(",").map(function (c) {
        var part = c.trim().split(/\s+/);
        return new URL(part[0], url).href + (part[1] ? " " + part[1] : "");
      }).join(", ");
    } else {
      img.src = new URL(pic.getAttribute("src"), url).href;
    }
  }).catch(function () {});
}
window.addEventListener("DOMContentLoaded", function () {
  tamoSlideButton();
  tamoSlideSchedule();
  tamoSlidePreload();
});
document.addEventListener("keydown", function (e) {
  if (e.key == " " && e.target == document.body) { StartStop(); e.preventDefault(); }
});
</script>
