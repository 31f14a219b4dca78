#pragma once
// Which input method GTK gives text entry in this program: the module GTK_IM_MODULE names,
// else the desktop's setting, else the one the locale calls for ("xim" for Chinese,
// Japanese, Korean and Thai when no other module claims them).
#include <string>

namespace platform {

// The module's id ("xim", "ibus", "fcitx", "gtk-im-context-simple", ...); empty when GTK
// names none. Call on the user-interface thread once GTK is initialised.
std::string InputMethodModule();

}  // namespace platform
