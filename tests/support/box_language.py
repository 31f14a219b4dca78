"""The language GUI tests run the Linux program in when they read its message boxes, and the
labels its buttons then carry. The program labels them with GTK's own translations (the
"gtk30" catalogue) for its locale; the accessibility tree names a button by its label
without the mnemonic's underscore ("确定(_O)" reads "确定(O)")."""

# Empty LANGUAGE: the catalogue follows the locale, whatever list the caller's session sets.
CHINESE = {"LC_ALL": "zh_CN.UTF-8", "LANGUAGE": ""}
OK = "确定(O)"
CANCEL = "取消(C)"


def chinese(env):
    """`env` with the program's language set to Chinese."""
    return dict(env, **CHINESE)
