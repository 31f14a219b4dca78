// The benchmark's frame meter, added to every game page: counts the page's animation
// frames over a span after a warm-up and reports frames per second to the benchmark's
// loopback server (GET /report?run=N&fps=F&width=W&height=H, with the page's viewport).
// ?run=N&warm=MS&span=MS in the page address.
(function () {
  var params = new URLSearchParams(location.search);
  var run = params.get('run') || '0';
  var warm = Number(params.get('warm') || 4000);
  var span = Number(params.get('span') || 8000);
  function report(query) {
    fetch('/report?run=' + run + '&width=' + window.innerWidth + '&height=' + window.innerHeight + '&' + query)
      .catch(function () {});
  }
  var begin = null, counting = null, frames = 0;
  function tick(now) {
    if (begin === null) begin = now;
    if (counting === null) {
      if (now - begin >= warm) { counting = now; frames = 0; }
    } else {
      frames += 1;
      if (now - counting >= span) {
        report('fps=' + (frames * 1000 / (now - counting)).toFixed(2) + '&error=' + encodeURIComponent(window.benchError || ''));
        return;
      }
    }
    requestAnimationFrame(tick);
  }
  window.addEventListener('error', function (e) { window.benchError = String(e.message || e); });
  window.addEventListener('load', function () { report('loaded=1'); requestAnimationFrame(tick); });
})();
