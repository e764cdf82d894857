<script>
// Slide show of the separate page. Ctrl(0 first, 1 prev, 2 next, 3 last) and StartStop() are
// called by the navigation links; "#n" in the address starts at picture n (from 0).
var tamoShow = {
  speed: %d,
  fade: %d == 2,
  loop: %s,
  play: "%s",
  pause: "%s",
  images: %s,
  textOnly: true,
  pos: 0,
  timer: null,
  playing: true,
  shown: false
};
function tamoShowPicture() {
  var pic = document.getElementById("pic");
  if (pic) return pic;
  var all = document.images;
  for (var i = 0; i < all.length; i++) {
    if (all[i].name != "PP" && /empty\.gif$/.test(all[i].src)) return all[i];
  }
  return null;
}
function tamoShowButton() {
  var s = tamoShow;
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
function tamoShowAt(n) {
  var s = tamoShow, pic = tamoShowPicture();
  if (!pic || s.images.length == 0) return;
  s.pos = Math.max(0, Math.min(n, s.images.length - 1));
  var src = s.images[s.pos];
  // A numbered alt text follows the picture shown.
  if (/^Picture \d+ of \d+$/.test(pic.alt)) pic.alt = "Picture " + (s.pos + 1) + " of " + s.images.length;
  var reduce = window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches;
  pic.removeAttribute("width");
  pic.removeAttribute("height");
  if (pic.parentNode && pic.parentNode.style) pic.parentNode.style.width = "auto";
  var first = !s.shown;
  s.shown = true;
  if (!s.fade || reduce || first) {
    pic.src = src;
  } else {
    pic.style.transition = "opacity .6s ease";
    pic.style.opacity = 0;
    setTimeout(function () {
      pic.onload = function () { pic.style.opacity = 1; };
      pic.src = src;
    }, 600);
  }
  if (s.pos + 1 < s.images.length) new Image().src = s.images[s.pos + 1];
  tamoShowSchedule();
}
function tamoShowSchedule() {
  var s = tamoShow;
  clearTimeout(s.timer);
  if (!s.playing) return;
  s.timer = setTimeout(function () {
    if (s.pos + 1 < s.images.length) {
      tamoShowAt(s.pos + 1);
    } else if (s.loop) {
      tamoShowAt(0);
    } else {
      StartStop();
    }
  }, s.speed);
}
function Ctrl(n) {
  var s = tamoShow, last = s.images.length - 1;
  if (n == 0) tamoShowAt(0);
  if (n == 1) tamoShowAt(s.pos > 0 ? s.pos - 1 : (s.loop ? last : 0));
  if (n == 2) tamoShowAt(s.pos < last ? s.pos + 1 : (s.loop ? 0 : last));
  if (n == 3) tamoShowAt(last);
}
function StartStop() {
  tamoShow.playing = !tamoShow.playing;
  tamoShowButton();
  tamoShowSchedule();
}
window.addEventListener("DOMContentLoaded", function () {
  var start = parseInt(location.hash.substring(1), 10);
  tamoShowButton();
  tamoShowAt(isNaN(start) ? 0 : start);
});
document.addEventListener("keydown", function (e) {
  if (e.key == "ArrowLeft") Ctrl(1);
  else if (e.key == "ArrowRight") Ctrl(2);
  else if (e.key == "Home") Ctrl(0);
  else if (e.key == "End") Ctrl(3);
  else if (e.key == " " && e.target == document.body) { StartStop(); e.preventDefault(); }
});
</script>
