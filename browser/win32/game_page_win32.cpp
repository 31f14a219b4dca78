// The system control keeps its own settings for game pages: nothing to prepare.
#include "browser/game_page.h"

namespace browser {

void PrepareGamePage() {}

}  // namespace browser
