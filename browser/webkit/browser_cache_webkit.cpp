// The web context's content caches emptied through its website data manager.
#include "browser/browser_cache.h"
#include "browser/webkit/engine_functions.h"

namespace browser {

void ClearBrowserCache() {
  // The views have loaded the engine; without it there is nothing to clear.
  if (!webkit::EngineLoaded()) return;
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(webkit_web_context_get_default());
  const auto types = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE);
  // Everything, however old (a time span of 0); nobody waits for the outcome.
  webkit_website_data_manager_clear(data, types, 0, nullptr, nullptr, nullptr);
}

}  // namespace browser
