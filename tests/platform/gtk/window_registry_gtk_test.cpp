// Top-level windows of the GTK backend on a real display: handles are looked up among the
// live windows before anything touches them, and a window hidden and shown again within
// one turn of the main loop is never unmapped (the window system keeps its state).
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/resources/resource.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

using platform::Dialog;
using platform::WindowHandle;

void RunLoopUntilQuiet() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

GtkWidget* WidgetOf(WindowHandle handle) { return reinterpret_cast<GtkWidget*>(handle); }

class WindowRegistryGtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "these tests need a display";
  }

  static std::unique_ptr<Dialog> ShownWindow() {
    auto dialog = std::make_unique<Dialog>(IDD_GAME, nullptr);
    EXPECT_TRUE(dialog->Create());
    platform::ShowWindow(dialog->Handle(), platform::sw::show);
    for (int turn = 0; turn < 200 && !gtk_widget_get_mapped(WidgetOf(dialog->Handle())); ++turn) {
      g_main_context_iteration(nullptr, TRUE);
    }
    EXPECT_TRUE(gtk_widget_get_mapped(WidgetOf(dialog->Handle())));
    return dialog;
  }
};

TEST_F(WindowRegistryGtk, HiddenAndShownAgainInOneTurnStaysMappedWhileAHideAloneUnmaps) {
  auto dialog = ShownWindow();
  const WindowHandle handle = dialog->Handle();
  int unmaps = 0;
  g_signal_connect(WidgetOf(handle), "unmap", G_CALLBACK(+[](GtkWidget*, int* count) { ++*count; }), &unmaps);

  platform::ShowWindow(handle, platform::sw::hide);
  EXPECT_FALSE(platform::IsWindowVisible(handle));
  platform::ShowWindow(handle, platform::sw::show);
  RunLoopUntilQuiet();
  EXPECT_EQ(unmaps, 0);
  EXPECT_TRUE(gtk_widget_get_mapped(WidgetOf(handle)));
  EXPECT_TRUE(platform::IsWindowVisible(handle));

  platform::ShowWindow(handle, platform::sw::hide);
  RunLoopUntilQuiet();
  EXPECT_EQ(unmaps, 1);
  EXPECT_FALSE(gtk_widget_get_mapped(WidgetOf(handle)));
  EXPECT_FALSE(platform::IsWindowVisible(handle));
}

TEST_F(WindowRegistryGtk, TheHandleOfADestroyedWindowNamesNoWindow) {
  auto dialog = ShownWindow();
  const WindowHandle handle = dialog->Handle();
  ASSERT_TRUE(platform::DestroyWindow(handle));
  RunLoopUntilQuiet();
  // The widget is gone: the handle must not be followed.
  EXPECT_FALSE(platform::IsWindow(handle));
  EXPECT_EQ(platform::Window::FromHandle(handle), nullptr);
  EXPECT_EQ(platform::GetWindowRect(handle), platform::Rect{});
  EXPECT_FALSE(platform::ShowWindow(handle, platform::sw::show));
}

TEST_F(WindowRegistryGtk, AWidgetNotMadeByUsIsNoWindow) {
  GtkWidget* label = gtk_label_new("");
  g_object_ref_sink(label);
  const auto handle = reinterpret_cast<WindowHandle>(label);
  EXPECT_EQ(platform::Window::FromHandle(handle), nullptr);
  EXPECT_FALSE(platform::IsWindow(handle));
  g_object_unref(label);
}

}  // namespace
