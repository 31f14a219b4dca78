#pragma once
// Desktop entry files (the freedesktop.org "Desktop Entry" format) for launchers on the
// desktop: writing one that starts a program, and reading back which program one starts.
#include <optional>
#include <string>

namespace platform::desktop_entry {

// A value as the format stores strings: backslash, line breaks and tabs escaped, and a
// leading blank kept with "\s".
std::string EscapeValue(const std::string& value);

// One argument of an Exec line, always quoted: inside double quotes the characters '"',
// '`', '$' and '\' get a backslash, and '%' is doubled (it starts field codes).
std::string QuoteArgument(const std::string& argument);

// Whether `text` is valid UTF-8, as every value of an entry must be.
bool IsUtf8(const std::string& text);

// The text of an entry of type Application named `name` that starts `program` with no
// arguments; an Icon key only when `icon` is given. A program whose path holds a "%" is
// started through `sh -c 'exec "$0"'`: desktops look for the Exec line's first word as it
// stands, before "%%" becomes "%", and would find no program. Nothing when a value is not
// UTF-8: desktops refuse such an entry, so none is better than one that cannot start.
std::optional<std::string> Compose(const std::string& name, const std::string& program, const std::string* icon);

// The program an entry starts: the first argument of the Exec key of its [Desktop Entry]
// group (the program handed to `sh -c 'exec "$0"'` in Compose's form), its quoting and
// escapes undone. False when the text has none.
bool ProgramOf(const std::string& text, std::string& program);

}  // namespace platform::desktop_entry
