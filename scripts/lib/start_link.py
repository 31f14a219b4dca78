"""Lays a launcher page out as the launcher shows it (an area of WIDTH x HEIGHT pixels, in
WebKitGTK, the Linux program's engine) and prints where its start link sits and what it
holds: the centre of the first link whose address contains HEADER, in the page's pixels,
and the link's address, as one line "X Y ADDRESS". Needs a display.
    start_link.py URL WIDTH HEIGHT HEADER [TIMEOUT_SECONDS]"""
import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

FIND_LINK = """
(function (header) {
  for (const link of document.querySelectorAll('a[href]')) {
    const address = link.getAttribute('href');
    if (address.indexOf(header) < 0) continue;
    const box = link.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) continue;
    return JSON.stringify({x: Math.round(box.left + box.width / 2),
                           y: Math.round(box.top + box.height / 2), address: address});
  }
  return JSON.stringify(null);
})(%s)
"""


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    url, width, height, header = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    timeout = int(sys.argv[5]) if len(sys.argv) == 6 else 30
    if not Gtk.init_check(sys.argv)[0]:
        sys.exit("start_link: cannot open the display")
    window = Gtk.OffscreenWindow()
    view = WebKit2.WebView()
    view.set_size_request(width, height)
    window.add(view)
    window.show_all()
    outcome = {}
    loop = GLib.MainLoop()

    def finish(**result):
        outcome.update(result)
        loop.quit()

    def found(_view, result):
        try:
            value = view.evaluate_javascript_finish(result)
            finish(link=json.loads(value.to_string()))
        except GLib.Error as error:
            finish(error="the page's script failed: %s" % error.message)

    def load_changed(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            view.evaluate_javascript(FIND_LINK % json.dumps(header), -1, None, None, None, found)

    def load_failed(_view, _event, failing_url, error):
        finish(error="%s did not load: %s" % (failing_url, error.message))
        return True

    view.connect("load-changed", load_changed)
    view.connect("load-failed", load_failed)
    GLib.timeout_add_seconds(timeout, lambda: finish(error="%s did not load in %d s" % (url, timeout)))
    view.load_uri(url)
    loop.run()
    if "error" in outcome:
        sys.exit("start_link: " + outcome["error"])
    link = outcome["link"]
    if link is None:
        sys.exit("start_link: %s has no visible link to an address containing %s" % (url, header))
    print(link["x"], link["y"], link["address"])


if __name__ == "__main__":
    main()
