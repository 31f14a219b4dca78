#pragma once
// Getting the game page ready before its window opens.
namespace browser {

// Starts, in the background, whatever choosing the game page's engine settings needs
// (WebKit: finding the machine's GL renderer; see game_page_settings.h), so that the game
// window finds it done. Call once, early; later calls do nothing. The Windows control
// keeps its own settings: nothing to do there.
void PrepareGamePage();

}  // namespace browser
