#pragma once
// The game page's engine settings on WebKit, chosen once from the machine's GL renderer
// (browser/game_page_settings.h), and the game page's own handling of full-screen requests.
#include <webkit2/webkit2.h>

#include <functional>

namespace browser::webkit {

// A new settings object for a game page. Waits for the renderer (browser::PrepareGamePage
// starts looking for it; this starts it when nothing has), at most a few seconds, after
// which the machine counts as having no usable GL. The first call writes the renderer and
// the choice to the product's log.
WebKitSettings* NewGamePageSettings();

// The website policies of a game page: media may start playing with sound on its own.
WebKitWebsitePolicies* NewGamePagePolicies();

// The page's full-screen requests (true: enter, false: leave) go to `request` instead of
// making the whole top-level window full screen: the window that hosts the page has its own
// full-screen state.
void RouteFullScreenRequests(WebKitWebView* view, std::function<void(bool enter)>* request);

}  // namespace browser::webkit
