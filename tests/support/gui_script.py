"""What a GUI test script does before its tests: read its command line and make sure of its
display. A script finds this folder with one line, then hands the rest of its command line
to unittest:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import gui_script
    ...
    if __name__ == "__main__":
        ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.SHARED)
        unittest.main(argv=argv)
"""
import argparse
import os
import sys

import display

# The X display the script is started on (DISPLAY), which must be reachable: the test fails,
# it does not skip, without one.
SHARED = "shared"
# DISPLAY must be set (Wine and the probes check it themselves, or start their windows there).
NAMED = "named"
# The test starts displays of its own (Xvfb, weston) and needs none from its caller.
OWN = "own"
# Nothing is checked: what the test runs finds its display itself.
UNCHECKED = None


def start(*positional, options=(), required=(), shots=False, display_kind=SHARED, session_bus=False):
    """Reads the command line: each name in POSITIONAL is a path (made absolute), or a pair
    (name, choices) for a word out of choices; each --name in OPTIONS takes a path (made
    absolute), and must be given when it is also in REQUIRED; with SHOTS, --shots DIR names
    where screenshots go. Then makes sure of the display (DISPLAY_KIND), and with SESSION_BUS
    runs the script again inside a private D-Bus session (the accessibility tree needs one).
    Returns the arguments read and the command line left for unittest.main."""
    parser = argparse.ArgumentParser()
    paths = []
    for item in positional:
        if isinstance(item, tuple):
            parser.add_argument(item[0], choices=item[1])
        else:
            parser.add_argument(item)
            paths.append(item)
    for option in options:
        parser.add_argument(option, required=option in required)
        paths.append(option.lstrip("-").replace("-", "_"))
    if shots:
        parser.add_argument("--shots")
        paths.append("shots")
    args, rest = parser.parse_known_args()
    for name in paths:
        if getattr(args, name) is not None:
            setattr(args, name, os.path.abspath(getattr(args, name)))
    if display_kind == SHARED:
        display.require_display()
    elif display_kind == NAMED and not os.environ.get("DISPLAY"):
        sys.exit("no X display (DISPLAY is not set): the windows under test need one, e.g. Xvfb")
    if session_bus:
        display.reexec_in_session_bus()
    return args, [sys.argv[0]] + rest

