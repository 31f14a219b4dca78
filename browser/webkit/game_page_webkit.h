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

// Where the game page's settings compose it through GL only once it draws WebGL, watches
// the page for its first WebGL drawing into its document: drawn by the top frame, the view
// switches to GL compositing (for good, also for the pages it goes on to); drawn by another
// frame first, the view stays as it is. Either is written to the product's log. Nothing to
// do elsewhere.
void CompositeOnceWebGLDraws(WebKitWebView* view);

// The website policies of a game page: media may start playing with sound on its own.
WebKitWebsitePolicies* NewGamePagePolicies();

// The page's full-screen requests (true: enter, false: leave) go to `request` instead of
// making the whole top-level window full screen: the window that hosts the page has its own
// full-screen state.
void RouteFullScreenRequests(WebKitWebView* view, std::function<void(bool enter)>* request);

}  // namespace browser::webkit
