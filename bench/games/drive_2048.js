// Plays 2048 as a quick player would: an arrow key every 120 ms (the game listens for
// keydown on the document), a new game when the board is full.
(function () {
  var keys = [37, 38, 39, 40];
  var names = ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'];
  var step = 0;
  function press() {
    var i = (step++ * 7 + (step >> 3)) % 4;
    var event = new KeyboardEvent('keydown', {key: names[i], keyCode: keys[i], which: keys[i], bubbles: true});
    if (event.which !== keys[i]) Object.defineProperty(event, 'which', {get: function () { return keys[i]; }});
    document.dispatchEvent(event);
    var retry = document.querySelector('.game-over .retry-button');
    if (retry) retry.click();
  }
  window.addEventListener('load', function () { setInterval(press, 120); });
})();
