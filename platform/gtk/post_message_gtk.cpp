// Messages posted from any thread reach the window through GTK's main loop, on the
// user-interface thread. Only the handle's value travels: it is looked up among the live
// windows there, so a message for a window that has gone meanwhile is dropped.
#include <glib.h>

#include "platform/gtk/window_impl.h"
#include "platform/post_message.h"

namespace platform {
namespace {

struct PostedMessage {
  WindowHandle window;
  Message message;
};

gboolean DeliverPosted(gpointer data) {
  const auto* posted = static_cast<const PostedMessage*>(data);
  if (detail::WindowImpl* impl = detail::LiveWindowOf(posted->window)) {
    detail::Deliver(*impl, posted->message.message, posted->message.wParam, posted->message.lParam);
  }
  return G_SOURCE_REMOVE;
}

void FreePosted(gpointer data) { delete static_cast<PostedMessage*>(data); }

}  // namespace

bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  auto* posted = new PostedMessage{window, Message{message, wParam, lParam}};
  // g_idle_add_full is safe from any thread; the default main context runs it, in the
  // program's own loop as in a modal one.
  g_idle_add_full(G_PRIORITY_DEFAULT, DeliverPosted, posted, FreePosted);
  return true;
}

}  // namespace platform
