/*
 * Hands script text back as the same UTF-8, never failing.
 */
#include "platform/script_text.h"

namespace platform {

std::optional<std::string> ScriptText(const std::string& utf8) { return utf8; }

}  // namespace platform
