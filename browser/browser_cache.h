#pragma once
// The engine's cache of web content, emptied when a game update may have left old game
// files in it. Only cached content goes: cookies, logins and page storage stay.
namespace browser {

// Windows: deletes every content entry of the system's URL cache (the one the browser
// control uses); entries that cannot be deleted, such as files in use, stay. WebKit: the
// disk and memory caches of the web context the views use; the clearing ends in the
// background, and pages loaded after it take their resources from the network.
void ClearBrowserCache();

}  // namespace browser
